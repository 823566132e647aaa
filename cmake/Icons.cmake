# The program's icon is drawn once, as packaging/icons/qinghe-passgen.svg; the PNG sizes (and the
# Windows .ico made from them) are rasterised from it at build time with rsvg-convert
# (librsvg2-bin) and icotool (icoutils), which scripts/install-deps installs.

set(QH_ICON_SVG "${PROJECT_SOURCE_DIR}/packaging/icons/qinghe-passgen.svg")

# qh_rasterise_icon(<out-var> <folder> SIZES <n>...): one transparent <n>x<n> PNG per size,
# <folder>/<n>x<n>/qinghe-passgen.png; <out-var> gets their paths, in the order of SIZES.
function(qh_rasterise_icon out_var folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SIZES")
  find_program(QH_RSVG_CONVERT rsvg-convert REQUIRED)
  set(pngs "")
  foreach(size IN LISTS arg_SIZES)
    set(png "${folder}/${size}x${size}/qinghe-passgen.png")
    add_custom_command(
      OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}/${size}x${size}"
      COMMAND "${QH_RSVG_CONVERT}" --width=${size} --height=${size} --keep-aspect-ratio
              --format=png --output "${png}" "${QH_ICON_SVG}"
      DEPENDS "${QH_ICON_SVG}"
      COMMENT "Icon: ${size}x${size} PNG from the SVG"
      VERBATIM)
    list(APPEND pngs "${png}")
  endforeach()
  set(${out_var} "${pngs}" PARENT_SCOPE)
endfunction()

# qh_windows_icon(<ico> SIZES <n>...): one .ico holding every size, 32-bit with alpha; 256
# pixels and up are stored as PNG inside it, as Windows Vista and later expect.
function(qh_windows_icon ico)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SIZES")
  find_program(QH_ICOTOOL icotool REQUIRED)
  get_filename_component(folder "${ico}" DIRECTORY)
  qh_rasterise_icon(pngs "${folder}/icon-sizes" SIZES ${arg_SIZES})
  set(parts "")
  foreach(size png IN ZIP_LISTS arg_SIZES pngs)
    if(size GREATER_EQUAL 256)
      list(APPEND parts "--raw=${png}")
    else()
      list(APPEND parts "${png}")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${ico}"
    COMMAND "${QH_ICOTOOL}" --create --output "${ico}" ${parts}
    DEPENDS ${pngs}
    COMMENT "Icon: ${ico} from the PNGs"
    VERBATIM)
endfunction()
