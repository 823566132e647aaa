# Script mode: writes a C++ source holding a file's bytes.
#   -DINPUT=file -DOUTPUT=source -DNAME=array name -DNAMESPACE=namespace
# Defines  extern const std::span<const unsigned char> NAME  in NAMESPACE.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes keep the source readable to a compiler's error messages.
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
     "// Generated from ${input_name} by the build; not to be edited.\n"
     "#include <span>\n\n"
     "namespace ${NAMESPACE} {\n\n"
     "namespace {\nconst unsigned char kBytes[] = {\n${bytes}\n};\n}  // namespace\n\n"
     "extern const std::span<const unsigned char> ${NAME};\n"
     "const std::span<const unsigned char> ${NAME}(kBytes);\n\n"
     "}  // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
