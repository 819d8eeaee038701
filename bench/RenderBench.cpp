// Frames per second of the OpenGL renderer drawing into an offscreen buffer of a hidden
// window's context: a 1920x1080 frame uploaded every time or taken from the texture cache, and
// a run of text. Needs a display (Xvfb is enough).
#include "engine/timeline_gl/Render.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWSystem.h"
#include "engine/gl/GLFWWindow.h"
#include "engine/gl/Init.h"
#include "engine/gl/OffscreenBuffer.h"

#include "engine/core/Context.h"
#include "engine/core/FontSystem.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>

using namespace vl;

namespace {

struct GL {
    std::shared_ptr<system::Context> context;
    std::shared_ptr<gl::GLFWWindow> window;
    std::shared_ptr<gl::OffscreenBuffer> buffer;
    std::shared_ptr<timeline_gl::Render> render;

    GL() {
        context = system::Context::create();
        gl::init(context);
        auto glfw = context->getSystem<gl::GLFWSystem>();
        if (!glfw || !glfw->isInitialized()) {
            return;
        }
        window = gl::GLFWWindow::create("RenderBench", math::Size2<int>(1, 1), context,
                                        gl::GLFWWindowMakeCurrent);
        gl::OffscreenBufferOptions options;
        options.colorPixelType = image::PixelType::RGBA_U8;
        buffer = gl::OffscreenBuffer::create(size, options);
        render = timeline_gl::Render::create(context);
    }

    ~GL() {
        render.reset();
        buffer.reset();
        window.reset();
    }

    const math::Size2<int> size = math::Size2<int>(1920, 1080);
};

GL& getGL() {
    static GL gl;
    return gl;
}

void frames(benchmark::State& state, image::PixelType type, bool cache) {
    auto& gl = getGL();
    if (!gl.render) {
        state.SkipWithError("No display for OpenGL");
        return;
    }
    auto image = image::Image::create(gl.size.w, gl.size.h, type);
    std::memset(image->getData(), 128, image->getDataByteCount());
    timeline::ImageOptions options;
    options.cache = cache;
    gl::OffscreenBufferBinding binding(gl.buffer);
    for (auto _ : state) {
        gl.render->begin(gl.size);
        gl.render->drawImage(image, math::Box2<int>(0, 0, gl.size.w, gl.size.h),
                             image::Color4f(1.F, 1.F, 1.F), options);
        gl.render->end();
        glFinish();
    }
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
    const auto glyphs = fontSystem->getGlyphs(
        "The quick brown fox jumps over the lazy dog 0123456789 The quick brown fox jumps",
        fontInfo);
    gl::OffscreenBufferBinding binding(gl.buffer);
    for (auto _ : state) {
        gl.render->begin(gl.size);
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

} // namespace

BENCHMARK(BM_FrameUploadedYUV420)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameUploadedRGBA16F)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameCachedYUV420)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
