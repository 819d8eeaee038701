// The Qt timeline widget's draw time per frame for a timeline of 20 one-second clips in a
// 1200 x 240 widget: each iteration asks the toolkit tree for a redraw (a changed frame
// marker) and grabs the container's frame buffer, which draws the whole tree into the
// offscreen buffer, blits it and reads the 1200 x 240 pixels back (the read-back is part of
// the figure). The thumbnails and waveforms have all arrived
// before the timing starts. Needs a display (Xvfb is enough).
#include "engine/qtwidget/Init.h"
#include "engine/qtwidget/TimelineWidget.h"

#include "engine/timelineui/TimelineWidget.h"

#include "engine/ui/Style.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/TimeUnits.h"
#include "engine/timeline/Timeline.h"

#include "engine/gl/GLFWSystem.h"
#include "engine/gl/Init.h"

#include "engine/core/Context.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace vl;
namespace otio = opentimelineio;

namespace {

// Two benchmarks share one Fixture, which makes the media, writes and opens a timeline, shows the
// widget and waits for its thumbnails and waveforms. drawFrame changes a marker before each grab,
// while presentFrame only grabs, so the difference between them is roughly the cost of drawing the
// tree. main() creates the QApplication before any benchmark runs, because the fixture's widget
// needs one.
const int clipCount = 20;

// ok turns true only at the end of the constructor, so each early return leaves a fixture that the
// benchmarks skip. The player and the widget are made from the context and are declared after it,
// so they are destroyed first.
struct Fixture {
    std::shared_ptr<system::Context> context;
    std::shared_ptr<timeline::Player> player;
    std::unique_ptr<qtwidget::TimelineWidget> widget;
    bool ok = false;

    Fixture() {
        const auto dir = std::filesystem::temp_directory_path() / "mirelo-timeline-draw-bench";
        std::filesystem::create_directories(dir);
        const std::string movie = (dir / "clip.mov").string();
        const std::string tone = (dir / "clip.wav").string();
        // The && makes the status nonzero when either file fails. With -y both files are made
        // again on every run.
        if (0 != std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                              "testsrc2=s=320x180:r=24:d=1 -c:v mjpeg " +
                              movie +
                              " && ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                              "sine=f=440:r=48000:d=1 " +
                              tone)
                                 .c_str())) {
            return;
        }
        otio::SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("bench"));
        auto stack = new otio::Stack();
        auto video = new otio::Track("Video", std::nullopt, otio::Track::Kind::video);
        auto audio = new otio::Track("Audio", std::nullopt, otio::Track::Kind::audio);
        for (int i = 0; i < clipCount; ++i) {
            // Video is counted in frames and audio in samples, yet both last one second: 24 / 24
            // and 48000 / 48000. The two tracks therefore stay aligned and each is 20 s long.
            const otio::TimeRange v(otio::RationalTime(0, 24), otio::RationalTime(24, 24));
            video->append_child(
                new otio::Clip("V" + std::to_string(i), new otio::ExternalReference(movie, v), v));
            const otio::TimeRange a(otio::RationalTime(0, 48000), otio::RationalTime(48000, 48000));
            audio->append_child(
                new otio::Clip("A" + std::to_string(i), new otio::ExternalReference(tone, a), a));
        }
        stack->append_child(video);
        stack->append_child(audio);
        timeline->set_tracks(stack);
        // The timeline goes through a file because the player's timeline is opened from a path
        // below.
        const std::string path = (dir / "bench.otio").string();
        timeline->to_json_file(path);

        context = system::Context::create();
        gl::init(context);
        // Without a working GLFW system the constructor stops here, before any Qt widget is made.
        auto glfw = context->getSystem<gl::GLFWSystem>();
        if (!glfw || !glfw->isInitialized()) {
            return;
        }
        qtwidget::init(qt::DefaultSurfaceFormat::Unset, context);
        player = timeline::Player::create(timeline::Timeline::create(file::Path(path), context),
                                          context);
        widget = std::make_unique<qtwidget::TimelineWidget>(
            timeline::TimeUnitsModel::create(context), ui::Style::create(context), context);
        widget->resize(1200, 240);
        widget->show();
        // The widget has to be on screen before the player is set and the grabs begin; a time-out
        // leaves ok false.
        if (!QTest::qWaitForWindowExposed(widget.get())) {
            return;
        }
        widget->setPlayer(player);
        // The item data belongs to the toolkit widget inside the Qt one, hence the cast; its two
        // containers show how far loading has come.
        auto toolkit = std::dynamic_pointer_cast<timelineui::TimelineWidget>(widget->getWidget());
        const auto data = toolkit->getItemData();
        // Waits for at least 20 thumbnails and 20 waveform meshes, one for each clip, for at most
        // 1000 rounds of 10 ms, about 10 s plus the ticks. Each round ticks the player and the
        // context and lets Qt handle its events.
        for (int i = 0; i < 1000 && (data->thumbnailImages.size() < clipCount ||
                                     data->waveformMeshes.size() < clipCount);
             ++i) {
            player->tick();
            context->tick();
            QTest::qWait(10);
        }
        ok = true;
    }
};

// Built on the first call from a benchmark, not at program start, so that the QApplication already
// exists. Whichever benchmark runs first pays for the set-up, outside its timed loop.
Fixture& getFixture() {
    static Fixture fixture;
    return fixture;
}

void drawFrame(benchmark::State& state) {
    static Fixture& fixture = getFixture();
    if (!fixture.ok) {
        state.SkipWithError("No display or no ffmpeg");
        return;
    }
    auto& widget = *fixture.widget;
    int frame = 0;
    for (auto _ : state) {
        // The marker runs from 0 to 479, the timeline's 20 x 24 frames, then starts again at 0.
        // Its value differs from that of the iteration before, which is what makes the tree
        // redraw.
        widget.setFrameMarkers({frame++ % 480});
        benchmark::DoNotOptimize(widget.grabFramebuffer());
    }
}
BENCHMARK(drawFrame)->Unit(benchmark::kMillisecond);

// The reference: the same grab without a redraw of the tree (only the blit of the kept
// buffer and the read-back).
void presentFrame(benchmark::State& state) {
    static Fixture& fixture = getFixture();
    if (!fixture.ok) {
        state.SkipWithError("No display or no ffmpeg");
        return;
    }
    // Nothing is changed, ticked or handed to Qt's event loop between grabs, so no new redraw is
    // requested here.
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.widget->grabFramebuffer());
    }
}
BENCHMARK(presentFrame)->Unit(benchmark::kMillisecond);

} // namespace

// A main of its own takes the place of BENCHMARK_MAIN because the QApplication has to outlive the
// benchmark runs.
int main(int argc, char** argv) {
    // Qt reads this variable when the QApplication is constructed, so it is set before that. A
    // value given by the caller is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // Qt removes the options it knows from argc and argv, then the benchmark library parses what
    // is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
