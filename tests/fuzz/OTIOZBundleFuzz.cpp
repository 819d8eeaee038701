// Timeline bundles from outside, read as the program reads them (Timeline::create on the
// ".otioz" file): the archive's directory, its "content.otio" inflated with the bound on its
// size, the timeline text parsed and the media members found in place. Whatever the bundle, it
// is read or refused with a reason; a member that claims or inflates past the bound is refused
// before its text is held.
#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"

#include "engine/core/Context.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace vl;

namespace {

struct Setup {
    Setup() {
        timeline::init(context);
        path = "/tmp/mirelo-fuzz-otioz-" + std::to_string(getpid()) + ".otioz";
    }
    ~Setup() { std::remove(path.c_str()); }

    std::shared_ptr<system::Context> context = system::Context::create();
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    {
        std::ofstream file(setup.path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        // Read, not played: the media members are found in place and not decoded.
        (void)timeline::Timeline::create(setup.path, setup.context);
    } catch (const std::exception&) {
    }
    return 0;
}
