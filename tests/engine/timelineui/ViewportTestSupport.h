#pragma once

#include "engine/timelineui/TimelineViewport.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/Timeline.h"

#include "engine/ffmpeg/Plugin.h"

#include "engine/io/System.h"

#include "engine/core/Context.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace mirelo::test::viewport {

//! Movies made once per program: a solid red one and a counter whose frame N is grey 8 * N.
struct Movies {
    mirelo::test::TempDir dir;
    std::string solid;
    std::string counter;
    bool ok = false;

    Movies() {
        solid = (dir / "solid.mov").string();
        counter = (dir / "counter.mov").string();
        ok = mirelo::test::makeFiles(
            dir.path(),
            {"ffmpeg -nostdin -y -f lavfi -i \"color=c=0xff0000:s=64x32:r=24,format=rgb24,"
             "trim=end_frame=24\" -c:v mjpeg -q:v 1 -pix_fmt yuvj444p '{dir}/solid.mov' "
             ">/dev/null 2>&1",
             "ffmpeg -nostdin -y -f lavfi -i \"color=c=black:s=64x32:r=24,format=rgb24,"
             "geq=r='8*N':g='8*N':b='8*N',trim=end_frame=48\" -c:v mjpeg -q:v 1 "
             "-pix_fmt yuvj444p '{dir}/counter.mov' >/dev/null 2>&1"});
    }
};

inline Movies& movies() {
    static Movies shared;
    return shared;
}

//! A context that reads movies.
inline void addMovieReading(const std::shared_ptr<vl::system::Context>& context) {
    vl::ffmpeg::registerPlugin();
    vl::io::init(context);
}

//! Ticks the player until the condition holds, at most two seconds.
inline bool tickUntil(const std::shared_ptr<vl::timeline::Player>& player,
                      const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        player->tick();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

//! Seeks and waits until the player shows that frame.
inline bool showFrame(const std::shared_ptr<vl::timeline::Player>& player, double frame) {
    player->seek(opentime::RationalTime(frame, 24.0));
    return tickUntil(player, [&] {
        const auto& video = player->observeCurrentVideo()->get();
        return !video.empty() && video.front().time.value() == frame &&
               !video.front().layers.empty();
    });
}

inline vl::system::Context::Clock::time_point viewportClockNow;
inline vl::system::Context::Clock::time_point viewportClock() {
    return viewportClockNow;
}

//! Steps the context's clock for a test and puts the real one back after it.
struct SteppedClock {
    SteppedClock() {
        at(0.0);
        vl::system::Context::setClock(&viewportClock);
    }
    ~SteppedClock() { vl::system::Context::setClock(nullptr); }
    void at(double seconds) {
        viewportClockNow = vl::system::Context::Clock::time_point(std::chrono::hours(1)) +
                           std::chrono::duration_cast<vl::system::Context::Clock::duration>(
                               std::chrono::duration<double>(seconds));
    }
};

} // namespace mirelo::test::viewport
