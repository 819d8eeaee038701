/*
 * Draws video frames with a choice of compare modes: one source, a wipe, an overlay, a difference
 * or tiles. drawVideo picks the buffer pixel type, paints the background and hands over to the
 * mode's method, which calls _drawVideo for a source. _drawVideo composes the layers in the
 * offscreen buffer "video" and then draws that buffer through the display program. Overlay and
 * difference combine results that drawToBuffer has sent into separate buffers. The steps share GL
 * state such as viewport, blend function and program transforms, which is set again or restored
 * between them.
 */
#include "engine/timeline_gl/RenderPrivate.h"

#include "engine/gl/GL.h"
#include "engine/gl/Mesh.h"
#include "engine/gl/OffscreenBuffer.h"
#include "engine/gl/Shader.h"
#include "engine/gl/Texture.h"

#include "engine/core/Matrix.h"
#include "engine/core/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace vl {
namespace timeline_gl {

namespace {

// The height is passed as the bottom and 0 as the top, so y counts downwards and (0, 0) is the
// upper left corner.
math::Matrix4x4<float> getOrtho(int w, int h) {
    return math::orthographic(0.F, static_cast<float>(w), static_cast<float>(h), 0.F, -1.F, 1.F);
}

int getWidth(const math::Box2<int>& box) {
    // The maximum corner belongs to the box: 0 to 1919 is 1920 wide, and a maximum one below the
    // minimum gives 0. The sum is done in 64 bits because extreme corners would overflow an int.
    const int64_t w = static_cast<int64_t>(box.max.x) - box.min.x + 1;
    return static_cast<int>(std::clamp<int64_t>(w, 0, std::numeric_limits<int>::max()));
}

int getHeight(const math::Box2<int>& box) {
    const int64_t h = static_cast<int64_t>(box.max.y) - box.min.y + 1;
    return static_cast<int>(std::clamp<int64_t>(h, 0, std::numeric_limits<int>::max()));
}

timeline::DisplayOptions getDisplayOptions(const std::vector<timeline::DisplayOptions>& list,
                                           size_t index) {
    return index < list.size() ? list[index] : timeline::DisplayOptions();
}

std::shared_ptr<timeline::ImageOptions>
getImageOptions(const std::vector<timeline::ImageOptions>& list, size_t index) {
    // Null tells _drawVideo to use the options stored in the layers; a given entry overrides them.
    return index < list.size() ? std::make_shared<timeline::ImageOptions>(list[index]) : nullptr;
}

//! The box of an image fitted into a buffer of w x h by its aspect.
math::Box2<int> getLayerBox(const std::shared_ptr<image::Image>& image, int w, int h) {
    // The image must not be null; callers test it first. A height of 0 gives aspect 0 instead of a
    // division by zero, and 1920 x 1080 with square pixels gives 1.78.
    const image::Size& size = image->getSize();
    const float aspect = size.h >= 1 ? static_cast<float>(size.w) / static_cast<float>(size.h) *
                                           size.pixelAspectRatio
                                     : 0.F;
    return image::getBox(aspect, math::Box2<int>(0, 0, w, h));
}

std::shared_ptr<gl::Shader>
getShader(const std::map<std::string, std::shared_ptr<gl::Shader>>& shaders,
          const std::string& name) {
    const auto i = shaders.find(name);
    return i != shaders.end() ? i->second : nullptr;
}

//! The buffer under the name, made again when the size or options ask for it; empty for an
//! invalid size, so a buffer of another size is never drawn.
std::shared_ptr<gl::OffscreenBuffer>
getBuffer(std::map<std::string, std::shared_ptr<gl::OffscreenBuffer>>& buffers,
          const std::string& name, const math::Size2<int>& size,
          const gl::OffscreenBufferOptions& options) {
    if (size.w <= 0 || size.h <= 0) {
        return nullptr;
    }
    // The reference points into the map, so a new buffer replaces the old one under the same name.
    // A name holds one buffer at a time: passes that need two buffers at once must use two names.
    auto& buffer = buffers[name];
    if (gl::doCreate(buffer, size, options)) {
        buffer.reset();
        buffer = gl::OffscreenBuffer::create(size, options);
    }
    return buffer;
}

gl::OffscreenBufferOptions getBufferOptions(image::PixelType pixelType,
                                            const timeline::ImageFilters& filters) {
    gl::OffscreenBufferOptions out;
    out.colorPixelType = pixelType;
    out.colorFiltering = filters;
    return out;
}

//! Sets the program's transform for a scope and puts the given one back at the end, also
//! when drawing throws.
class ShaderTransform {
public:
    // The value to restore has to be given, as it is not read back from the program. A null
    // program makes both ends do nothing.
    ShaderTransform(const std::shared_ptr<gl::Shader>& shader, const math::Matrix4x4<float>& value,
                    const math::Matrix4x4<float>& restore)
        : _shader(shader)
        , _restore(restore) {
        if (_shader) {
            _shader->bind();
            _shader->setUniform("transform.mvp", value);
        }
    }

    ~ShaderTransform() {
        if (_shader) {
            // Another program may have been bound since the constructor, and uniforms go to the
            // one in use, so this one is bound again; it also stays bound afterwards.
            _shader->bind();
            _shader->setUniform("transform.mvp", _restore);
        }
    }

    ShaderTransform(const ShaderTransform&) = delete;
    ShaderTransform& operator=(const ShaderTransform&) = delete;

private:
    std::shared_ptr<gl::Shader> _shader;
    math::Matrix4x4<float> _restore;
};

//! The knee factor of the EXR display curve: f with ln(a f + 1) / f = t.
float getKneeFactor(float a, float t) {
    // For a above 0 the left side falls from a towards 0 as f grows, so one f fits when t lies
    // between 0 and a. With a = 31 and t = 10.31 the bound 1 already gives ln(32) = 3.47, below t,
    // and halving closes in on f = 0.185.
    float lo = 0.F;
    float hi = 1.F;
    // Doubling stops once the bound is no longer finite, which also ends the search for
    // knees that have no solution.
    while (std::isfinite(hi) && std::log(a * hi + 1.F) / hi > t) {
        lo = hi;
        hi *= 2.F;
    }
    // Thirty halvings shrink the interval about a billion times, so the fixed count serves in
    // place of a tolerance. A value above t means that f is too small, hence the lower bound moves
    // up.
    for (int i = 0; i < 30; ++i) {
        const float m = (lo + hi) / 2.F;
        if (std::log(a * m + 1.F) / m < t) {
            hi = m;
        } else {
            lo = m;
        }
    }
    return (lo + hi) / 2.F;
}

//! The viewport as GL takes it, its origin at the bottom left.
void setFlippedViewport(const math::Box2<int>& viewport, const math::Size2<int>& renderSize) {
    // The viewport counts y from the top and GL from the bottom: with a render height of 1080,
    // rows 0 to 719 start at 1080 - 719 - 1 = 360.
    glViewport(viewport.min.x, renderSize.h - viewport.max.y - 1, getWidth(viewport),
               getHeight(viewport));
}

//! Draws into the named buffer, made or kept for the size and cleared first, with the display
//! program's transform set to the buffer for the time of the drawing. An invalid size draws
//! nothing and gives no buffer.
std::shared_ptr<gl::OffscreenBuffer>
drawToBuffer(std::map<std::string, std::shared_ptr<gl::OffscreenBuffer>>& buffers,
             const std::string& name, const math::Size2<int>& size,
             const gl::OffscreenBufferOptions& options, const std::shared_ptr<gl::Shader>& display,
             const math::Matrix4x4<float>& transform, const std::function<void()>& draw) {
    const auto buffer = getBuffer(buffers, name, size, options);
    if (buffer) {
        // The scissor box also limits glClear and is meant for the target outside, so left on it
        // could keep parts of this buffer uncleared and undrawn.
        const gl::SetAndRestore scissor(GL_SCISSOR_TEST, false);
        const gl::OffscreenBufferBinding binding(buffer);
        glViewport(0, 0, size.w, size.h);
        glClearColor(0.F, 0.F, 0.F, 0.F);
        glClear(GL_COLOR_BUFFER_BIT);
        // The last step of _drawVideo uses the display program, whose transform otherwise fits the
        // render target; while the buffer is the target it must map the buffer's own pixels
        // instead.
        const ShaderTransform displayTransform(display, getOrtho(size.w, size.h), transform);
        draw();
    }
    return buffer;
}

float getGamma(float gamma) {
    // A gamma of 2.2 becomes 0.4545. Zero or less has no usable inverse and gets a very large
    // finite number in its place.
    return gamma > 0.F ? 1.F / gamma : 1000000.F;
}

void setDisplayUniforms(const std::shared_ptr<gl::Shader>& shader,
                        const timeline::DisplayOptions& options) {
    // The program must already be bound. The colour matrix and the EXR values are set only while
    // their step is enabled and otherwise keep what an earlier frame left, so the enabled flags
    // have to be set along with them.
    shader->setUniform("textureSampler", 0);
    shader->setUniform("channels", static_cast<int>(options.channels));
    shader->setUniform("mirrorX", options.mirror.x ? 1 : 0);
    shader->setUniform("mirrorY", options.mirror.y ? 1 : 0);
    shader->setUniform("colorEnabled", options.color.enabled ? 1 : 0);
    shader->setUniform("colorAdd", options.color.add);
    if (options.color.enabled) {
        shader->setUniform("colorMatrix", timeline::color(options.color));
    }
    shader->setUniform("colorInvert", options.color.enabled && options.color.invert ? 1 : 0);
    shader->setUniform("levelsEnabled", options.levels.enabled ? 1 : 0);
    shader->setUniform("levels.inLow", options.levels.inLow);
    shader->setUniform("levels.inHigh", options.levels.inHigh);
    shader->setUniform("levels.gamma", getGamma(options.levels.gamma));
    shader->setUniform("levels.outLow", options.levels.outLow);
    shader->setUniform("levels.outHigh", options.levels.outHigh);
    shader->setUniform("exrDisplayEnabled", options.exrDisplay.enabled ? 1 : 0);
    if (options.exrDisplay.enabled) {
        // One more step of exposure doubles v. A kneeLow of 0 and a kneeHigh of 5 give k = 1, a =
        // 32 - 1 = 31 and t = 10.31, from which getKneeFactor finds f.
        const float v = std::pow(2.F, options.exrDisplay.exposure + 2.47393F);
        const float d = options.exrDisplay.defog;
        const float k = std::pow(2.F, options.exrDisplay.kneeLow);
        const float a = std::pow(2.F, options.exrDisplay.kneeHigh) - k;
        const float t = 11.313708F - k;
        shader->setUniform("exrDisplay.v", v);
        shader->setUniform("exrDisplay.d", d);
        shader->setUniform("exrDisplay.k", k);
        shader->setUniform("exrDisplay.f", getKneeFactor(a, t));
        shader->setUniform("exrDisplay.g", getGamma(options.levels.gamma));
    }
    shader->setUniform("softClip", options.softClip.enabled ? options.softClip.value : 0.F);
    shader->setUniform("videoLevels", static_cast<int>(options.videoLevels));
}

//! Draws the cross-fade of a layer's two images over what the bound buffer holds.
void drawDissolve(timeline::IRender& render,
                  std::map<std::string, std::shared_ptr<gl::OffscreenBuffer>>& buffers,
                  const std::shared_ptr<gl::Shader>& shader,
                  const std::function<void(const geom::TriangleMesh2&)>& drawQuad,
                  const timeline::VideoLayer& layer, const math::Size2<int>& size,
                  const timeline::ImageOptions& optionsA, const timeline::ImageOptions& optionsB,
                  const gl::OffscreenBufferOptions& bufferOptions) {
    const int w = size.w;
    const int h = size.h;
    const float value = layer.transitionValue;
    const auto dissolve = getBuffer(buffers, "dissolve", size, bufferOptions);
    const auto dissolve2 = getBuffer(buffers, "dissolve2", size, bufferOptions);
    const auto draw = [&](const std::shared_ptr<gl::OffscreenBuffer>& buffer,
                          const std::shared_ptr<image::Image>& image,
                          const timeline::ImageOptions& options, float alpha) {
        const gl::OffscreenBufferBinding binding(buffer);
        glViewport(0, 0, w, h);
        glClearColor(0.F, 0.F, 0.F, 0.F);
        glClear(GL_COLOR_BUFFER_BIT);
        // Straight blending onto the cleared buffer is what makes its colour premultiplied, so the
        // options' own alpha mode is put aside for a dissolve.
        timeline::ImageOptions straight = options;
        straight.alphaBlend = timeline::AlphaBlend::Straight;
        // The image program's transform must already fit a target of w x h, which _drawVideo sees
        // to; the dissolve buffers have the same size as its own buffer.
        render.drawImage(image, getLayerBox(image, w, h), image::Color4f(1.F, 1.F, 1.F, alpha),
                         straight);
    };
    if (dissolve) {
        // With a value of 0.25, two opaque images get alpha 0.75 and 0.25, and their sum is 1, so
        // nothing below shows through. Drawing one over the other in a single buffer would give
        // 0.75 + 0.25 x 0.25 = 0.81 and let the layers below shine in.
        draw(dissolve, layer.image, optionsA, 1.F - value);
    }
    if (dissolve2) {
        draw(dissolve2, layer.imageB, optionsB, value);
    }
    if (!dissolve || !dissolve2 || !shader) {
        return;
    }
    // Both buffers hold premultiplied colour. Their sum is the cross-fade, which is then laid
    // over the layers below like any premultiplied image.
    shader->bind();
    shader->setUniform("transform.mvp", getOrtho(w, h));
    shader->setUniform("color", image::Color4f(1.F, 1.F, 1.F, 1.F));
    shader->setUniform("textureSampler", 0);
    glActiveTexture(GL_TEXTURE0);
    const geom::TriangleMesh2 quad = geom::box(math::Box2<int>(0, 0, w, h), true);
    {
        // The second buffer is added into the first, not into the caller's target. The texture
        // read here must not be the one being written, as GL leaves the result of that undefined.
        const gl::OffscreenBufferBinding binding(dissolve);
        glViewport(0, 0, w, h);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, dissolve2->getColorID());
        drawQuad(quad);
    }
    glViewport(0, 0, w, h);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, dissolve->getColorID());
    drawQuad(quad);
}

//! Whether the display step changes the colour values it reads.
bool isGrading(const timeline::DisplayOptions& options) {
    return options.color.enabled || options.levels.enabled || options.exrDisplay.enabled ||
           options.softClip.enabled;
}

bool isDeep(const std::shared_ptr<image::Image>& image) {
    return image && image::getBitDepth(image->getPixelType()) > 8;
}

//! The pixel type of a draw's video buffers: the colour buffer asked for, raised from 8 bits
//! to half float when the pictures have more than 8 bits a sample or a colour transform runs,
//! which would otherwise see the picture cut to 8 bits and clipped to 0 to 1.
image::PixelType getVideoBufferType(image::PixelType colorBuffer, bool colorTransform,
                                    const std::vector<timeline::VideoData>& videos,
                                    const std::vector<timeline::DisplayOptions>& displayOptions) {
    if (image::getBitDepth(colorBuffer) > 8) {
        return colorBuffer;
    }
    bool deep = colorTransform;
    // One deep picture or one grading source is enough for the whole draw, since the sources of a
    // comparison share the type: a 10-bit A beside an 8-bit B puts both in half float.
    for (const auto& options : displayOptions) {
        deep = deep || isGrading(options);
    }
    for (const auto& video : videos) {
        for (const auto& layer : video.layers) {
            deep = deep || isDeep(layer.image) || isDeep(layer.imageB);
        }
    }
    return deep ? image::PixelType::RGBA_F16 : colorBuffer;
}

} // namespace

void Render::drawVideo(const std::vector<timeline::VideoData>& videos,
                       const std::vector<math::Box2<int>>& boxes,
                       const std::vector<timeline::ImageOptions>& imageOptions,
                       const std::vector<timeline::DisplayOptions>& displayOptions,
                       const timeline::CompareOptions& compareOptions,
                       const timeline::BackgroundOptions& backgroundOptions) {
    // This comes first because the mode methods read videoBufferType when they ask for their
    // buffers.
    _p->videoBufferType = getVideoBufferType(_p->renderOptions.colorBuffer,
                                             _p->ocioData || _p->lutData, videos, displayOptions);
    if (!videos.empty() && !videos[0].layers.empty()) {
        _drawBackground(boxes, backgroundOptions);
    }
    switch (compareOptions.mode) {
        case timeline::CompareMode::A:
            _drawVideoA(videos, boxes, imageOptions, displayOptions, compareOptions);
            break;
        case timeline::CompareMode::B:
            _drawVideoB(videos, boxes, imageOptions, displayOptions, compareOptions);
            break;
        case timeline::CompareMode::Wipe:
            _drawVideoWipe(videos, boxes, imageOptions, displayOptions, compareOptions);
            break;
        case timeline::CompareMode::Overlay:
            _drawVideoOverlay(videos, boxes, imageOptions, displayOptions, compareOptions);
            break;
        case timeline::CompareMode::Difference:
            // A difference needs two pictures; with one it is shown alone, as in mode A. Mode B
            // has no such fallback and draws nothing for one video.
            if (videos.size() >= 2) {
                _drawVideoDifference(videos, boxes, imageOptions, displayOptions, compareOptions);
            } else {
                _drawVideoA(videos, boxes, imageOptions, displayOptions, compareOptions);
            }
            break;
        case timeline::CompareMode::Horizontal:
        case timeline::CompareMode::Vertical:
        case timeline::CompareMode::Tile:
            _drawVideoTile(videos, boxes, imageOptions, displayOptions, compareOptions);
            break;
        default:
            break;
    }
}

void Render::_drawBackground(const std::vector<math::Box2<int>>& boxes,
                             const timeline::BackgroundOptions& options) {
    const image::Color4f white(1.F, 1.F, 1.F, 1.F);
    for (const auto& box : boxes) {
        switch (options.type) {
            case timeline::BackgroundType::Solid:
                drawRect(box, options.color0);
                break;
            case timeline::BackgroundType::Checkers: {
                // The mesh's last grid line lies on the box's maximum corner; one past it covers
                // the last row and column of pixels as well.
                const math::Box2<int> cover(box.min,
                                            math::Vector2<int>(box.max.x + 1, box.max.y + 1));
                drawColorMesh(
                    geom::checkers(cover, options.color0, options.color1, options.checkersSize),
                    math::Vector2<int>(0, 0), white);
                break;
            }
            case timeline::BackgroundType::Gradient: {
                // The quad reaches one past the maximum corner so that the box's last row and
                // column of pixels are covered, as for a solid background.
                const float x0 = static_cast<float>(box.min.x);
                const float y0 = static_cast<float>(box.min.y);
                const float x1 = static_cast<float>(box.max.x) + 1.F;
                const float y1 = static_cast<float>(box.max.y) + 1.F;
                geom::TriangleMesh2 mesh;
                mesh.positions = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
                // The first colour goes to the two corners at y0 and the second to those at y1, so
                // the gradient runs along y. The numbers of a vertex count from 1 and stand for
                // position, texture coordinate and colour, with 0 for the texture coordinates this
                // mesh lacks.
                mesh.colors = {
                    {options.color0.r, options.color0.g, options.color0.b, options.color0.a},
                    {options.color1.r, options.color1.g, options.color1.b, options.color1.a}};
                mesh.triangles = {geom::Triangle2{{geom::Vertex2(1, 0, 1), geom::Vertex2(2, 0, 1),
                                                   geom::Vertex2(3, 0, 2)}},
                                  geom::Triangle2{{geom::Vertex2(3, 0, 2), geom::Vertex2(4, 0, 2),
                                                   geom::Vertex2(1, 0, 1)}}};
                drawColorMesh(mesh, math::Vector2<int>(0, 0), white);
                break;
            }
            default:
                break;
        }
    }
}

void Render::_drawVideoA(const std::vector<timeline::VideoData>& videos,
                         const std::vector<math::Box2<int>>& boxes,
                         const std::vector<timeline::ImageOptions>& imageOptions,
                         const std::vector<timeline::DisplayOptions>& displayOptions,
                         const timeline::CompareOptions&) {
    if (!videos.empty() && !boxes.empty()) {
        _drawVideo(videos[0], boxes[0], getImageOptions(imageOptions, 0),
                   getDisplayOptions(displayOptions, 0));
    }
}

void Render::_drawVideoB(const std::vector<timeline::VideoData>& videos,
                         const std::vector<math::Box2<int>>& boxes,
                         const std::vector<timeline::ImageOptions>& imageOptions,
                         const std::vector<timeline::DisplayOptions>& displayOptions,
                         const timeline::CompareOptions&) {
    if (videos.size() >= 2 && boxes.size() >= 2) {
        _drawVideo(videos[1], boxes[1], getImageOptions(imageOptions, 1),
                   getDisplayOptions(displayOptions, 1));
    }
}

void Render::_drawVideoTile(const std::vector<timeline::VideoData>& videos,
                            const std::vector<math::Box2<int>>& boxes,
                            const std::vector<timeline::ImageOptions>& imageOptions,
                            const std::vector<timeline::DisplayOptions>& displayOptions,
                            const timeline::CompareOptions&) {
    // The shorter list sets the count, so a video without a box is not drawn.
    for (size_t i = 0; i < videos.size() && i < boxes.size(); ++i) {
        _drawVideo(videos[i], boxes[i], getImageOptions(imageOptions, i),
                   getDisplayOptions(displayOptions, i));
    }
}

// Works in two passes: the layers go into the "video" buffer in list order, later ones over
// earlier ones, and the buffer then goes through the display program into box. The target may be
// the render target or a buffer bound by drawToBuffer, so the viewport to return to is read from
// GL and not taken from p.viewport.
void Render::_drawVideo(const timeline::VideoData& video, const math::Box2<int>& box,
                        const std::shared_ptr<timeline::ImageOptions>& imageOptions,
                        const timeline::DisplayOptions& displayOptions) {
    auto& p = *_p;
    const int w = getWidth(box);
    const int h = getHeight(box);
    const math::Size2<int> size(w, h);
    const auto bufferOptions = getBufferOptions(p.videoBufferType, displayOptions.imageFilters);
    // An empty box draws nothing, whatever buffer an earlier frame left.
    if (w <= 0 || h <= 0) {
        return;
    }

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const math::Matrix4x4<float> ortho = getOrtho(w, h);
    // drawImage does not set a transform, so the image program gets the buffer's here and
    // p.transform back when this method returns.
    const ShaderTransform imageTransform(getShader(p.shaders, "image"), ortho, p.transform);

    const auto buffer = getBuffer(p.buffers, "video", size, bufferOptions);
    if (!buffer) {
        return;
    }

    {
        const gl::SetAndRestore scissor(GL_SCISSOR_TEST, false);
        const gl::OffscreenBufferBinding binding(buffer);
        glViewport(0, 0, w, h);
        glClearColor(0.F, 0.F, 0.F, 0.F);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const auto& layer : video.layers) {
            const timeline::ImageOptions& optionsA =
                imageOptions ? *imageOptions : layer.imageOptions;
            const timeline::ImageOptions& optionsB =
                imageOptions ? *imageOptions : layer.imageOptionsB;
            if (timeline::Transition::Dissolve == layer.transition) {
                const float value = layer.transitionValue;
                if (layer.image && layer.imageB) {
                    drawDissolve(
                        *this, p.buffers, getShader(p.shaders, "dissolve"),
                        [&p](const geom::TriangleMesh2& mesh) { p.drawBuffer("video", mesh); },
                        layer, size, optionsA, optionsB, bufferOptions);
                } else if (layer.image) {
                    // With one side missing the other simply fades: at a value of 0.25 an A image
                    // is drawn at 0.75 and a B image at 0.25.
                    drawImage(layer.image, getLayerBox(layer.image, w, h),
                              image::Color4f(1.F, 1.F, 1.F, 1.F - value), optionsA);
                } else if (layer.imageB) {
                    drawImage(layer.imageB, getLayerBox(layer.imageB, w, h),
                              image::Color4f(1.F, 1.F, 1.F, value), optionsB);
                }
            } else if (layer.image) {
                drawImage(layer.image, getLayerBox(layer.image, w, h),
                          image::Color4f(1.F, 1.F, 1.F, 1.F), optionsA);
            }
        }
    }

    // Drawing the layers changed the blend function and the viewport, so both are set for the
    // target again; the buffer is laid over it as premultiplied colour.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    const auto display = getShader(p.shaders, "display");
    if (!display) {
        return;
    }
    display->bind();
    setDisplayUniforms(display, displayOptions);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, buffer->getColorID());
    // Unit 0 holds the picture, and the transform textures follow from 1, OCIO before LUT: two
    // OCIO textures take 1 and 2, and the first LUT texture takes 3. The display program's
    // samplers have to be numbered in the same order.
    unsigned unit = 1;
    if (p.ocioData) {
        for (const auto& texture : p.ocioData->textures) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(texture.type, texture.id);
            ++unit;
        }
    }
    if (p.lutData) {
        for (const auto& texture : p.lutData->textures) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(texture.type, texture.id);
            ++unit;
        }
    }
    p.drawBuffer("video", geom::box(box, true));
}

void Render::_drawVideoWipe(const std::vector<timeline::VideoData>& videos,
                            const std::vector<math::Box2<int>>& boxes,
                            const std::vector<timeline::ImageOptions>& imageOptions,
                            const std::vector<timeline::DisplayOptions>& displayOptions,
                            const timeline::CompareOptions& compareOptions) {
    auto& p = *_p;
    const float w = boxes.empty() ? 0.F : static_cast<float>(getWidth(boxes[0]));
    const float h = boxes.empty() ? 0.F : static_cast<float>(getHeight(boxes[0]));
    const math::Vector2<float> c(w * compareOptions.wipeCenter.x, h * compareOptions.wipeCenter.y);
    // The four points form a square around the wipe centre with its sides r / 1.414 away. For 1920
    // x 1080, r is 4800 and the sides are 3394 away, more than the diagonal of 2203, so a box at
    // the origin is covered at any angle while the centre lies inside it.
    const float r = 2.5F * std::max(w, h);
    std::vector<math::Vector2<float>> points;
    // With no rotation the points lie at 90, 180, 270 and 360 degrees, that is at +y, -x, -y and
    // +x of the centre. Points 0, 1, 2 then cover the side of smaller x for A, and 2, 3, 0 the
    // other side for B.
    for (int i = 1; i <= 4; ++i) {
        const float angle =
            math::degreesToRadians(compareOptions.wipeRotation + 90.F * static_cast<float>(i));
        points.emplace_back(c.x + r * std::cos(angle), c.y + r * std::sin(angle));
    }
    const auto triangle = [&points](size_t a, size_t b, size_t c) {
        geom::TriangleMesh2 mesh;
        mesh.positions = {points[a], points[b], points[c]};
        mesh.triangles = {geom::Triangle2{{geom::Vertex2(1), geom::Vertex2(2), geom::Vertex2(3)}}};
        return mesh;
    };
    const auto wipe = getShader(p.shaders, "wipe");
    const auto mask = [&](const geom::TriangleMesh2& mesh) {
        setFlippedViewport(p.viewport, p.renderSize);
        // The stencil is cleared for both halves, otherwise the first triangle's mark would still
        // let B draw over A.
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        // The triangle is to mark the stencil and stay invisible, so colour writes are off while
        // it is drawn and must be on again before the video.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        if (wipe) {
            wipe->bind();
            p.drawBuffer("wipe", mesh);
        }
        // From here pixels pass where the stencil is 1. Replacing 1 with 1 changes nothing, so the
        // mask survives the drawing of the video. Without a wipe program the stencil stays 0 and
        // no pixel passes.
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    };

    // Must be enabled before the first mask, as GL writes no stencil values while the test is off.
    const gl::SetAndRestore stencil(GL_STENCIL_TEST, true);
    mask(triangle(0, 1, 2));
    if (!videos.empty() && !boxes.empty()) {
        _drawVideo(videos[0], boxes[0], getImageOptions(imageOptions, 0),
                   getDisplayOptions(displayOptions, 0));
    }
    mask(triangle(2, 3, 0));
    if (videos.size() >= 2 && boxes.size() >= 2) {
        _drawVideo(videos[1], boxes[1], getImageOptions(imageOptions, 1),
                   getDisplayOptions(displayOptions, 1));
    }
}

void Render::_drawVideoOverlay(const std::vector<timeline::VideoData>& videos,
                               const std::vector<math::Box2<int>>& boxes,
                               const std::vector<timeline::ImageOptions>& imageOptions,
                               const std::vector<timeline::DisplayOptions>& displayOptions,
                               const timeline::CompareOptions& compareOptions) {
    auto& p = *_p;
    // B goes straight to the target as the lower picture; with one video this step is skipped and
    // A is still drawn at the overlay's opacity.
    if (videos.size() >= 2 && boxes.size() >= 2) {
        _drawVideo(videos[1], boxes[1], getImageOptions(imageOptions, 1),
                   getDisplayOptions(displayOptions, 1));
    }
    if (videos.empty() || boxes.empty()) {
        return;
    }
    const math::Size2<int> size(getWidth(boxes[0]), getHeight(boxes[0]));
    const auto displayOptions0 = getDisplayOptions(displayOptions, 0);
    // A is displayed into a buffer first so that the opacity applies once to the finished picture,
    // not to layer after layer. The name differs from "video" because _drawVideo fills that buffer
    // itself on the way.
    const auto buffer =
        drawToBuffer(p.buffers, "overlay", size,
                     getBufferOptions(p.videoBufferType, displayOptions0.imageFilters),
                     getShader(p.shaders, "display"), p.transform, [&] {
                         _drawVideo(videos[0], math::Box2<int>(0, 0, size.w, size.h),
                                    getImageOptions(imageOptions, 0), displayOptions0);
                     });
    const auto shader = getShader(p.shaders, "overlay");
    if (!buffer || !shader) {
        return;
    }
    // The buffer holds premultiplied colour, so the opacity scales all four channels and the
    // result is laid over B as a premultiplied image.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setFlippedViewport(p.viewport, p.renderSize);
    shader->bind();
    // At 0.25 an opaque A adds a quarter of its colour and keeps three quarters of B.
    const float opacity = compareOptions.overlay;
    shader->setUniform("color", image::Color4f(opacity, opacity, opacity, opacity));
    shader->setUniform("textureSampler", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, buffer->getColorID());
    p.drawBuffer("video", geom::box(boxes[0], true));
}

void Render::_drawVideoDifference(const std::vector<timeline::VideoData>& videos,
                                  const std::vector<math::Box2<int>>& boxes,
                                  const std::vector<timeline::ImageOptions>& imageOptions,
                                  const std::vector<timeline::DisplayOptions>& displayOptions,
                                  const timeline::CompareOptions&) {
    auto& p = *_p;
    if (videos.empty() || boxes.empty()) {
        return;
    }
    // Both pictures take the size of the first box, so that a pixel of A meets the same pixel of
    // B; boxes[1] plays no part.
    const math::Size2<int> size(getWidth(boxes[0]), getHeight(boxes[0]));
    const auto display = getShader(p.shaders, "display");
    const math::Box2<int> bufferBox(0, 0, size.w, size.h);
    const auto displayOptions0 = getDisplayOptions(displayOptions, 0);
    // The colours are compared after the display step, so a difference in display options shows up
    // as well.
    const auto buffer0 = drawToBuffer(
        p.buffers, "difference0", size,
        getBufferOptions(p.videoBufferType, displayOptions0.imageFilters), display, p.transform,
        [&] {
            _drawVideo(videos[0], bufferBox, getImageOptions(imageOptions, 0), displayOptions0);
        });
    std::shared_ptr<gl::OffscreenBuffer> buffer1;
    if (videos.size() >= 2) {
        const auto displayOptions1 = getDisplayOptions(displayOptions, 1);
        buffer1 = drawToBuffer(p.buffers, "difference1", size,
                               getBufferOptions(p.videoBufferType, displayOptions1.imageFilters),
                               display, p.transform, [&] {
                                   _drawVideo(videos[1], bufferBox,
                                              getImageOptions(imageOptions, 1), displayOptions1);
                               });
    }
    const auto shader = getShader(p.shaders, "difference");
    if (!buffer0 || !buffer1 || !shader) {
        return;
    }
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setFlippedViewport(p.viewport, p.renderSize);
    shader->bind();
    shader->setUniform("textureSampler", 0);
    shader->setUniform("textureSamplerB", 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, buffer0->getColorID());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, buffer1->getColorID());
    p.drawBuffer("video", geom::box(boxes[0], true));
}

} // namespace timeline_gl
} // namespace vl
