#pragma once

#include "engine/timeline_gl/OCIO.h"
#include "engine/timeline_gl/Render.h"

#include "engine/gl/Mesh.h"
#include "engine/gl/OffscreenBuffer.h"
#include "engine/gl/Shader.h"
#include "engine/gl/Texture.h"
#include "engine/gl/TextureAtlas.h"

#include "engine/core/FontSystem.h"

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace timeline_gl {

//! Counters of one frame.
struct Stats {
    int time = 0; //!< milliseconds from begin() to end()
    size_t rects = 0;
    size_t meshes = 0;
    size_t meshTriangles = 0;
    size_t text = 0;
    size_t textTriangles = 0;
    size_t textures = 0;
    size_t images = 0;
};

//! The frames kept for the statistics.
const size_t statsHistory = 60;

//! The texture sets the renderer keeps for reuse after the cache dropped them.
const size_t spareTextureSets = 2;

struct Render::Private {
    math::Size2<int> renderSize;
    timeline::OCIOOptions ocioOptions;
    timeline::LUTOptions lutOptions;
    timeline::RenderOptions renderOptions;
    //! Pixel type of the offscreen buffers of the video being drawn (drawVideo sets it).
    image::PixelType videoBufferType = image::PixelType::RGBA_U8;
    std::unique_ptr<OCIOData> ocioData;
    std::unique_ptr<OCIOLUTData> lutData;
    math::Box2<int> viewport;
    math::Matrix4x4<float> transform;
    bool clipRectEnabled = false;
    math::Box2<int> clipRect;

    std::map<std::string, std::shared_ptr<gl::Shader>> shaders;
    std::map<std::string, std::shared_ptr<gl::OffscreenBuffer>> buffers;
    std::shared_ptr<TextureCache> textureCache;
    //! Textures the cache dropped to make room, kept for the next image of the same layout:
    //! each frame of a movie has the layout of the one before, so playback fills the same GL
    //! textures and pixel buffers again instead of making new ones (and having their memory
    //! faulted in) for every frame. At most spareTextureSets, the latest first.
    struct SpareTextures {
        image::Info info;
        std::vector<std::shared_ptr<gl::Texture>> textures;
    };
    std::list<SpareTextures> spareTextures;
    //! Textures for an image of the layout and filters: spare ones when there are, else new.
    std::vector<std::shared_ptr<gl::Texture>> takeTextures(const image::Info&,
                                                           const timeline::ImageFilters&);
    //! Drops from the cache what an image of the byte size needs room for, least recently used
    //! first, keeping the textures as spares.
    void makeRoom(const std::shared_ptr<image::Image>&, size_t bytes);
    //! Adds the image's textures to the cache, keeping those it drops for room as spares.
    void cacheTextures(const std::shared_ptr<image::Image>&,
                       const std::vector<std::shared_ptr<gl::Texture>>&);
    //! Made with the first text drawn (glyphAtlas()): a render that draws no text, as most
    //! thumbnail, export and frame-saving renders, never allocates its 16 MiB.
    std::shared_ptr<gl::TextureAtlas> glyphTextureAtlas;
    gl::TextureAtlas& glyphAtlas();
    std::map<image::GlyphInfo, size_t> glyphIDs;
    std::map<std::string, std::shared_ptr<gl::VBO>> vbos;
    std::map<std::string, std::shared_ptr<gl::VAO>> vaos;

    std::chrono::steady_clock::time_point timer;
    Stats currentStats;
    std::list<Stats> stats;
    std::chrono::steady_clock::time_point logTimer;

    //! Fills the named vertex buffer with the mesh in the buffer's own layout and draws the
    //! whole buffer through the array of the same name; a missing buffer or array skips its
    //! step. For the fixed-size buffers made by begin().
    void drawBuffer(const std::string& name, const geom::TriangleMesh2&);

    //! Draws the mesh through the named buffer of the layout, made anew (with its array) when
    //! it is missing or holds fewer than three vertices a triangle.
    void drawGrowingBuffer(const std::string& name, gl::VBOType, const geom::TriangleMesh2&);

    //! Draws a text mesh through the "text" buffer with the "text" program already bound.
    void drawTextMesh(const geom::TriangleMesh2&);
};

//! The GL textures that hold an image of the Info: the Y, U and V planes of the planar YUV
//! types, one texture otherwise. Plane sizes come from image::getPlanes().
std::vector<std::shared_ptr<gl::Texture>> getTextures(const image::Info&,
                                                      const timeline::ImageFilters&);

//! Uploads the image's pixels into textures made by getTextures() for its Info; a texture
//! count that does not fit the pixel type uploads nothing.
void copyTextures(const std::shared_ptr<image::Image>&,
                  const std::vector<std::shared_ptr<gl::Texture>>&);

//! Binds the textures to the units from GL_TEXTURE0 + offset: Y, U, V for the planar YUV
//! types, the one texture otherwise (with no texture on the next two units). Leaves unit
//! offset + 2 active; a texture count that does not fit binds nothing.
void setActiveTextures(const image::Info&, const std::vector<std::shared_ptr<gl::Texture>>&,
                       size_t offset);

} // namespace timeline_gl
} // namespace vl
