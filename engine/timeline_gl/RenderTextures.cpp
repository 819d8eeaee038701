/*
 * Makes, fills, binds and recycles the GL textures that hold an image: one per plane for planar
 * YUV, a single one otherwise. takeTextures hands out a spare set of the same storage before it
 * turns to getTextures for a new one, copyTextures uploads the pixels and setActiveTextures binds
 * the set to four texture units. Spare sets come from makeRoom, which takes the oldest entries out
 * of the cache, and cacheTextures trims the spares before it adds the new entry.
 */
#include "engine/timeline_gl/RenderPrivate.h"

#include "engine/gl/GL.h"

namespace vl {
namespace timeline_gl {

namespace {

bool isYUV16(image::PixelType value) {
    return image::PixelType::YUV_420P_U16 == value || image::PixelType::YUV_422P_U16 == value ||
           image::PixelType::YUV_444P_U16 == value || image::PixelType::YUVA_444P_U16 == value;
}

//! The one-channel Info of a plane of a planar YUV image.
image::Info getPlaneInfo(const image::Info& info, size_t index, const image::Plane& plane) {
    // Chroma planes of the subsampled types get a pixel aspect of 1; luma, 4:4:4 chroma and alpha
    // have the image's full size and keep its aspect.
    const bool full = 0 == index || image::PixelType::YUV_444P_U8 == info.pixelType ||
                      image::PixelType::YUV_444P_U16 == info.pixelType ||
                      image::PixelType::YUVA_444P_U16 == info.pixelType;
    image::Info out;
    out.size.w = plane.size.w;
    out.size.h = plane.size.h;
    out.size.pixelAspectRatio = full ? info.size.pixelAspectRatio : 1.F;
    out.pixelType = isYUV16(info.pixelType) ? image::PixelType::L_U16 : image::PixelType::L_U8;
    out.videoLevels = image::VideoLevels::FullRange;
    out.yuvCoefficients = image::YUVCoefficients::REC709;
    out.layout.mirror = image::Mirror();
    out.layout.alignment = 1;
    out.layout.endian = memory::Endian::LSB;
    return out;
}

//! Whether textures made for one image's Info hold another's pixels as they are: the same
//! size, pixel type and memory layout.
bool sameStorage(const image::Info& a, const image::Info& b) {
    // Mirroring, levels, coefficients and sample bits are left out because drawImage sets them as
    // uniforms for the image being drawn, so a reused texture needs no change for them.
    return a.size.w == b.size.w && a.size.h == b.size.h && a.pixelType == b.pixelType &&
           a.layout.alignment == b.layout.alignment && a.layout.endian == b.layout.endian;
}

} // namespace

std::vector<std::shared_ptr<gl::Texture>>
Render::Private::takeTextures(const image::Info& info, const timeline::ImageFilters& filters) {
    for (auto i = spareTextures.begin(); i != spareTextures.end(); ++i) {
        if (sameStorage(i->info, info)) {
            // The textures are moved out before erase destroys the entry, and the loop ends here,
            // so the erased iterator is not used again.
            std::vector<std::shared_ptr<gl::Texture>> out = std::move(i->textures);
            spareTextures.erase(i);
            // The filters are the image's, as a new texture would have them.
            for (const auto& texture : out) {
                texture->bind();
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                static_cast<GLint>(gl::getTextureFilter(filters.minify)));
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                                static_cast<GLint>(gl::getTextureFilter(filters.magnify)));
            }
            return out;
        }
    }
    return getTextures(info, filters);
}

void Render::Private::makeRoom(const std::shared_ptr<image::Image>& image, size_t bytes) {
    // The way the cache would, least recently used first, keeping what goes.
    std::shared_ptr<image::Image> oldImage;
    std::vector<std::shared_ptr<gl::Texture>> oldTextures;
    // With a limit of 1000 and 950 in use, 100 more bytes make 1050, so the oldest entry goes and
    // the sum is tried again. An image larger than the whole limit empties the cache, and
    // takeOldest then ends the loop by returning false.
    while (textureCache->getSize() + bytes > textureCache->getMax() &&
           textureCache->takeOldest(oldImage, oldTextures)) {
        // The spare list may pass its limit here; cacheTextures cuts it back. An entry of the same
        // image is dropped, not kept as a spare.
        if (oldImage && !oldTextures.empty() && oldImage != image) {
            spareTextures.push_front({oldImage->getInfo(), oldTextures});
        }
    }
}

void Render::Private::cacheTextures(const std::shared_ptr<image::Image>& image,
                                    const std::vector<std::shared_ptr<gl::Texture>>& textures) {
    const size_t bytes = image->getDataByteCount();
    // Room is made before add, so that sets leaving the cache become spares instead of being
    // dropped inside it.
    makeRoom(image, bytes);
    while (spareTextures.size() > spareTextureSets) {
        spareTextures.pop_back();
    }
    textureCache->add(image, textures, bytes);
}

std::vector<std::shared_ptr<gl::Texture>> getTextures(const image::Info& info,
                                                      const timeline::ImageFilters& filters) {
    std::vector<std::shared_ptr<gl::Texture>> out;
    gl::TextureOptions options;
    options.filters = filters;
    options.pbo = (info.size.w > 1023 || info.size.h > 1023) && !gl::isSoftwareRenderer();
    if (image::isPlanarYUV(info.pixelType)) {
        const auto planes = image::getPlanes(info);
        for (size_t i = 0; i < planes.size(); ++i) {
            out.push_back(gl::Texture::create(getPlaneInfo(info, i, planes[i]), options));
        }
    } else {
        out.push_back(gl::Texture::create(info, options));
    }
    return out;
}

void copyTextures(const std::shared_ptr<image::Image>& image,
                  const std::vector<std::shared_ptr<gl::Texture>>& textures) {
    if (!image) {
        return;
    }
    const auto& info = image->getInfo();
    if (image::isPlanarYUV(info.pixelType)) {
        const auto planes = image::getPlanes(info);
        if (textures.size() == planes.size()) {
            const uint8_t* data = image->getData();
            for (size_t i = 0; i < planes.size(); ++i) {
                // The samples keep the image's byte order; the texture swaps them if need be.
                image::Info planeInfo = textures[i]->getInfo();
                planeInfo.layout.endian = info.layout.endian;
                // A plane that differs in size from its texture or would reach past the end of the
                // image's data is skipped, and the others are still uploaded.
                if (planeInfo.size.w == planes[i].size.w && planeInfo.size.h == planes[i].size.h &&
                    planes[i].offset + planes[i].byteCount <= image->getDataByteCount()) {
                    textures[i]->copy(data + planes[i].offset, planeInfo);
                }
            }
        }
    } else if (1 == textures.size()) {
        textures[0]->copy(image);
    }
}

void setActiveTextures(const image::Info& info,
                       const std::vector<std::shared_ptr<gl::Texture>>& textures, size_t offset) {
    const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(offset);
    // Four units: the planes of YUV and its alpha, or one texture of all the channels.
    if (image::isPlanarYUV(info.pixelType) && (3 == textures.size() || 4 == textures.size())) {
        for (size_t i = 0; i < 4; ++i) {
            glActiveTexture(unit + static_cast<GLenum>(i));
            if (i < textures.size()) {
                textures[i]->bind();
            } else {
                // Unused units are cleared so that no plane of an earlier image is left there. The
                // loop ends with unit offset + 3 active, so later code must choose its unit before
                // it binds.
                glBindTexture(GL_TEXTURE_2D, 0);
            }
        }
    } else if (1 == textures.size()) {
        glActiveTexture(unit);
        textures[0]->bind();
        for (GLenum i = 1; i < 4; ++i) {
            glActiveTexture(unit + i);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
    }
}

} // namespace timeline_gl
} // namespace vl
