// FTP folder listings from outside: any bytes, line by line, through the listing parser. It
// may not crash or read past the line it is given.
#include "app/transfer/ftpparse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t start = 0;
    while (start <= size) {
        size_t end = start;
        while (end < size && data[end] != '\n') {
            ++end;
        }
        // A copy of exactly the line, so a read past its end is caught by the sanitizer.
        std::vector<char> line(data + start, data + end);
        ftpparse_file file;
        std::memset(&file, 0, sizeof file);
        ftpparse(&file, line.data(), static_cast<int>(line.size()), 1766030400L);
        start = end + 1;
    }
    return 0;
}
