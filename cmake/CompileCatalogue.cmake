# Script mode: checks a translation of the command-line tool and compiles it.
#   -DMSGFMT= -DMSGCMP= -DXGETTEXT=  the gettext tools
#   -DSOURCE_DIR=  the tool's sources (*.cpp, platform/*.cpp), whose tr("...") texts are the messages
#   -DPO=  the translation;  -DMO=  the catalogue to write
# Fails when a message of the code has no translation, or one is fuzzy or untranslated: a user
# must never meet an English line in the middle of Chinese ones.
file(GLOB sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/platform/*.cpp")
list(SORT sources)
get_filename_component(mo_dir "${MO}" DIRECTORY)
file(MAKE_DIRECTORY "${mo_dir}")
set(pot "${MO}.pot")
execute_process(
  COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8 --keyword= --keyword=tr
          --add-comments=TRANSLATORS: --omit-header -o "${pot}" ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xgettext could not read the messages of ${SOURCE_DIR}")
endif()
execute_process(COMMAND "${MSGCMP}" "${PO}" "${pot}" RESULT_VARIABLE rc ERROR_VARIABLE missing)
file(REMOVE "${pot}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PO} lacks messages of the code (scripts/lib/update-cli-messages "
                      "merges them in):\n${missing}")
endif()
execute_process(
  COMMAND "${MSGFMT}" --check --statistics -o "${MO}.new" "${PO}"
  RESULT_VARIABLE rc
  ERROR_VARIABLE statistics)
if(NOT rc EQUAL 0 OR statistics MATCHES "fuzzy|untranslated")
  file(REMOVE "${MO}.new")
  message(FATAL_ERROR "${PO}: ${statistics}")
endif()
file(RENAME "${MO}.new" "${MO}")
