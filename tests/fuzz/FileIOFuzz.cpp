// Reads arbitrary bytes the way header readers do: words, lines and words counted by values
// taken from the data itself. Counts beyond the data must be refused, never read.
#include "engine/core/FileIO.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vl::file::FileIO;
    auto io = FileIO::create("fuzz", vl::file::MemoryRead(data, size));
    char buf[64];
    try {
        for (int i = 0; i < 4 && !io->isEOF(); ++i) {
            vl::file::readWord(io, buf, sizeof(buf));
        }
        vl::file::readLine(io, buf, sizeof(buf));
        io->setEndianConversion(true);
        while (!io->isEOF()) {
            uint32_t count = 0;
            io->readU32(&count);
            uint16_t wordSize = 0;
            io->readU16(&wordSize);
            const size_t remaining = io->getSize() - io->getPos();
            const size_t words = wordSize ? remaining / wordSize : 0;
            std::vector<uint8_t> out(words * wordSize + 8);
            try {
                io->read(out.data(), count, wordSize);
                if (wordSize && count > words) {
                    std::abort();
                }
            } catch (const std::runtime_error&) {
            }
            io->seek(count % 16);
        }
    } catch (const std::runtime_error&) {
    }
    (void)vl::file::readContents(io);
    return 0;
}
