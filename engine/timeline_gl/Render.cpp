/*
 * Holds the frame state of the OpenGL renderer and passes it on to GL. begin() readies the
 * programs, vertex buffers, viewport and transform for a frame; end() files the frame's counters
 * and from time to time logs their averages. The setters in between store a value for the getters
 * and, apart from the render size, hand it to GL. The viewport and clip rectangle are flipped with
 * the render height, so the size has to be set before them.
 */
#include "engine/timeline_gl/RenderPrivate.h"

#include "engine/timeline_gl/RenderShaders.h"

#include "engine/gl/GL.h"
#include "engine/gl/Texture.h"

#include "engine/core/Context.h"
#include "engine/core/Format.h"

#include <algorithm>
#include <limits>

namespace vl {
namespace timeline_gl {

Render::Render()
    : _p(new Private) {}

Render::~Render() {}

void Render::_init(const std::shared_ptr<system::Context>& context,
                   const std::shared_ptr<TextureCache>& textureCache) {
    IRender::_init(context);
    auto& p = *_p;
    p.textureCache = textureCache ? textureCache : std::make_shared<TextureCache>();
    p.logTimer = std::chrono::steady_clock::now();
}

std::shared_ptr<Render> Render::create(const std::shared_ptr<system::Context>& context,
                                       const std::shared_ptr<TextureCache>& textureCache) {
    // The constructor is protected, which std::make_shared cannot reach, hence the plain new.
    auto out = std::shared_ptr<Render>(new Render);
    out->_init(context, textureCache);
    return out;
}

const std::shared_ptr<TextureCache>& Render::getTextureCache() const {
    return _p->textureCache;
}

namespace {

struct ProgramSource {
    const char* name;
    std::string (*vertex)();
    std::string (*fragment)();
};

// Several names share the same sources but still get a program each, so uniforms set for one, such
// as "rect", do not disturb another, such as "wipe".
const ProgramSource programSources[] = {
    {"rect", vertexSource, meshFragmentSource},
    {"mesh", vertexSource, meshFragmentSource},
    {"colorMesh", colorMeshVertexSource, colorMeshFragmentSource},
    {"text", vertexSource, textFragmentSource},
    {"texture", vertexSource, textureFragmentSource},
    {"image", vertexSource, imageFragmentSource},
    {"wipe", vertexSource, meshFragmentSource},
    {"overlay", vertexSource, textureFragmentSource},
    {"difference", vertexSource, differenceFragmentSource},
    {"dissolve", vertexSource, textureFragmentSource},
};

struct BufferLayout {
    const char* name;
    size_t size;
    gl::VBOType type;
};

const BufferLayout frameBuffers[] = {
    {"rect", 6, gl::VBOType::Pos2_F32},         {"texture", 6, gl::VBOType::Pos2_F32_UV_U16},
    {"image", 6, gl::VBOType::Pos2_F32_UV_U16}, {"wipe", 3, gl::VBOType::Pos2_F32},
    {"video", 6, gl::VBOType::Pos2_F32_UV_U16},
};

//! Turns an inclusive box with its origin at the top left into GL's x, y, width and height.
void toGL(const math::Box2<int>& box, int renderHeight, GLint* out) {
    out[0] = box.min.x;
    // With a render height of 100, the box from (10, 20) to (109, 69) gives x 10, y 100 - 69 - 1 =
    // 30, width 100 and height 50. The ones are there because both corners belong to the box.
    out[1] = renderHeight - box.max.y - 1;
    out[2] = box.max.x - box.min.x + 1;
    out[3] = box.max.y - box.min.y + 1;
}

} // namespace

void Render::begin(const math::Size2<int>& size, const timeline::RenderOptions& renderOptions) {
    auto& p = *_p;
    p.timer = std::chrono::steady_clock::now();
    p.renderOptions = renderOptions;
    p.renderSize = size;

    p.textureCache->setMax(renderOptions.textureCacheByteCount);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);

    for (const auto& source : programSources) {
        const auto i = p.shaders.find(source.name);
        // Programs outlive the frame: one is compiled only when its entry is absent or null.
        if (i == p.shaders.end() || !i->second) {
            // A program that fails leaves no entry; the next begin tries it again.
            p.shaders[source.name] = gl::Shader::create(source.vertex(), source.fragment());
        }
    }
    // Has to come before setTransform() below, which reaches only the programs already in the map.
    _displayShader();

    for (const auto& layout : frameBuffers) {
        auto vbo = gl::VBO::create(layout.size, layout.type);
        p.vaos[layout.name] = gl::VAO::create(vbo->getType(), vbo->getID());
        p.vbos[layout.name] = vbo;
    }

    // Relies on p.renderSize being set above, since the flip to GL coordinates uses its height.
    setViewport(math::Box2<int>(0, 0, size.w, size.h));
    if (renderOptions.clear) {
        // The clear covers the whole target even when the previous frame left a clip
        // rectangle enabled; the clip state itself is kept.
        gl::SetAndRestore scissor(GL_SCISSOR_TEST, false);
        clearViewport(renderOptions.clearColor);
    }
    // Giving the height as bottom and 0 as top makes y grow downwards, matching boxes with their
    // origin at the top left.
    setTransform(math::orthographic(0.F, static_cast<float>(size.w), static_cast<float>(size.h),
                                    0.F, -1.F, 1.F));
}

void Render::end() {
    auto& p = *_p;
    const auto now = std::chrono::steady_clock::now();
    // Integer division drops the fraction, so a frame of 16.7 ms counts as 16.
    const auto ms =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - p.timer).count() / 1000000;
    // The cap is applied in 64 bits, before the narrowing to int could overflow.
    p.currentStats.time = static_cast<int>(
        std::min<int64_t>(ms, static_cast<int64_t>(std::numeric_limits<int>::max())));
    p.stats.push_back(p.currentStats);
    // The draw counters start from zero again for the next frame.
    p.currentStats = Stats();
    while (p.stats.size() > statsHistory) {
        p.stats.pop_front();
    }

    const float elapsed =
        static_cast<float>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - p.logTimer).count()) /
        1e9F;
    // The time is looked at only when a frame ends, so the log appears at most about every ten
    // seconds and not at all while nothing is drawn.
    if (elapsed > 10.F) {
        p.logTimer = now;
        if (auto context = _context.lock()) {
            Stats sum;
            for (const auto& i : p.stats) {
                sum.time += i.time;
                sum.rects += i.rects;
                sum.meshes += i.meshes;
                sum.meshTriangles += i.meshTriangles;
                sum.text += i.text;
                sum.textTriangles += i.textTriangles;
                sum.textures += i.textures;
                sum.images += i.images;
            }
            // The frame pushed above is still in the list as long as statsHistory is at least 1,
            // which keeps the divisions below from meeting zero.
            const size_t count = p.stats.size();
            const std::string prefix = string::Format("vl::timeline::GLRender {0}").arg(this);
            const std::string text =
                string::Format("\n"
                               "    Average render time: {0}ms\n"
                               "    Average rectangle count: {1}\n"
                               "    Average mesh count: {2}\n"
                               "    Average mesh triangles: {3}\n"
                               "    Average text count: {4}\n"
                               "    Average text triangles: {5}\n"
                               "    Average texture count: {6}\n"
                               "    Average image count: {7}\n"
                               "    Glyph texture atlas: {8}%\n"
                               "    Glyph IDs: {9}")
                    .arg(sum.time / static_cast<int>(count))
                    .arg(sum.rects / count)
                    .arg(sum.meshes / count)
                    .arg(sum.meshTriangles / count)
                    .arg(sum.text / count)
                    .arg(sum.textTriangles / count)
                    .arg(sum.textures / count)
                    .arg(sum.images / count)
                    .arg(p.glyphTextureAtlas ? p.glyphTextureAtlas->getPercentageUsed() : 0)
                    .arg(p.glyphIDs.size());
            context->log(prefix, text, log::Type::Message);
        }
    }
}

math::Size2<int> Render::getRenderSize() const {
    return _p->renderSize;
}

void Render::setRenderSize(const math::Size2<int>& value) {
    // Only stores the size. The GL viewport and scissor box keep the values worked out from the
    // old height until setViewport() and setClipRect() are called again.
    _p->renderSize = value;
}

math::Box2<int> Render::getViewport() const {
    return _p->viewport;
}

void Render::setViewport(const math::Box2<int>& value) {
    auto& p = *_p;
    p.viewport = value;
    GLint v[4] = {0, 0, 0, 0};
    toGL(value, p.renderSize.h, v);
    glViewport(v[0], v[1], v[2], v[3]);
}

void Render::clearViewport(const image::Color4f& value) {
    // glClear takes no notice of the GL viewport; only the scissor box limits it, and that only
    // while clipping is enabled.
    glClearColor(value.r, value.g, value.b, value.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool Render::getClipRectEnabled() const {
    return _p->clipRectEnabled;
}

void Render::setClipRectEnabled(bool value) {
    _p->clipRectEnabled = value;
    if (value) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

math::Box2<int> Render::getClipRect() const {
    return _p->clipRect;
}

// Sets the rectangle without switching clipping on; that is left to setClipRectEnabled(), and the
// two can be called in either order.
void Render::setClipRect(const math::Box2<int>& value) {
    auto& p = *_p;
    p.clipRect = value;
    // A difference of 0 passes, as it means a box one pixel wide or high. Lower values mean an
    // empty box, and glScissor raises GL_INVALID_VALUE for a negative width or height.
    if (value.max.x - value.min.x >= 0 && value.max.y - value.min.y >= 0) {
        GLint v[4] = {0, 0, 0, 0};
        toGL(value, p.renderSize.h, v);
        glScissor(v[0], v[1], v[2], v[3]);
    }
}

math::Matrix4x4<float> Render::getTransform() const {
    return _p->transform;
}

void Render::setTransform(const math::Matrix4x4<float>& value) {
    auto& p = *_p;
    p.transform = value;
    // Uniform values belong to a program, so each one needs its own copy of the matrix. The last
    // program visited stays bound, so drawing code has to bind the one it wants afterwards.
    for (const auto& i : p.shaders) {
        if (i.second) {
            i.second->bind();
            i.second->setUniform("transform.mvp", value);
        }
    }
}

} // namespace timeline_gl
} // namespace vl
