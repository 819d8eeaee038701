/*
 * Draws the renderer's basic shapes: filled rectangles, triangle meshes, text, raw GL textures and
 * images. A draw call raises its counter in currentStats, looks up a GL program by name, sets the
 * uniforms and the blend function, and sends the geometry through the vertex buffer and array of a
 * matching name; a missing program skips the drawing. The quads use drawBuffer, while meshes and
 * text use drawGrowingBuffer, which replaces a buffer that is too small. Images may come from the
 * texture cache or the spare texture sets, and text from a glyph atlas that fills as new glyphs
 * appear.
 */
#include "engine/timeline_gl/RenderPrivate.h"

#include "engine/gl/GL.h"

#include <algorithm>

namespace vl {
namespace timeline_gl {

namespace {

template <typename T>
std::shared_ptr<T> find(const std::map<std::string, std::shared_ptr<T>>& map,
                        const std::string& name) {
    const auto i = map.find(name);
    return i != map.end() ? i->second : nullptr;
}

std::shared_ptr<gl::Shader> findShader(const Render::Private& p, const std::string& name) {
    return find(p.shaders, name);
}

} // namespace

void Render::Private::drawBuffer(const std::string& name, const geom::TriangleMesh2& mesh) {
    const auto vbo = find(vbos, name);
    if (!vbo) {
        return;
    }
    const auto data = gl::convert(mesh, vbo->getType());
    // Never more than the buffer holds.
    const size_t byteCount =
        std::min(data.size(), vbo->getSize() * gl::getByteCount(vbo->getType()));
    vbo->copy(data, 0, byteCount);
    if (const auto vao = find(vaos, name)) {
        vao->bind();
        // The count is the buffer's, not the mesh's, so a mesh of fewer vertices would have older
        // ones drawn after its own. The caller's mesh has to fill the buffer, as a box of two
        // triangles fills one of six vertices.
        vao->draw(GL_TRIANGLES, 0, vbo->getSize());
    }
}

// A buffer only grows: with room for 600 vertices, a mesh of 100 triangles takes 300 and reuses
// it, while one of 201 triangles needs 603 and gets a new buffer of exactly that size. The type
// counts only when a buffer is made, so one name must stay with one vertex layout.
void Render::Private::drawGrowingBuffer(const std::string& name, gl::VBOType type,
                                        const geom::TriangleMesh2& mesh) {
    const size_t vertexCount = mesh.triangles.size() * 3;
    // Nothing to draw, so no buffer is made or touched; drawText counts on this when it sends an
    // empty mesh.
    if (0 == vertexCount) {
        return;
    }
    auto vbo = find(vbos, name);
    if (!vbo || vbo->getSize() < vertexCount) {
        vbo = gl::VBO::create(vertexCount, type);
        vbos[name] = vbo;
        // The array was built on the old buffer's ID, so it has to go with it; the lookup below
        // then finds null and builds one on the new buffer.
        vaos[name].reset();
    }
    vbo->copy(gl::convert(mesh, vbo->getType()));
    auto vao = find(vaos, name);
    if (!vao) {
        vao = gl::VAO::create(vbo->getType(), vbo->getID());
        vaos[name] = vao;
    }
    vao->bind();
    // The count is the mesh's, since a reused buffer can hold vertices of a longer, earlier mesh
    // after these.
    vao->draw(GL_TRIANGLES, 0, vertexCount);
}

gl::TextureAtlas& Render::Private::glyphAtlas() {
    if (!glyphTextureAtlas) {
        glyphTextureAtlas = gl::TextureAtlas::create(1, 4096, image::PixelType::L_U8,
                                                     timeline::ImageFilter::Linear, 1);
    }
    return *glyphTextureAtlas;
}

void Render::Private::drawTextMesh(const geom::TriangleMesh2& mesh) {
    currentStats.textTriangles += mesh.triangles.size();
    drawGrowingBuffer("text", gl::VBOType::Pos2_F32_UV_U16, mesh);
}

void Render::drawRect(const math::Box2<int>& box, const image::Color4f& color) {
    auto& p = *_p;
    ++p.currentStats.rects;
    if (const auto shader = findShader(p, "rect")) {
        shader->bind();
        shader->setUniform("color", color);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        p.drawBuffer("rect", geom::box(box, false));
    }
}

namespace {

//! The bits of the codes that the image's textures scale to 0 to 1: the source's own where
//! the image gives them, else the integer type's; float samples are on the 8-bit scale.
int getSampleBits(const image::Info& info) {
    const image::PixelType type = info.pixelType;
    const int depth = image::getBitDepth(type);
    if (image::getFloatType(image::getChannelCount(type), depth) == type || depth < 8) {
        return 8;
    }
    return info.sampleBits > 0 && info.sampleBits < depth ? info.sampleBits : depth;
}

//! What brings the samples of an image to the scale of its codes' bits: 1, or for codes kept as
//! decoded in the low bits of 16-bit samples the factor from their full value to 2^16 - 1.
float getSampleScale(const image::Info& info) {
    if (!info.unscaledCodes || !image::isPlanarYUV(info.pixelType) ||
        image::getBitDepth(info.pixelType) != 16 || info.sampleBits <= 0 || info.sampleBits >= 16) {
        return 1.F;
    }
    // For 10-bit codes the factor is 65535 / 1023, about 64.06, so that the top code 1023 lands on
    // 65535; a plain shift by six bits would stop at 65472.
    return 65535.F / static_cast<float>((1 << info.sampleBits) - 1);
}

void drawMeshWith(Render::Private& p, const std::string& name, gl::VBOType type,
                  const geom::TriangleMesh2& mesh, const math::Vector2<int>& position,
                  const image::Color4f& color) {
    ++p.currentStats.meshes;
    p.currentStats.meshTriangles += mesh.triangles.size();
    if (mesh.triangles.empty()) {
        return;
    }
    if (const auto shader = findShader(p, name)) {
        shader->bind();
        shader->setUniform("transform.mvp",
                           p.transform * math::translation(math::Vector3<float>(
                                             static_cast<float>(position.x),
                                             static_cast<float>(position.y), 0.F)));
        shader->setUniform("color", color);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        p.drawGrowingBuffer(name, type, mesh);
    }
}

} // namespace

void Render::drawMesh(const geom::TriangleMesh2& mesh, const math::Vector2<int>& position,
                      const image::Color4f& color) {
    drawMeshWith(*_p, "mesh", gl::VBOType::Pos2_F32, mesh, position, color);
}

void Render::drawColorMesh(const geom::TriangleMesh2& mesh, const math::Vector2<int>& position,
                           const image::Color4f& color) {
    drawMeshWith(*_p, "colorMesh", gl::VBOType::Pos2_F32_Color_F32, mesh, position, color);
}

// Collects one quad a glyph in a mesh and sends it when the atlas texture changes and again at the
// end, so text on one atlas texture costs one draw. The position is where the pen starts; a
// glyph's offset moves its quad from there, with offset.y counted upwards.
void Render::drawText(const std::vector<std::shared_ptr<image::Glyph>>& glyphs,
                      const math::Vector2<int>& position, const image::Color4f& color) {
    auto& p = *_p;
    ++p.currentStats.text;
    const auto shader = findShader(p, "text");
    if (!shader) {
        return;
    }
    shader->bind();
    shader->setUniform("color", color);
    shader->setUniform("textureSampler", 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const auto atlasTextures = p.glyphAtlas().getTextures();
    // Follows the texture now bound. It starts at 0 to match the binding below, so a first glyph
    // on texture 0 causes no early draw.
    uint8_t textureIndex = 0;
    if (!atlasTextures.empty()) {
        glBindTexture(GL_TEXTURE_2D, atlasTextures[0]);
    }

    geom::TriangleMesh2 mesh;
    int x = 0;
    int32_t rsbDeltaPrev = 0;
    size_t b = 0;
    for (const auto& glyph : glyphs) {
        if (!glyph) {
            continue;
        }
        // The right delta of the last glyph and the left delta of this one correct the pen by at
        // most one pixel: 40 and 0 give 40, above 32, so x goes back by 1, while 0 and 40 give -40
        // and move it on by 1.
        const int32_t d = rsbDeltaPrev - glyph->lsbDelta;
        if (d > 32) {
            x -= 1;
        } else if (d < -31) {
            x += 1;
        }
        rsbDeltaPrev = glyph->rsbDelta;

        const auto& image = glyph->image;
        if (image && image->getWidth() > 0 && image->getHeight() > 0 &&
            image->getPixelType() != image::PixelType::None) {
            uint64_t id = 0;
            const auto i = p.glyphIDs.find(glyph->info);
            if (i != p.glyphIDs.end()) {
                id = i->second;
            }
            gl::TextureAtlasItem item;
            bool placed = p.glyphAtlas().getItem(id, item);
            // An id can be known while its item is gone from the atlas, so a failed lookup adds
            // the image again and stores the new id over the old one.
            if (!placed) {
                id = p.glyphAtlas().addItem(image, item);
                p.glyphIDs[glyph->info] = id;
                placed = id != 0;
            }
            // A glyph the atlas cannot take only moves the pen.
            if (placed) {
                if (item.textureIndex != textureIndex) {
                    // The quads collected so far belong to the texture still bound, so they must
                    // be drawn before the next one is bound. The fresh mesh starts its vertex
                    // numbers over.
                    p.drawTextMesh(mesh);
                    mesh = geom::TriangleMesh2();
                    b = 0;
                    if (item.textureIndex < atlasTextures.size()) {
                        glBindTexture(GL_TEXTURE_2D, atlasTextures[item.textureIndex]);
                    }
                    textureIndex = item.textureIndex;
                }
                const int x0 = position.x + x + glyph->offset.x;
                const int y0 = position.y - glyph->offset.y;
                const int x1 = x0 + image->getWidth();
                const int y1 = y0 + image->getHeight();
                const float fx0 = static_cast<float>(x0);
                const float fy0 = static_cast<float>(y0);
                const float fx1 = static_cast<float>(x1);
                const float fy1 = static_cast<float>(y1);
                mesh.positions.emplace_back(fx0, fy0);
                mesh.positions.emplace_back(fx1, fy0);
                mesh.positions.emplace_back(fx1, fy1);
                mesh.positions.emplace_back(fx0, fy1);
                mesh.textureCoords.emplace_back(item.uRange.getMin(), item.vRange.getMin());
                mesh.textureCoords.emplace_back(item.uRange.getMax(), item.vRange.getMin());
                mesh.textureCoords.emplace_back(item.uRange.getMax(), item.vRange.getMax());
                mesh.textureCoords.emplace_back(item.uRange.getMin(), item.vRange.getMax());
                // Vertex numbers start at 1: the first glyph uses 1, 2, 3 and 3, 4, 1, the second
                // 5, 6, 7 and 7, 8, 5. Position and texture coordinate share a number, as both
                // lists grow by four a glyph.
                geom::Triangle2 t;
                t.vertices = {geom::Vertex2(b + 1, b + 1), geom::Vertex2(b + 2, b + 2),
                              geom::Vertex2(b + 3, b + 3)};
                mesh.triangles.push_back(t);
                t.vertices = {geom::Vertex2(b + 3, b + 3), geom::Vertex2(b + 4, b + 4),
                              geom::Vertex2(b + 1, b + 1)};
                mesh.triangles.push_back(t);
                b += 4;
            }
        }
        // The pen also moves for glyphs without pixels, such as a space; a null glyph was skipped
        // above and moves nothing.
        x += glyph->advance;
    }
    p.drawTextMesh(mesh);
}

void Render::drawTexture(unsigned int id, const math::Box2<int>& box, const image::Color4f& color) {
    auto& p = *_p;
    ++p.currentStats.textures;
    if (const auto shader = findShader(p, "texture")) {
        shader->bind();
        shader->setUniform("color", color);
        shader->setUniform("textureSampler", 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, id);
        p.drawBuffer("texture", geom::box(box, false));
    }
}

void Render::drawImage(const std::shared_ptr<image::Image>& image, const math::Box2<int>& box,
                       const image::Color4f& color, const timeline::ImageOptions& imageOptions) {
    auto& p = *_p;
    ++p.currentStats.images;
    if (!image) {
        return;
    }
    const auto& info = image->getInfo();
    std::vector<std::shared_ptr<gl::Texture>> textures;
    if (!imageOptions.cache || !p.textureCache->get(image, textures)) {
        // Images drawn once, outside the cache, get textures of their own: a spare set may
        // still be read by drawing not yet done.
        if (imageOptions.cache && gl::isSoftwareRenderer()) {
            // A software renderer's textures are the process's own memory (a 4K frame's are
            // 51 MiB), and it has drawn with them by the time the next frame comes: the set
            // the new frame pushes out of the cache is filled again, instead of a second set.
            p.makeRoom(image, static_cast<size_t>(image->getDataByteCount()));
        }
        // With a software renderer the order matters: makeRoom puts the oldest set among the
        // spares, and takeTextures can then hand out that same set at once. On other renderers
        // room is made later, in cacheTextures, so the set it drops serves a following image.
        textures = imageOptions.cache ? p.takeTextures(info, imageOptions.imageFilters)
                                      : getTextures(info, imageOptions.imageFilters);
        copyTextures(image, textures);
        if (imageOptions.cache) {
            p.cacheTextures(image, textures);
        }
    }
    setActiveTextures(info, textures, 0);

    if (const auto shader = findShader(p, "image")) {
        shader->bind();
        shader->setUniform("color", color);
        shader->setUniform("pixelType", static_cast<int>(info.pixelType));
        image::VideoLevels videoLevels = info.videoLevels;
        switch (imageOptions.videoLevels) {
            case timeline::InputVideoLevels::FullRange:
                videoLevels = image::VideoLevels::FullRange;
                break;
            case timeline::InputVideoLevels::LegalRange:
                videoLevels = image::VideoLevels::LegalRange;
                break;
            default:
                break;
        }
        shader->setUniform("videoLevels", static_cast<int>(videoLevels));
        shader->setUniform("yuvCoefficients", image::getYUVCoefficients(info.yuvCoefficients));
        shader->setUniform("imageChannels", image::getChannelCount(info.pixelType));
        shader->setUniform("sampleBits", getSampleBits(info));
        shader->setUniform("sampleScale", getSampleScale(info));
        shader->setUniform("mirrorX", info.layout.mirror.x ? 1 : 0);
        shader->setUniform("mirrorY", info.layout.mirror.y ? 1 : 0);
        const bool planar = image::isPlanarYUV(info.pixelType);
        shader->setUniform("textureSampler0", 0);
        // With one texture the other samplers point at unit 0 too, since setActiveTextures leaves
        // units 1 to 3 without a texture.
        shader->setUniform("textureSampler1", planar ? 1 : 0);
        shader->setUniform("textureSampler2", planar ? 2 : 0);
        shader->setUniform("textureSampler3", planar ? 3 : 0);

        // None overwrites the target. Straight multiplies the colour by its alpha but adds alpha
        // itself with factor one, so drawing onto a transparent buffer leaves premultiplied
        // colour: red 1 at alpha 0.5 is stored as 0.5 with alpha 0.5. Other values keep the blend
        // function set before.
        switch (imageOptions.alphaBlend) {
            case timeline::AlphaBlend::None:
                glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
                break;
            case timeline::AlphaBlend::Straight:
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
            case timeline::AlphaBlend::Premultiplied:
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            default:
                break;
        }
        p.drawBuffer("image", geom::box(box, false));
    }
}

} // namespace timeline_gl
} // namespace vl
