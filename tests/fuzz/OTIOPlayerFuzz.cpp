// Timeline files from outside, read as the program reads them (Timeline::create on the file)
// and played: the player's cache computes its frames around the start, the end and the middle
// of the timeline, its reads answered by a fake reader. Whatever the file's times, the cache
// asks for no more frames than its window holds; a file with times a double cannot count frame
// by frame is refused when read.
#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"
#include "tests/engine/timeline/FakeIO.h"

#include "engine/core/Context.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace vl;

namespace {

struct Setup {
    Setup() {
        timeline::init(context);
        context->getSystem<io::System>()->addPlugin(
            std::make_shared<timeline::test::FakePlugin>(control));
        control->autoAnswer = true;
        path = "/tmp/mirelo-fuzz-otio-player-" + std::to_string(getpid()) + ".otio";
    }
    ~Setup() { std::remove(path.c_str()); }

    std::shared_ptr<system::Context> context = system::Context::create();
    std::shared_ptr<timeline::test::FakeControl> control =
        std::make_shared<timeline::test::FakeControl>();
    std::string path;
};

size_t readsSoFar(const std::shared_ptr<timeline::test::FakeControl>& control) {
    std::unique_lock<std::mutex> lock(control->mutex);
    return control->videoTimes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    {
        std::ofstream file(setup.path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        std::unique_lock<std::mutex> lock(setup.control->mutex);
        setup.control->videoTimes.clear();
    }
    std::shared_ptr<timeline::Timeline> timeline;
    try {
        timeline = timeline::Timeline::create(setup.path, setup.context);
    } catch (const std::exception&) {
        return 0;
    }
    if (!timeline) {
        return 0;
    }
    auto player = timeline::Player::create(timeline, setup.context);
    const opentime::TimeRange range = player->getTimeRange();
    const opentime::RationalTime middle(range.start_time().value() + range.duration().value() / 2.0,
                                        range.duration().rate());
    size_t seeks = 0;
    for (const auto& time : {range.start_time(), range.end_time_inclusive(), middle}) {
        player->seek(time);
        ++seeks;
        // The cache's thread asks for the frames around the time; a short wait is enough for
        // it to ask for them all, or to show that it asks for more than it should.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < end) {
            player->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The window (2 s ahead and 0.5 s behind at up to 120 frames per second) and the
        // current frame, at each time seeked to.
        if (readsSoFar(setup.control) > seeks * 400) {
            std::abort();
        }
    }
    return 0;
}
