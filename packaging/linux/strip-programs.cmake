# Run by CPack after the install into its staging folder, before the package is made: strips
# the programs as Debian's dh_strip does (symbols, and the .comment and .note sections, which
# only say which compiler made them).
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "strip-programs: no program in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_QH_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "strip-programs: strip failed on ${program}")
  endif()
endforeach()
