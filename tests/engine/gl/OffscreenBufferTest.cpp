/*
 * Checks the off-screen framebuffers: how their options are read and compared, when a new buffer
 * is called for, and what OpenGL objects a set of options leads to. The options tests need no
 * context, while the others use the window fixture and ask OpenGL itself what is attached or
 * bound. Those queries act on the framebuffer bound at the time, so a scoped binding has to be
 * alive while attachments are inspected. Binding state is also tested on its own, both for nested
 * scopes and after a failed creation.
 */
#include "engine/gl/OffscreenBuffer.h"

#include "tests/engine/gl/GLTestSupport.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace vl;
using gl::OffscreenDepth;
using gl::OffscreenSampling;
using gl::OffscreenStencil;

TEST(OffscreenBufferOptions, EnumerationsReadLabelsIgnoringCase) {
    EXPECT_EQ(4U, gl::getOffscreenDepthEnums().size());
    EXPECT_EQ(2U, gl::getOffscreenStencilEnums().size());
    EXPECT_EQ(5U, gl::getOffscreenSamplingEnums().size());
    EXPECT_EQ((std::vector<std::string>{"None", "2", "4", "8", "16"}),
              gl::getOffscreenSamplingLabels());
    // Each variable starts at something other than None, so the checks below can pass only if the
    // stream read set it.
    OffscreenDepth depth = OffscreenDepth::_24;
    OffscreenStencil stencil = OffscreenStencil::_8;
    OffscreenSampling sampling = OffscreenSampling::_4;
    std::stringstream ss("NONE none NoNe");
    ss >> depth >> stencil >> sampling;
    EXPECT_EQ(OffscreenDepth::None, depth);
    EXPECT_EQ(OffscreenStencil::None, stencil);
    EXPECT_EQ(OffscreenSampling::None, sampling);
    EXPECT_EQ(OffscreenDepth::_32, nlohmann::json("32").get<OffscreenDepth>());
    // A string that is no known label fails in parsing, while a JSON number fails earlier on its
    // type, even if its digits match a label such as 24.
    EXPECT_THROW(nlohmann::json("12").get<OffscreenDepth>(), error::ParseError);
    EXPECT_THROW(nlohmann::json(24).get<OffscreenDepth>(), nlohmann::json::type_error);
}

TEST(OffscreenBufferOptions, CompareEveryField) {
    gl::OffscreenBufferOptions a;
    gl::OffscreenBufferOptions b;
    EXPECT_EQ(a, b);
    b.colorFiltering.magnify = gl::ImageFilter::Nearest;
    EXPECT_NE(a, b);
    // Copying a back removes the filter difference, so the next comparison rests on the sample
    // count alone.
    b = a;
    b.sampleCount = OffscreenSampling::_2;
    EXPECT_NE(a, b);
}

using OffscreenBufferTest = mirelo::test::GLTest;

TEST_F(OffscreenBufferTest, DoCreateAsksForANewBufferOnSizeOrOptionChanges) {
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    EXPECT_TRUE(gl::doCreate(nullptr, math::Size2<int>(1, 1), options));
    // With a zero width or height there is nothing to allocate, so no buffer is asked for even
    // when none exists.
    EXPECT_FALSE(gl::doCreate(nullptr, math::Size2<int>(0, 100), options));
    EXPECT_FALSE(gl::doCreate(nullptr, math::Size2<int>(100, 0), options));
    auto buffer = gl::OffscreenBuffer::create(math::Size2<int>(100, 100), options);
    EXPECT_FALSE(gl::doCreate(buffer, math::Size2<int>(100, 100), options));
    EXPECT_TRUE(gl::doCreate(buffer, math::Size2<int>(100, 50), options));
    // An empty size does not count as a size change: the existing 100x100 buffer is kept while the
    // options match.
    EXPECT_FALSE(gl::doCreate(buffer, math::Size2<int>(0, 0), options));
    auto other = options;
    other.colorFiltering.magnify = gl::ImageFilter::Nearest;
    EXPECT_TRUE(gl::doCreate(buffer, math::Size2<int>(100, 100), other));
    // Changed options call for a new buffer even at an empty size, unlike the case without a
    // buffer above.
    EXPECT_TRUE(gl::doCreate(buffer, math::Size2<int>(0, 0), other));
}

namespace {

// One combination of options with the attachment it must produce.
struct AttachmentCase {
    image::PixelType color;
    OffscreenDepth depth;
    OffscreenStencil stencil;
    GLenum attachment;     // where the render buffer is attached, 0 for none
    GLenum internalFormat; // of the render buffer
};

GLint getAttachmentParameter(GLenum attachment, GLenum name) {
    // Starts at 0, which is also GL_NONE, so a query that writes nothing reads as no attachment.
    GLint out = 0;
    // Asks about the framebuffer bound to GL_FRAMEBUFFER, so the caller must bind the buffer under
    // test first.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &out);
    return out;
}

} // namespace

TEST_F(OffscreenBufferTest, AttachesRenderBuffersPerDepthAndStencil) {
    // Depth and stencil together share one packed render buffer on the combined attachment point,
    // while either alone gets its own point and format. The second case has no colour and must
    // still give a complete framebuffer.
    const std::vector<AttachmentCase> cases = {
        {image::PixelType::RGBA_U8, OffscreenDepth::None, OffscreenStencil::None, 0, 0},
        {image::PixelType::None, OffscreenDepth::_24, OffscreenStencil::_8,
         GL_DEPTH_STENCIL_ATTACHMENT, GL_DEPTH24_STENCIL8},
        {image::PixelType::RGBA_U8, OffscreenDepth::_16, OffscreenStencil::None,
         GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT16},
        {image::PixelType::RGBA_U8, OffscreenDepth::_24, OffscreenStencil::None,
         GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24},
        {image::PixelType::RGBA_U8, OffscreenDepth::_32, OffscreenStencil::None,
         GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT32F},
        {image::PixelType::RGBA_F32, OffscreenDepth::_32, OffscreenStencil::_8,
         GL_DEPTH_STENCIL_ATTACHMENT, GL_DEPTH32F_STENCIL8},
        // Depth 16 with stencil takes the packed 24-bit format, so both buffers exist.
        {image::PixelType::RGBA_U8, OffscreenDepth::_16, OffscreenStencil::_8,
         GL_DEPTH_STENCIL_ATTACHMENT, GL_DEPTH24_STENCIL8},
        {image::PixelType::RGBA_U8, OffscreenDepth::None, OffscreenStencil::_8,
         GL_STENCIL_ATTACHMENT, GL_STENCIL_INDEX8},
    };
    for (const auto& c : cases) {
        // Adds the combination to any failure message in this pass, since the checks are the same
        // lines for all cases.
        SCOPED_TRACE(testing::Message() << image::getLabel(c.color) << " depth " << c.depth
                                        << " stencil " << c.stencil);
        gl::OffscreenBufferOptions options;
        options.colorPixelType = c.color;
        options.depthBits = c.depth;
        options.stencilBits = c.stencil;
        std::shared_ptr<gl::OffscreenBuffer> buffer;
        try {
            buffer = gl::OffscreenBuffer::create(math::Size2<int>(8, 8), options);
        } catch (const std::exception& e) {
            // Records the failure and goes on, so one format that cannot be created does not hide
            // the results of the rest.
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_NE(0U, buffer->getID());
        // Compares two conditions: the colour ID is zero exactly when no colour type was asked
        // for.
        EXPECT_EQ(image::PixelType::None == c.color, 0U == buffer->getColorID());
        // Declared after the buffer, so at the end of each pass, or on continue, it is destroyed
        // first and the former binding returns while the buffer still exists.
        gl::OffscreenBufferBinding binding(buffer);
        EXPECT_EQ(
            image::PixelType::None == c.color ? GL_NONE : GL_TEXTURE,
            getAttachmentParameter(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE));
        // With no attachment point to look up, only the absence of a depth attachment is checked.
        if (!c.attachment) {
            EXPECT_EQ(GL_NONE, getAttachmentParameter(GL_DEPTH_ATTACHMENT,
                                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE));
            continue;
        }
        EXPECT_EQ(GL_RENDERBUFFER,
                  getAttachmentParameter(c.attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE));
        const auto name = static_cast<GLuint>(
            getAttachmentParameter(c.attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
        // The format query works on the bound render buffer, not on a name, so the one found
        // through the attachment is bound first.
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        GLint format = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        EXPECT_EQ(static_cast<GLint>(c.internalFormat), format);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
}

TEST_F(OffscreenBufferTest, MultisamplesTheColourTextureAndRenderBuffer) {
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    options.depthBits = OffscreenDepth::_24;
    options.stencilBits = OffscreenStencil::_8;
    options.sampleCount = OffscreenSampling::_4;
    auto buffer = gl::OffscreenBuffer::create(math::Size2<int>(8, 8), options);
    // A multisampled texture has its own target; binding it to GL_TEXTURE_2D would be an error,
    // and the sample query must use the same target.
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, buffer->getColorID());
    GLint samples = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &samples);
    EXPECT_EQ(4, samples);
    gl::OffscreenBufferBinding binding(buffer);
    const auto name = static_cast<GLuint>(
        getAttachmentParameter(GL_DEPTH_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    GLint renderSamples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &renderSamples);
    // The counts have to agree, because a framebuffer whose attachments differ in sample count is
    // incomplete.
    EXPECT_EQ(4, renderSamples);
}

TEST_F(OffscreenBufferTest, NestedBindingsRestoreInReverseOrder) {
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    auto a = gl::OffscreenBuffer::create(math::Size2<int>(2, 2), options);
    auto b = gl::OffscreenBuffer::create(math::Size2<int>(2, 2), options);
    // Reads the binding from OpenGL at each call, so the test sees the real state and not what the
    // binding objects remember.
    auto current = [] {
        GLint out = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &out);
        return static_cast<GLuint>(out);
    };
    // Taken after both buffers are created and compared with at the end, so the test does not
    // assume that the starting framebuffer is 0.
    const GLuint before = current();
    {
        gl::OffscreenBufferBinding outer(a);
        EXPECT_EQ(a->getID(), current());
        {
            gl::OffscreenBufferBinding inner(b);
            EXPECT_EQ(b->getID(), current());
        }
        // The inner binding must put back the framebuffer it found, which is the outer one, not
        // the default.
        EXPECT_EQ(a->getID(), current());
    }
    EXPECT_EQ(before, current());
}

TEST_F(OffscreenBufferTest, IncompleteBufferThrowsAndRestoresTheBinding) {
    // With neither colour, depth nor stencil the framebuffer has nothing attached, which OpenGL
    // 4.1 reports as incomplete.
    gl::OffscreenBufferOptions options; // no attachment at all
    GLint before = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
    try {
        gl::OffscreenBuffer::create(math::Size2<int>(4, 4), options);
        // FAIL returns from the test, so the binding is compared only when the exception was
        // thrown.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Cannot initialize frame buffer", e.what());
    }
    GLint after = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(before, after);
}
