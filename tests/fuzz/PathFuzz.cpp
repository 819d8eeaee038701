// Splits arbitrary texts into paths: composing them back must give the text unchanged, and
// composing for other frames and the helpers must not fail.
#include "engine/core/Path.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t digits : {0, 4, 9, 64}) {
        vl::file::PathOptions options;
        options.maxNumberDigits = digits;
        const vl::file::Path path(text, options);
        if (path.get(-1, vl::file::PathType::Full) != text) {
            std::abort();
        }
        (void)path.get(123, vl::file::PathType::NoProtocol);
        (void)path.getSequenceString();
        (void)path.isAbsolute();
        (void)path.sequence(vl::file::Path(path.get(7), options));
    }
    (void)vl::file::getParent(text);
    (void)vl::file::appendSeparator(text);
    return 0;
}
