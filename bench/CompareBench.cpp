// How soon a compare shows B: two 10 s 1080p24 H.264 movies, A's player paused at a frame, B
// opened as the application opens it (its own player with a two-second read-ahead, whose cache
// is switched off once B is linked to A), then A's player given B's timeline as its compare.
// It prints the time from the link to A's current video holding B's picture, with B's own
// player keeping the frames it had asked for ahead ("kept") and with them dropped when its cache
// is switched off ("dropped", what the application's compare back end does). Beside them, from
// the same start, the floor: B's timeline asked directly for its frame at A's time, until that
// frame is decoded; no compare shows B sooner. Each run makes the three in turn; the medians of
// five runs, and the ratio of each compare's median (and each run's) to the floor. The bench
// thread ticks the context and the players every 5 ms, as the application's timer does. The
// movies are made once into the player benchmark's folder.
//
//     bench_compare [runs]

#include "PlayerBenchSupport.h"

using namespace playerbench;

namespace {

enum class Link { Floor, Kept, Dropped };

double showB(const std::string& a, const std::string& b, Link link) {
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
    // A shows its frame and fills its cache first, as it has before the user compares.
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
    if (link != Link::Kept) {
        playerB->clearCache();
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (Link::Floor == link) {
        auto request = playerB->getTimeline()->getVideo(at);
        while (std::chrono::steady_clock::now() < t0 + std::chrono::seconds(30) &&
               request.future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            tick(playerB);
        }
    } else {
        playerA->setCompare({playerB->getTimeline()});
        while (std::chrono::steady_clock::now() < t0 + std::chrono::seconds(30)) {
            tick(playerB);
            const auto& video = playerA->getCurrentVideo();
            if (video.size() == 2 && video[1].time == at && !video[1].layers.empty() &&
                video[1].layers[0].image) {
                break;
            }
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::filesystem::create_directories(mediaDir());
    const std::string a = (mediaDir() / "h264_1080p24.mp4").string();
    const std::string b = (mediaDir() / "h264_1080p24_b.mp4").string();
    if (!makeMovie(a, "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac") ||
        !makeMovie(b, "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac -vf hue=h=180")) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return 1;
    }
    const Link links[] = {Link::Floor, Link::Kept, Link::Dropped};
    std::map<Link, std::vector<double>> times;
    for (int i = 0; i < runs; ++i) {
        for (const Link link : links) {
            times[link].push_back(showB(a, b, link));
        }
    }
    const auto& floor = times[Link::Floor];
    const double floorMedian = median(floor);
    std::printf("Floor, B's frame decoded when asked for directly: %.0f ms (median of %d, %.0f "
                "to %.0f)\n",
                floorMedian, runs, *std::min_element(floor.begin(), floor.end()),
                *std::max_element(floor.begin(), floor.end()));
    for (const Link link : {Link::Kept, Link::Dropped}) {
        const auto& t = times[link];
        std::vector<double> ratios;
        for (size_t i = 0; i < t.size(); ++i) {
            ratios.push_back(floor[i] > 0.0 ? t[i] / floor[i] : 0.0);
        }
        std::printf("B shown after the link, B's read-ahead %s: %.0f ms (median of %d, %.0f to "
                    "%.0f); %.2f times the floor (single runs %.2f to %.2f)\n",
                    Link::Dropped == link ? "dropped" : "kept", median(t), runs,
                    *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()),
                    floorMedian > 0.0 ? median(t) / floorMedian : 0.0,
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    return 0;
}
