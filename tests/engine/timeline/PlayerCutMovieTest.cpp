// A movie cut short, played through the player as the viewer plays it.
#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <string>
#include <vector>

using namespace vl;

TEST(PlayerCutMovie, PlayingPastTheCutHandsOverNoStalePictureAndLogsTheFirstMissingFrameOnce) {
    mirelo::test::TempDir dir;
    const std::string whole = (dir / "whole.mov").string();
    if (0 != mirelo::test::run("ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                               "testsrc2=s=320x180:r=24:d=4 -c:v libx264 -preset veryfast -pix_fmt "
                               "yuv420p -g 24 -movflags +faststart '" +
                               whole + "' >/dev/null 2>&1")) {
        MIRELO_SKIP_MISSING() << "ffmpeg cannot make the movie";
    }
    std::vector<char> bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string cut = (dir / "cut.mov").string();
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 3 / 10));
    }
    auto context = system::Context::create();
    timeline::init(context);
    auto logSystem = context->getSystem<log::System>();
    std::vector<log::Item> logged;
    auto logObserver = observer::ListObserver<log::Item>::create(
        logSystem->observeLog(), [&logged](const std::vector<log::Item>& items) {
            logged.insert(logged.end(), items.begin(), items.end());
        });
    auto player = timeline::Player::create(timeline::Timeline::create(cut, context), context);
    ASSERT_EQ(96, static_cast<int>(player->getTimeRange().duration().value()));
    player->setPlayback(timeline::Playback::Forward);
    // Each frame handed over while playing, by time: whether it had its picture.
    std::map<double, bool> shown;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end &&
           player->getPlayback() == timeline::Playback::Forward &&
           player->observeCurrentTime()->get().value() < 90) {
        player->tick();
        context->tick();
        const auto& video = player->getCurrentVideo();
        if (!video.empty() && video.front().time == player->observeCurrentTime()->get()) {
            bool picture = !video.front().layers.empty();
            for (const auto& layer : video.front().layers) {
                picture = picture && layer.image;
            }
            shown[video.front().time.value()] = picture;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The first 30 % of the bytes hold some 29 of the 96 frames: past them no frame comes with
    // a picture (the last one that is there does not stand in for the missing ones).
    int lastPicture = -1;
    std::string seen;
    for (const auto& [time, picture] : shown) {
        seen += std::to_string(static_cast<int>(time)) + (picture ? "+ " : "- ");
        if (picture) {
            lastPicture = static_cast<int>(time);
        }
    }
    EXPECT_GT(shown.size(), 60U) << seen;
    EXPECT_GT(lastPicture, 10) << seen;
    EXPECT_LT(lastPicture, 40) << seen;
    // The log names the first frame that gave no picture, once.
    context->tick();
    int named = 0;
    for (const auto& item : logged) {
        named += item.message.find("cut.mov: Cannot decode frame") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(1, named);
}
