# Turns a file into a C++ byte array: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P EmbedFile.cmake
# The array is `const unsigned char <NAME>[]` with `<NAME>_size` beside it, in namespace vl::embed.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}\n#include <cstddef>\nnamespace vl::embed {\n"
    "extern const unsigned char ${NAME}[];\nextern const std::size_t ${NAME}_size;\n"
    "alignas(16) const unsigned char ${NAME}[] = {${bytes}};\n"
    "const std::size_t ${NAME}_size = ${size};\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
