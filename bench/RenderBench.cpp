// Frames per second of the OpenGL renderer drawing into an offscreen buffer of a hidden
// window's context: a 1920x1080 frame uploaded every time or taken from the texture cache, and
// a run of text. Then drawVideo into a buffer of the frame's size: a 3840x2160 RGBA_F16 and a
// 1920x1080 YUV_420P_U8 frame, cached or uploaded fresh on every frame, with or without an OCIO
// display transform. Each frame ends with glFinish, so the figures include the GPU's work.
// Needs a display (Xvfb is enough).
#include "engine/timeline_gl/Render.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWSystem.h"
#include "engine/gl/GLFWWindow.h"
#include "engine/gl/Init.h"
#include "engine/gl/OffscreenBuffer.h"

#include "engine/timeline/CompareOptions.h"

#include "engine/core/Context.h"
#include "engine/core/FontSystem.h"
#include "engine/core/Image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

using namespace vl;

namespace {

// Holds the OpenGL state that the benchmarks share. A null render is the one sign of failure that
// they test for, so it is created last, after everything it depends on.
struct GL {
    std::shared_ptr<system::Context> context;
    std::shared_ptr<gl::GLFWWindow> window;
    std::shared_ptr<gl::OffscreenBuffer> buffer;
    std::shared_ptr<timeline_gl::Render> render;

    GL() {
        context = system::Context::create();
        gl::init(context);
        auto glfw = context->getSystem<gl::GLFWSystem>();
        // Returning here leaves window, buffer and render null. The constructor doesn't throw, so
        // each benchmark can report itself as skipped.
        if (!glfw || !glfw->isInitialized()) {
            return;
        }
        // The window must come before the buffer and the renderer, because OpenGL objects can only
        // be made while a context is current. One pixel is enough, as the frames are drawn into
        // the buffer.
        window = gl::GLFWWindow::create("RenderBench", math::Size2<int>(1, 1), context,
                                        gl::GLFWWindowMakeCurrent);
        gl::OffscreenBufferOptions options;
        options.colorPixelType = image::PixelType::RGBA_U8;
        buffer = gl::OffscreenBuffer::create(size, options);
        render = timeline_gl::Render::create(context);
    }

    ~GL() {
        // The renderer and the buffer go first, while the window's context that owns their OpenGL
        // objects still exists.
        render.reset();
        buffer.reset();
        window.reset();
    }

    // Declared last but already set when the constructor's body uses it, because default member
    // initializers run before the body.
    const math::Size2<int> size = math::Size2<int>(1920, 1080);
};

GL& getGL() {
    // Built on the first call, so the window opens only when a benchmark that draws is run. Later
    // benchmarks get the same renderer, along with any settings left on it.
    static GL gl;
    return gl;
}

// Times one full-frame image draw per iteration. The same image object is drawn each time, so
// cache alone decides between the uploaded and the cached variants.
void frames(benchmark::State& state, image::PixelType type, bool cache) {
    auto& gl = getGL();
    if (!gl.render) {
        state.SkipWithError("No display for OpenGL");
        return;
    }
    auto image = image::Image::create(gl.size.w, gl.size.h, type);
    // Any finite content will do. As half floats the bytes read 0x8080, a tiny negative number of
    // about -0.0000076, not a NaN or an infinity.
    std::memset(image->getData(), 128, image->getDataByteCount());
    timeline::ImageOptions options;
    options.cache = cache;
    // Must be a named local: a temporary would be destroyed before the first frame is drawn.
    gl::OffscreenBufferBinding binding(gl.buffer);
    for (auto _ : state) {
        gl.render->begin(gl.size);
        gl.render->drawImage(image, math::Box2<int>(0, 0, gl.size.w, gl.size.h),
                             image::Color4f(1.F, 1.F, 1.F), options);
        gl.render->end();
        glFinish();
    }
    // kIsRate divides the count by the elapsed time, which is wall time under UseRealTime: 200
    // iterations in 2 seconds show as 100.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameUploadedYUV420(benchmark::State& state) {
    frames(state, image::PixelType::YUV_420P_U8, false);
}

void BM_FrameUploadedRGBA16F(benchmark::State& state) {
    frames(state, image::PixelType::RGBA_F16, false);
}

void BM_FrameCachedYUV420(benchmark::State& state) {
    frames(state, image::PixelType::YUV_420P_U8, true);
}

void BM_Text(benchmark::State& state) {
    auto& gl = getGL();
    if (!gl.render) {
        state.SkipWithError("No display for OpenGL");
        return;
    }
    auto fontSystem = image::FontSystem::create(gl.context);
    const image::FontInfo fontInfo("NotoSans-Regular", 14);
    // The glyphs are fetched once outside the loop, so the figure covers drawing text and not
    // looking up glyphs.
    const auto glyphs = fontSystem->getGlyphs(
        "The quick brown fox jumps over the lazy dog 0123456789 The quick brown fox jumps",
        fontInfo);
    gl::OffscreenBufferBinding binding(gl.buffer);
    for (auto _ : state) {
        gl.render->begin(gl.size);
        // The 50 lines are 20 pixels apart, from y = 20 to y = 1000, so they all start within the
        // 1080 pixel height.
        for (int line = 0; line < 50; ++line) {
            gl.render->drawText(glyphs, math::Vector2i(10, 20 + line * 20),
                                image::Color4f(1.F, 1.F, 1.F));
        }
        gl.render->end();
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

//! A small configuration with an sRGB display whose view also goes through a 3D LUT, so the
//! display program samples a lookup texture as studio configurations do.
std::string writeOCIOConfig() {
    const auto dir = std::filesystem::temp_directory_path() / "mirelo-render-bench";
    std::filesystem::create_directories(dir);
    {
        // The enclosing block closes the stream, so the table is completely written before the
        // configuration that names it.
        std::ofstream cube(dir / "look.cube");
        const int n = 33;
        cube << "LUT_3D_SIZE " << n << "\n";
        // The .cube format wants red to change fastest and blue slowest. Swapping the loops would
        // swap the channels. The table has 33 * 33 * 33 = 35,937 rows.
        for (int b = 0; b < n; ++b) {
            for (int g = 0; g < n; ++g) {
                for (int r = 0; r < n; ++r) {
                    // A smooth S-curve that keeps 0, 0.5 and 1 in place and bends the rest: v = 8
                    // gives x = 0.25 and 0.0625 * 2.5 = 0.15625. The table is therefore not an
                    // identity.
                    const auto f = [n](int v) {
                        const float x = static_cast<float>(v) / static_cast<float>(n - 1);
                        return x * x * (3.F - 2.F * x);
                    };
                    cube << f(r) << " " << f(g) << " " << f(b) << "\n";
                }
            }
        }
    }
    const auto path = dir / "config.ocio";
    std::ofstream config(path);
    // search_path lets the bare name look.cube resolve. The film transform applies the sRGB curve
    // first, then the table, which covers 0 to 1. The names linear, sRGB and Film must match those
    // that BM_DrawVideo selects.
    config << "ocio_profile_version: 2\n"
              "search_path: \""
           << dir.string()
           << "\"\n"
              "roles:\n"
              "  default: linear\n"
              "  scene_linear: linear\n"
              "file_rules:\n"
              "  - !<Rule> {name: Default, colorspace: default}\n"
              "displays:\n"
              "  sRGB:\n"
              "    - !<View> {name: Film, colorspace: film}\n"
              "active_displays: [sRGB]\n"
              "active_views: [Film]\n"
              "colorspaces:\n"
              "  - !<ColorSpace>\n"
              "    name: linear\n"
              "    isdata: false\n"
              "  - !<ColorSpace>\n"
              "    name: film\n"
              "    isdata: false\n"
              "    from_scene_reference: !<GroupTransform>\n"
              "      children:\n"
              "        - !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055, "
              "direction: inverse}\n"
              "        - !<FileTransform> {src: look.cube, interpolation: linear}\n";
    return path.string();
}

std::shared_ptr<image::Image> makeImage(const math::Size2<int>& size, image::PixelType type) {
    auto out = image::Image::create(size.w, size.h, type);
    // Any non-constant content will do; the renderer's cost does not depend on it.
    uint8_t* data = out->getData();
    const uint64_t count = out->getDataByteCount();
    for (uint64_t i = 0; i < count; ++i) {
        // Keeps bits 24 to 31 of the product: i = 1 gives 0x9E and i = 2 gives 0x3C, so
        // neighbouring bytes differ.
        data[i] = static_cast<uint8_t>((i * 2654435761U) >> 24);
    }
    if (image::PixelType::RGBA_F16 == type) {
        // Half floats from 0 to about 1: keep the exponent bits in range.
        auto* halves = reinterpret_cast<uint16_t*>(data);
        for (uint64_t i = 0; i < count / 2; ++i) {
            // Keeps the low 12 bits and fixes the top four. Results run from 0x3000 (0.125) to
            // 0x3FFF (just under 2), so the exponent can't be all ones, which would mean infinity
            // or NaN. For example, 0x0ABC becomes 0x3ABC, about 0.84.
            halves[i] = static_cast<uint16_t>(0x3000 + (halves[i] & 0x0fff));
        }
    }
    return out;
}

// The values travel as integer benchmark arguments and appear in the benchmark names as frame:0
// and frame:1.
enum Frame { UHD_RGBA_F16, HD_YUV_420P_U8 };

void BM_DrawVideo(benchmark::State& state) {
    auto& gl = getGL();
    if (!gl.render) {
        state.SkipWithError("No display for OpenGL");
        return;
    }
    // The range indices follow the order of ArgNames and ArgsProduct at the registration; change
    // them together.
    const auto frame = static_cast<Frame>(state.range(0));
    const bool cached = state.range(1) != 0;
    const bool ocio = state.range(2) != 0;
    const math::Size2<int> size =
        UHD_RGBA_F16 == frame ? math::Size2<int>(3840, 2160) : math::Size2<int>(1920, 1080);
    const auto pixelType =
        UHD_RGBA_F16 == frame ? image::PixelType::RGBA_F16 : image::PixelType::YUV_420P_U8;
    state.SetLabel(
        std::string(UHD_RGBA_F16 == frame ? "3840x2160 RGBA_F16" : "1920x1080 YUV_420P_U8") +
        (cached ? ", cached" : ", fresh upload") + (ocio ? ", OCIO" : ""));

    timeline::OCIOOptions ocioOptions;
    if (ocio) {
        // Static, so the files are written once per process, by the first case that uses OCIO.
        static const std::string config = writeOCIOConfig();
        ocioOptions.enabled = true;
        ocioOptions.fileName = config;
        ocioOptions.input = "linear";
        ocioOptions.display = "sRGB";
        ocioOptions.view = "Film";
    }
    try {
        // Also called with default options when ocio is false. An exception skips just this case,
        // and the remaining ones still run.
        gl.render->setOCIOOptions(ocioOptions);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }

    timeline::VideoData video;
    video.size = image::Size(size.w, size.h);
    timeline::VideoLayer layer;
    layer.image = makeImage(size, pixelType);
    video.layers.push_back(layer);
    const std::vector<timeline::VideoData> videos = {video};
    const auto boxes = timeline::getBoxes(timeline::CompareMode::A, videos);
    timeline::ImageOptions imageOptions;
    imageOptions.cache = cached;
    timeline::RenderOptions renderOptions;
    // The float frame gets a float colour buffer, and the target below takes the same type, so the
    // two formats stay equal.
    if (UHD_RGBA_F16 == frame) {
        renderOptions.colorBuffer = image::PixelType::RGBA_F16;
    }

    gl::OffscreenBufferOptions targetOptions;
    targetOptions.colorPixelType = renderOptions.colorBuffer;
    const auto target = gl::OffscreenBuffer::create(size, targetOptions);
    const gl::OffscreenBufferBinding binding(target);
    // The warm-up frame and the timed loop share this code, so what the first draw prepares is
    // what the loop uses.
    const auto draw = [&] {
        gl.render->begin(size, renderOptions);
        gl.render->drawVideo(videos, boxes, {imageOptions});
        gl.render->end();
        glFinish();
    };
    // The first frame makes the programs and buffers and, when cached, uploads the textures.
    draw();
    for (auto _ : state) {
        draw();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The renderer outlives this benchmark, so the transform is cleared to keep it out of
    // whichever one runs next.
    gl.render->setOCIOOptions(timeline::OCIOOptions());
}

} // namespace

// Wall time matters here because the thread may sleep in glFinish, which CPU time would leave out.
BENCHMARK(BM_FrameUploadedYUV420)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameUploadedRGBA16F)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameCachedYUV420)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond)->UseRealTime();
// Two values for each of three arguments make 8 cases; 0/1/0 is the RGBA_F16 frame, cached,
// without OCIO.
BENCHMARK(BM_DrawVideo)
    ->ArgNames({"frame", "cached", "ocio"})
    ->ArgsProduct({{UHD_RGBA_F16, HD_YUV_420P_U8}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
