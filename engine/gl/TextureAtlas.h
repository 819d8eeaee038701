#pragma once

#include "engine/gl/ImageFilter.h"

#include "engine/core/Image.h"
#include "engine/core/Range.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vl {
namespace gl {

//! Where an image lies in the atlas.
struct TextureAtlasItem {
    int width = 0;  //!< the region's width: the image's width plus the border on each side
    int height = 0; //!< the region's height
    uint8_t textureIndex = 0;
    math::Range<float> uRange; //!< the image's own pixels in texture coordinates
    math::Range<float> vRange;
};

//! Packs small images into a fixed set of square textures. When no space is left it reuses
//! the smallest region that can take the image, the one used longest ago among equal sizes.
//! At most 255 textures and a border of at most 255 pixels.
class TextureAtlas : public std::enable_shared_from_this<TextureAtlas> {
protected:
    TextureAtlas();
    void _init(std::size_t textureCount, int textureSize, image::PixelType, ImageFilter,
               int border);

public:
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    static std::shared_ptr<TextureAtlas> create(std::size_t textureCount, int textureSize,
                                                image::PixelType, ImageFilter, int border = 0);

    std::size_t getTextureCount() const;
    int getTextureSize() const;
    image::PixelType getTextureType() const;

    //! The GL names of the textures in index order.
    std::vector<unsigned> getTextures() const;

    //! Places the image and returns its id, or 0 (the item untouched) when it cannot be
    //! placed.
    uint64_t addItem(const std::shared_ptr<image::Image>&, TextureAtlasItem&);

    //! Fills the item of an id still in the atlas and marks it as just used.
    bool getItem(uint64_t id, TextureAtlasItem&);

    //! The share of the texture area covered by stored items, 0 to 100.
    float getPercentageUsed() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace gl
} // namespace vl
