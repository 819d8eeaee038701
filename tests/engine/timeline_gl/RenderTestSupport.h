/*
 * Gives the renderer tests access to the renderer's private state and a fixture that owns the
 * renderer, an offscreen target and its binding. A test calls makeTarget() before it draws and
 * read() after end(), while the binding is still held. Colours then go through Pixels::at() and
 * expectColor().
 */
#pragma once

#include "engine/timeline_gl/RenderPrivate.h"

#include "tests/engine/gl/GLTestSupport.h"

#include "engine/gl/GL.h"
#include "engine/gl/OffscreenBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mirelo::test {

//! A renderer whose state the tests can read.
class TestRender : public vl::timeline_gl::Render {
public:
    static std::shared_ptr<TestRender>
    create(const std::shared_ptr<vl::system::Context>& context,
           const std::shared_ptr<vl::timeline_gl::TextureCache>& cache = nullptr) {
        auto out = std::shared_ptr<TestRender>(new TestRender);
        out->_init(context, cache);
        return out;
    }

    Private& p() { return *_p; }
};

//! Pixels read back from the target, top row first.
struct Pixels {
    int w = 0;
    int h = 0;
    std::vector<float> data;

    vl::image::Color4f at(int x, int y) const {
        // Four floats per pixel: in a picture 8 wide, at(5, 5) starts at (5 * 8 + 5) * 4 = 180.
        // The caller keeps x and y inside w and h.
        const float* p = data.data() + (static_cast<size_t>(y) * w + x) * 4;
        return vl::image::Color4f(p[0], p[1], p[2], p[3]);
    }
};

//! A renderer drawing into a float RGBA offscreen target.
class RenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base SetUp() returns only from that function, so it has to be tested here
        // before a renderer is made.
        if (IsSkipped()) {
            return;
        }
        render = TestRender::create(context);
    }

    void TearDown() override {
        // Released here because the member destructors run only after the base TearDown().
        binding.reset();
        target.reset();
        render.reset();
        GLTest::TearDown();
    }

    //! Makes and binds a target of the size, with a stencil buffer.
    void makeTarget(const vl::math::Size2<int>& size) {
        // Without this, the assignment below would build the new binding first and destroy the old
        // one after it.
        binding.reset();
        vl::gl::OffscreenBufferOptions options;
        options.colorPixelType = vl::image::PixelType::RGBA_F32;
        options.stencilBits = vl::gl::OffscreenStencil::_8;
        options.colorFiltering.minify = vl::timeline::ImageFilter::Nearest;
        options.colorFiltering.magnify = vl::timeline::ImageFilter::Nearest;
        target = vl::gl::OffscreenBuffer::create(size, options);
        binding = std::make_unique<vl::gl::OffscreenBufferBinding>(target);
    }

    Pixels read() const {
        Pixels out;
        out.w = target->getWidth();
        out.h = target->getHeight();
        std::vector<float> gl(static_cast<size_t>(out.w) * out.h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, out.w, out.h, GL_RGBA, GL_FLOAT, gl.data());
        out.data.resize(gl.size());
        const size_t row = static_cast<size_t>(out.w) * 4;
        // GL returns the bottom row first. With 8 rows, output row 0 is copied from GL row 7.
        for (int y = 0; y < out.h; ++y) {
            std::copy(gl.begin() + (out.h - 1 - y) * row, gl.begin() + (out.h - y) * row,
                      out.data.begin() + y * row);
        }
        return out;
    }

    std::shared_ptr<TestRender> render;
    std::shared_ptr<vl::gl::OffscreenBuffer> target;
    std::unique_ptr<vl::gl::OffscreenBufferBinding> binding;
};

// A tolerance of 0 asks for equal values.
inline void expectColor(const vl::image::Color4f& expected, const vl::image::Color4f& value,
                        float tolerance, const std::string& what) {
    EXPECT_NEAR(expected.r, value.r, tolerance) << what << " red";
    EXPECT_NEAR(expected.g, value.g, tolerance) << what << " green";
    EXPECT_NEAR(expected.b, value.b, tolerance) << what << " blue";
    EXPECT_NEAR(expected.a, value.a, tolerance) << what << " alpha";
}

} // namespace mirelo::test
