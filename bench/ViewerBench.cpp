// Frames per second of the viewer window's repaint of one held half-float frame (1920x1080 and
// 4096x2160 RGBA_F16) in a 1920x1080 window, beside the engine renderer's own figure for the
// same frame drawn into a buffer of the frame's size in the same context, alone and then
// presented (blitted into the window and swapped, the least a player window does). The viewer
// figures are the whole repaint with its buffer swap, and the media pass alone; every figure
// ends with glFinish or a swap, so the GPU's work is included: the repaint compares with the
// engine's presented figure, the media pass with the engine's own. Qt's wait before an update
// request is set to 0 ms (QT_QPA_UPDATE_IDLE_TIME, when not set already): see main(). Each figure
// is taken without colour management and with the built-in configuration's "linear" to "sRGB"
// display transform (the same OCIO options on both sides). Needs a display (Xvfb is enough).
//
// Movies: frames decoded from the player bench's 1080p ProRes 422 HQ and 4096x2160 ProRes 4444
// movies (made with the ffmpeg command line when missing) are shown in turn, more of them than
// the renderer's texture cache holds, so every repaint uploads a new frame's planes as playback
// does. Like for like: the window is given the frame's size for these runs, so the window and
// the engine renderer alone (into an offscreen buffer of the frame's size, in the same context,
// each frame finished) draw the same pixels at the same size through the same programs; each
// iteration times one window repaint with its swap and then one offscreen frame, so both rates
// are taken under the same load of the machine, and they are printed side by side for each
// transfer of the preference "useGLBlitFrameBuffer" (the textured quad by default, or the
// framebuffer blit). The display's screen must hold a 4096x2160 window (e.g.
// `Xvfb :82 -screen 0 4096x2160x24`), or the 4K runs are skipped. Two more runs show the 4K
// movie as a reviewer watches it, in a 1920x1080 window, beside the same offscreen figure: there
// the transfer scales the render into the window, a pass of its own.
#include "PlayerBenchSupport.h"

#include "app/core/applicationstate.h"
#include "app/core/surfaceformat.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/glwidget.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"

#include <engine/gl/OffscreenBuffer.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/RenderOptions.h>
#include <engine/timeline/System.h>
#include <engine/timeline_gl/Render.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QApplication>
#include <QSurfaceFormat>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

//! A back end that always answers one frame.
class HeldFrameMedia : public MediaNULL {
public:
    explicit HeldFrameMedia(const vl::math::Size2<int>& size)
        : size(size) {
        auto image = vl::image::Image::create(size.w, size.h, vl::image::PixelType::RGBA_F16);
        auto* halves = reinterpret_cast<uint16_t*>(image->getData());
        const uint64_t count = image->getDataByteCount() / 2;
        for (uint64_t i = 0; i < count; ++i) {
            // Half floats from 0 to about 1.
            halves[i] = static_cast<uint16_t>(0x3000 + ((i * 2654435761U >> 20) & 0x0fff));
        }
        video.size = vl::image::Size(size.w, size.h);
        vl::timeline::VideoLayer layer;
        layer.image = image;
        video.layers.push_back(layer);
        isOpen = true;
    }

    std::string Media_GetType() override { return "MediaVLR"; }
    int Media_GetWidth() override { return size.w; }
    int Media_GetHeight() override { return size.h; }
    bool Media_HasVideoTrack() override { return true; }
    int Media_GetNumberOfFrames() override { return 1; }
    std::vector<vl::timeline::VideoData> Media_GetVideo(bool) override { return {video}; }

    vl::math::Size2<int> size;
    vl::timeline::VideoData video;
};

//! A back end that answers the frames of a movie in turn, the next one after each `next()`.
class MovieFramesMedia : public MediaNULL {
public:
    explicit MovieFramesMedia(const std::vector<vl::timeline::VideoData>& frames)
        : frames(frames) {
        isOpen = true;
    }

    std::string Media_GetType() override { return "MediaVLR"; }
    int Media_GetWidth() override { return frames[0].size.w; }
    int Media_GetHeight() override { return frames[0].size.h; }
    bool Media_HasVideoTrack() override { return true; }
    int Media_GetNumberOfFrames() override { return static_cast<int>(frames.size()); }
    std::vector<vl::timeline::VideoData> Media_GetVideo(bool) override {
        return {frames[index % frames.size()]};
    }

    std::vector<vl::timeline::VideoData> frames;
    size_t index = 0;
};

//! The frames of each movie, decoded once: 1080p ProRes 422 HQ, 4096x2160 ProRes 4444.
std::vector<vl::timeline::VideoData> movieFrames[2];

//! The window's and the renderer's rates of each movie, with each transfer (textured quad,
//! blit), printed together at the end.
double windowFPS[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
double offscreenFPS[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
//! The same for the 4K movie in a 1920x1080 window (the frame scaled into it).
double fittedWindowFPS[2] = {0.0, 0.0};
double fittedOffscreenFPS[2] = {0.0, 0.0};

//! At least eight frames, and more than the renderer's texture cache holds (its byte limit over
//! one frame's bytes), so that no repaint finds a frame's textures made already.
std::vector<vl::timeline::VideoData>
decodeFrames(const std::shared_ptr<vl::system::Context>& context, const std::string& file) {
    std::vector<vl::timeline::VideoData> out;
    auto timeline = vl::timeline::Timeline::create(file, context);
    const auto range = timeline->getTimeRange();
    int count = 8;
    for (int i = 0; i < count; ++i) {
        auto data =
            timeline
                ->getVideo(range.start_time() + opentime::RationalTime(i, range.duration().rate()))
                .future.get();
        if (data.layers.empty() || !data.layers[0].image) {
            return {};
        }
        if (out.empty()) {
            const uint64_t bytes = data.layers[0].image->getDataByteCount();
            const uint64_t cache = vl::timeline::RenderOptions().textureCacheByteCount;
            count =
                std::max<int>(count, static_cast<int>(cache / std::max<uint64_t>(bytes, 1)) + 2);
        }
        out.push_back(data);
    }
    return out;
}

GLWidget* window = nullptr;

void load(const vl::math::Size2<int>& size) {
    MediaController* media = GetMediaController();
    delete media->currentMedia;
    media->currentMedia = new HeldFrameMedia(size);
    Movie* movie = GetPlaylistController()->NewMovie("/bench/held.exr");
    media->currentMovieId = movie->id;
}

bool waitForSwaps(int& swaps, int count) {
    QElapsedTimer timer;
    timer.start();
    while (swaps < count) {
        if (timer.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

vl::math::Size2<int> frameSize(benchmark::State& state) {
    return 0 == state.range(0) ? vl::math::Size2<int>(1920, 1080)
                               : vl::math::Size2<int>(4096, 2160);
}

//! The last argument of every benchmark: 1 draws through an OCIO display transform.
bool colourManaged(benchmark::State& state, int argument) {
    const bool managed = state.range(argument) != 0;
    ResetOcioControllerForTests();
    if (managed) {
        OcioController* colour = GetOcioController();
        colour->defaultConfigPath = MIRELO_OCIO_DIR "/config.ocio";
        colour->SetupFromEnviroment();
        if (!colour->SetInput(std::string("linear")) || !colour->SetOutput(std::string("sRGB"))) {
            state.SkipWithError("The built-in colour configuration has no linear to sRGB view");
        }
    }
    return managed;
}

std::string label(benchmark::State& state, bool transfer) {
    std::string text = 0 == state.range(0) ? "1920x1080 RGBA_F16" : "4096x2160 RGBA_F16";
    if (transfer) {
        const bool blit = state.range(1) != 0;
        GetApplicationState()->useGLBlitFrameBuffer = blit;
        text += blit ? ", blit" : ", textured quad";
    }
    if (colourManaged(state, transfer ? 2 : 1)) {
        text += ", OCIO linear to sRGB";
    }
    state.SetLabel(text);
    return text;
}

void BM_ViewerRepaint(benchmark::State& state) {
    if (!window || !window->isValid()) {
        state.SkipWithError("No display for OpenGL");
        return;
    }
    label(state, true);
    load(frameSize(state));
    int swaps = 0;
    auto connection = QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
    window->RenderFrame();
    waitForSwaps(swaps, 1);
    for (auto _ : state) {
        const int target = swaps + 1;
        window->RenderFrame();
        if (!waitForSwaps(swaps, target)) {
            state.SkipWithError("The window stopped repainting");
            break;
        }
    }
    QObject::disconnect(connection);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ViewerMediaPass(benchmark::State& state) {
    if (!window || !window->isValid()) {
        state.SkipWithError("No display for OpenGL");
        return;
    }
    label(state, true);
    load(frameSize(state));
    window->makeCurrent();
    window->heldVideoData = GetMediaController()->currentMedia->Media_GetVideo(false);
    window->RecalcProjection();
    const float s = window->GetDeviceScale();
    const vl::image::Size size(static_cast<int>(window->width() * s),
                               static_cast<int>(window->height() * s), 1.0F);
    window->RenderMedia(size, true);
    glFinish();
    for (auto _ : state) {
        window->RenderMedia(size, true);
        glFinish();
    }
    window->doneCurrent();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineRender(benchmark::State& state) {
    if (!window || !window->isValid()) {
        state.SkipWithError("No display for OpenGL");
        return;
    }
    const std::string text = label(state, false);
    if (state.range(2) != 0) {
        state.SetLabel(text + ", presented");
    }
    const vl::math::Size2<int> size = frameSize(state);
    HeldFrameMedia media(size);
    const std::vector<vl::timeline::VideoData> videos = {media.video};
    window->makeCurrent();
    {
        auto render = vl::timeline_gl::Render::create(GetVlrController()->GetContext());
        vl::gl::OffscreenBufferOptions options;
        options.colorPixelType = vl::image::PixelType::RGBA_U8;
        options.depthBits = vl::gl::OffscreenDepth::_24;
        options.stencilBits = vl::gl::OffscreenStencil::_8;
        auto buffer = vl::gl::OffscreenBuffer::create(size, options);
        const bool present = state.range(2) != 0;
        const float s = window->GetDeviceScale();
        const int windowW = static_cast<int>(window->width() * s);
        const int windowH = static_cast<int>(window->height() * s);
        const auto boxes = vl::timeline::getBoxes(vl::timeline::CompareMode::A, videos);
        const auto draw = [&] {
            {
                vl::gl::OffscreenBufferBinding binding(buffer);
                render->begin(size);
                render->setOCIOOptions(GetOcioController()->GetOCIOOptions());
                render->drawVideo(videos, boxes, {vl::timeline::ImageOptions()},
                                  {vl::timeline::DisplayOptions()});
                render->end();
            }
            if (!present) {
                glFinish();
                return;
            }
            // What any player window does at least: the frame scaled into the window, swapped.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer->getID());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window->defaultFramebufferObject());
            glViewport(0, 0, windowW, windowH);
            glBlitFramebuffer(0, 0, size.w, size.h, 0, 0, windowW, windowH, GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, window->defaultFramebufferObject());
            window->context()->swapBuffers(window);
        };
        draw();
        for (auto _ : state) {
            draw();
        }
    }
    window->doneCurrent();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

//! Gives the viewer window the size of w x h device pixels and waits until it has it; false
//! when the display will not hold it.
bool resizeWindow(int w, int h) {
    QWidget* container = GetViewController()->GetRenderTargetWidget();
    const float s = window->GetDeviceScale();
    container->resize(static_cast<int>(static_cast<float>(w) / s),
                      static_cast<int>(static_cast<float>(h) / s));
    QElapsedTimer timer;
    timer.start();
    const auto sized = [&] {
        return static_cast<int>(static_cast<float>(window->width()) * s) == w &&
               static_cast<int>(static_cast<float>(window->height()) * s) == h &&
               window->isExposed();
    };
    while (!sized() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return sized();
}

//! The engine renderer alone, drawing frames of a movie into a buffer of their size in the
//! window's context, each finished before the next.
class OffscreenMovie {
public:
    explicit OffscreenMovie(const vl::math::Size2<int>& size)
        : size(size) {
        window->makeCurrent();
        render = vl::timeline_gl::Render::create(GetVlrController()->GetContext());
        vl::gl::OffscreenBufferOptions options;
        options.colorPixelType = vl::image::PixelType::RGBA_U8;
        options.depthBits = vl::gl::OffscreenDepth::_24;
        options.stencilBits = vl::gl::OffscreenStencil::_8;
        buffer = vl::gl::OffscreenBuffer::create(size, options);
        window->doneCurrent();
    }

    ~OffscreenMovie() {
        window->makeCurrent();
        buffer.reset();
        render.reset();
        window->doneCurrent();
    }

    void draw(const vl::timeline::VideoData& frame) {
        window->makeCurrent();
        {
            const std::vector<vl::timeline::VideoData> videos = {frame};
            const auto boxes = vl::timeline::getBoxes(vl::timeline::CompareMode::A, videos);
            vl::gl::OffscreenBufferBinding binding(buffer);
            render->begin(size);
            render->setOCIOOptions(GetOcioController()->GetOCIOOptions());
            render->drawVideo(videos, boxes, {vl::timeline::ImageOptions()},
                              {vl::timeline::DisplayOptions()});
            render->end();
            glFinish();
        }
        window->doneCurrent();
    }

private:
    vl::math::Size2<int> size;
    std::shared_ptr<vl::timeline_gl::Render> render;
    std::shared_ptr<vl::gl::OffscreenBuffer> buffer;
};

//! Each iteration shows the next frame in the window (the whole repaint and its swap) and has
//! the renderer draw the frame after it offscreen, timed apart: the two rates are taken side by
//! side, under the same load of the machine.
void BM_Movie(benchmark::State& state) {
    const int movie = static_cast<int>(state.range(0));
    const bool blit = state.range(1) != 0;
    // 1: the frame fitted into a 1920x1080 window, what a reviewer watches a 4K movie in; the
    // transfer then scales the render into the window.
    const bool fitted = state.range(2) != 0;
    if (!window || !window->isValid() || movieFrames[movie].empty()) {
        state.SkipWithError("No display for OpenGL or no movie frames");
        return;
    }
    ResetOcioControllerForTests();
    GetApplicationState()->useGLBlitFrameBuffer = blit;
    const auto& frames = movieFrames[movie];
    const vl::math::Size2<int> size(frames[0].size.w, frames[0].size.h);
    state.SetLabel(std::string(0 == movie ? "1080p ProRes 422 HQ" : "4096x2160 ProRes 4444") +
                   (fitted ? ", 1920x1080 window, " : ", window of the frame's size, ") +
                   (blit ? "blit" : "textured quad"));
    if (!(fitted ? resizeWindow(1920, 1080) : resizeWindow(size.w, size.h))) {
        resizeWindow(1920, 1080);
        state.SkipWithError("The display's screen cannot hold a window of the frame's size");
        return;
    }
    MediaController* media = GetMediaController();
    delete media->currentMedia;
    auto* shown = new MovieFramesMedia(frames);
    media->currentMedia = shown;
    Movie* item = GetPlaylistController()->NewMovie("/bench/movie.mov");
    media->currentMovieId = item->id;
    OffscreenMovie offscreen(size);
    size_t next = frames.size() / 2;
    int swaps = 0;
    auto connection = QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
    window->RenderFrame();
    waitForSwaps(swaps, 1);
    offscreen.draw(frames[next++ % frames.size()]);
    double windowSeconds = 0.0;
    double offscreenSeconds = 0.0;
    QElapsedTimer timer;
    for (auto _ : state) {
        ++shown->index;
        const int target = swaps + 1;
        timer.start();
        window->RenderFrame();
        if (!waitForSwaps(swaps, target)) {
            state.SkipWithError("The window stopped repainting");
            break;
        }
        windowSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        timer.start();
        offscreen.draw(frames[next++ % frames.size()]);
        offscreenSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }
    QObject::disconnect(connection);
    GetApplicationState()->useGLBlitFrameBuffer = false;
    resizeWindow(1920, 1080);
    const double count = static_cast<double>(state.iterations());
    state.counters["window_fps"] = windowSeconds > 0.0 ? count / windowSeconds : 0.0;
    state.counters["offscreen_fps"] = offscreenSeconds > 0.0 ? count / offscreenSeconds : 0.0;
    state.counters["ratio"] = windowSeconds > 0.0 ? offscreenSeconds / windowSeconds : 0.0;
}

//! Keeps each movie run's rates for the side-by-side lines at the end.
class MovieReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const std::string name = run.benchmark_name();
            const auto windowRate = run.counters.find("window_fps");
            const auto offscreenRate = run.counters.find("offscreen_fps");
            if (name.rfind("BM_Movie/", 0) != 0 || windowRate == run.counters.end() ||
                offscreenRate == run.counters.end() || run.error_occurred) {
                continue;
            }
            int movie = 0;
            int blit = 0;
            int fitted = 0;
            if (std::sscanf(name.c_str(), "BM_Movie/%d/%d/%d", &movie, &blit, &fitted) != 3 ||
                movie < 0 || movie > 1 || blit < 0 || blit > 1) {
                continue;
            }
            if (fitted != 0) {
                fittedWindowFPS[blit] = windowRate->second.value;
                fittedOffscreenFPS[blit] = offscreenRate->second.value;
            } else {
                windowFPS[movie][blit] = windowRate->second.value;
                offscreenFPS[movie][blit] = offscreenRate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_Movie)
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EngineRender)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ViewerMediaPass)
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ViewerRepaint)
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    // Qt holds a window's update request back by 5 ms to gather the next ones. This benchmark
    // asks for each repaint only once the one before was swapped, so that wait would be timed
    // as repaint work; the application's redraw period asks on its own clock, and the wait only
    // delays a repaint there.
    setenv("QT_QPA_UPDATE_IDLE_TIME", "0", 0);
    QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);

    auto context = vl::system::Context::create();
    vl::timeline::init(context);
    GetVlrController()->SetContext(context);
    ViewController* view = GetViewController();
    window = view->GetRenderTarget();
    QWidget* container = view->GetRenderTargetWidget();
    container->resize(1920, 1080);
    container->show();
    QElapsedTimer timer;
    timer.start();
    while (!(window->isExposed() && window->isValid()) && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    const auto dir = playerbench::mediaDir();
    std::filesystem::create_directories(dir);
    const std::string prores = (dir / "prores422hq_1080p24.mov").string();
    const std::string prores4K = (dir / "prores4444_4096x2160p24.mov").string();
    if (playerbench::makeMovie(prores, "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le "
                                       "-c:a pcm_s16le")) {
        movieFrames[0] = decodeFrames(context, prores);
    }
    if (playerbench::makeMovie(prores4K,
                               "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le -c:a pcm_s16le",
                               "4096x2160")) {
        movieFrames[1] = decodeFrames(context, prores4K);
    }

    MovieReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    ::benchmark::Shutdown();
    for (int movie = 0; movie < 2; ++movie) {
        for (int blit = 0; blit < 2; ++blit) {
            const double w = windowFPS[movie][blit];
            const double o = offscreenFPS[movie][blit];
            if (w > 0.0 || o > 0.0) {
                std::printf("%s movie, %zu frames in turn at the frame's size, %s: the window "
                            "%.1f fps, the renderer offscreen %.1f fps (%.2f of it)\n",
                            0 == movie ? "1080p ProRes 422 HQ" : "4096x2160 ProRes 4444",
                            movieFrames[movie].size(), blit ? "blit" : "textured quad", w, o,
                            o > 0.0 ? w / o : 0.0);
            }
        }
    }
    for (int blit = 0; blit < 2; ++blit) {
        const double w = fittedWindowFPS[blit];
        const double o = fittedOffscreenFPS[blit];
        if (w > 0.0 || o > 0.0) {
            std::printf("4096x2160 ProRes 4444 movie in a 1920x1080 window, %s: the window %.1f "
                        "fps, the renderer offscreen at the frame's size %.1f fps (%.2f of it)\n",
                        blit ? "blit" : "textured quad", w, o, o > 0.0 ? w / o : 0.0);
        }
    }
    movieFrames[0].clear();
    movieFrames[1].clear();
    window = nullptr;
    ResetViewControllerForTests();
    ResetOcioControllerForTests();
    ResetMediaControllerForTests();
    ResetPlaylistControllerForTests();
    ResetVlrControllerForTests();
    return 0;
}
