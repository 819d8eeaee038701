// How soon a compare shows B: two 10 s 1080p24 H.264 movies, A's player paused at a frame, B
// opened as the application opens it (its own player with a two-second read-ahead, whose cache
// is switched off once B is linked to A), then A's player given B's timeline as its compare.
// It prints the time from the link to A's current video holding B's picture, with B's own
// player keeping the frames it had asked for ahead ("kept") and with them dropped when its cache
// is switched off ("dropped", what the application's compare back end does), median of five
// runs each. The bench thread ticks the context and the players every 5 ms, as the application's
// timer does. The movies are made once into the player benchmark's folder.
//
//     bench_compare

#include "PlayerBenchSupport.h"

using namespace playerbench;

namespace {

double showB(const std::string& a, const std::string& b, bool dropAhead) {
    auto context = system::Context::create();
    timeline::init(context);
    timeline::PlayerOptions options;
    options.cache.readAhead = opentime::RationalTime(2.0, 1.0);
    options.cache.readBehind = opentime::RationalTime(0.5, 1.0);
    auto playerA =
        timeline::Player::create(timeline::Timeline::create(a, context), context, options);
    const opentime::RationalTime at(100.0, 24.0);
    playerA->seek(at);
    auto tick = [&](const std::shared_ptr<timeline::Player>& other) {
        context->tick();
        playerA->tick();
        if (other) {
            other->tick();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // A shows its frame first, as it does before the user compares.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until &&
           (playerA->getCurrentVideo().empty() || playerA->getCurrentVideo()[0].time != at)) {
        tick(nullptr);
    }
    auto playerB =
        timeline::Player::create(timeline::Timeline::create(b, context), context, options);
    tick(playerB);
    timeline::PlayerCacheOptions none;
    none.readAhead = opentime::RationalTime(0.0, 1.0);
    none.readBehind = opentime::RationalTime(0.0, 1.0);
    playerB->setCacheOptions(none);
    if (dropAhead) {
        playerB->clearCache();
    }
    const auto t0 = std::chrono::steady_clock::now();
    playerA->setCompare({playerB->getTimeline()});
    while (std::chrono::steady_clock::now() < t0 + std::chrono::seconds(30)) {
        tick(playerB);
        const auto& video = playerA->getCurrentVideo();
        if (video.size() == 2 && video[1].time == at && !video[1].layers.empty() &&
            video[1].layers[0].image) {
            break;
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main() {
    std::filesystem::create_directories(mediaDir());
    const std::string a = (mediaDir() / "h264_1080p24.mp4").string();
    const std::string b = (mediaDir() / "h264_1080p24_b.mp4").string();
    if (!makeMovie(a, "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac") ||
        !makeMovie(b, "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac -vf hue=h=180")) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return 1;
    }
    for (const bool drop : {false, true}) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            times.push_back(showB(a, b, drop));
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "B shown after the link, B's read-ahead %s: %.0f ms (median of 5, %.0f to %.0f)\n",
            drop ? "dropped" : "kept", times[2], times.front(), times.back());
    }
    return 0;
}
