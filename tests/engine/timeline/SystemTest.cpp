/*
 * Checks what timeline::init puts into a context: one timeline system, the I/O system and the
 * plugins reachable through it. Contexts are separate, but the registry of timeline object types
 * is shared by the whole process, and the log lines of a second context make that visible. The
 * last test starts from io::init alone to show that the plugin set does not depend on the timeline
 * layer.
 */
#include "engine/timeline/System.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vl;

namespace {

// Attaches an observer to the log and ticks the log system once, which delivers the pending items
// to the callback while the observer and the list are still alive. Only registration messages of
// the timeline system are kept, in the order they were logged.
std::vector<std::string> registrationLines(const std::shared_ptr<system::Context>& context) {
    std::vector<std::string> out;
    auto logSystem = context->getSystem<log::System>();
    auto observer = observer::ListObserver<log::Item>::create(
        logSystem->observeLog(), [&out](const std::vector<log::Item>& items) {
            for (const auto& item : items) {
                if ("vl::timeline::System" == item.prefix &&
                    item.message.rfind("register type", 0) == 0) {
                    out.push_back(item.message);
                }
            }
        });
    logSystem->tick();
    return out;
}

} // namespace

TEST(TimelineSystem, InitAddsOneSystemAndTheIOSystem) {
    auto context = system::Context::create();
    timeline::init(context);
    auto first = context->getSystem<timeline::System>();
    // The second call has to find the system already there; the same pointer afterwards shows that
    // it was not replaced.
    timeline::init(context);
    EXPECT_EQ(first, context->getSystem<timeline::System>());
    EXPECT_TRUE(context->getSystem<io::System>());
}

TEST(TimelineSystem, SecondContextLogsRefusedRegistrations) {
    // The first context makes sure the types are registered, whichever tests ran before. The
    // second is then refused for each type, which the log shows as 0.
    auto a = system::Context::create();
    timeline::init(a);
    auto b = system::Context::create();
    timeline::init(b);
    const auto lines = registrationLines(b);
    const std::vector<std::string> expected = {"register type RawMemoryReference: 0",
                                               "register type SharedMemoryReference: 0",
                                               "register type RawMemorySequenceReference: 0",
                                               "register type SharedMemorySequenceReference: 0",
                                               "register type ZipMemoryReference: 0",
                                               "register type ZipMemorySequenceReference: 0"};
    EXPECT_EQ(expected, lines);
}

TEST(TimelineSystem, InitInstallsTheMoviePlugin) {
    auto context = system::Context::create();
    timeline::init(context);
    EXPECT_EQ(io::FileType::Movie, context->getSystem<io::System>()->getFileType(".mov"));
}

TEST(TimelineSystem, IOInitAloneGivesEveryPluginOfTheProgram) {
    // Nothing here installs a plugin: the movie plugin registers itself when the program
    // starts, so the I/O layer's own init gives the full set.
    auto context = system::Context::create();
    io::init(context);
    auto io = context->getSystem<io::System>();
    ASSERT_TRUE(io);
    EXPECT_EQ(io->getNames(), (std::vector<std::string>{"Cineon", "DPX", "PPM", "SGI", "FFmpeg",
                                                        "JPEG", "OpenEXR", "PNG", "TIFF"}));
    EXPECT_EQ(io::FileType::Movie, io->getFileType(".mov"));
}
