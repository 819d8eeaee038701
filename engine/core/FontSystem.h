#pragma once

#include "engine/core/Box.h"
#include "engine/core/ISystem.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::image {

class Image;

//! A font request: the name a font was opened under and its size in pixels.
struct FontInfo {
    FontInfo() = default;
    FontInfo(const std::string& family, int size);

    std::string family = "NotoSans-Regular";
    int size = 12;

    bool operator==(const FontInfo&) const;
    bool operator!=(const FontInfo&) const;
    bool operator<(const FontInfo&) const;
};

//! The vertical measures of a font at a size, in pixels.
struct FontMetrics {
    int ascender = 0;
    int descender = 0;
    int lineHeight = 0;
};

//! The key of one rendered glyph.
struct GlyphInfo {
    GlyphInfo() = default;
    GlyphInfo(uint32_t code, const FontInfo&);

    uint32_t code = 0;
    FontInfo fontInfo;

    bool operator==(const GlyphInfo&) const;
    bool operator!=(const GlyphInfo&) const;
    bool operator<(const GlyphInfo&) const;
};

//! One rendered glyph: an 8-bit coverage image with its placement.
struct Glyph {
    GlyphInfo info;
    std::shared_ptr<Image> image;
    math::Vector2i offset;
    int advance = 0;
    int32_t lsbDelta = 0;
    int32_t rsbDelta = 0;
};

//! A copy of one of the fonts the engine carries ("NotoSans-Regular", "NotoSans-Bold",
//! "NotoMono-Regular", "Roboto-Regular"); empty for any other name.
std::vector<uint8_t> getFontData(const std::string& name);

//! Text measuring and glyph rendering with FreeType. Used on one thread only.
class FontSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);
    FontSystem();

public:
    ~FontSystem() override;

    //! Always makes a new system; the caller registers it.
    static std::shared_ptr<FontSystem> create(const std::shared_ptr<system::Context>&);

    //! Opens a font from memory under the given name. A font already open under that name is
    //! replaced only when the new one opens.
    void addFont(const std::string& name, const uint8_t* data, size_t size);

    FontMetrics getMetrics(const FontInfo&);

    //! The size of the laid-out UTF-8 text; a maximum line width of 0 or less wraps nothing.
    math::Size2i getSize(const std::string& text, const FontInfo&, int maxLineWidth = 0);

    //! One box per character, in text order.
    std::vector<math::Box2<int>> getBox(const std::string& text, const FontInfo&,
                                        int maxLineWidth = 0);

    //! One glyph per code point; an entry is empty when the font lacks the code point.
    std::vector<std::shared_ptr<Glyph>> getGlyphs(const std::string& text, const FontInfo&);

    size_t getGlyphCacheSize() const;
    float getGlyphCachePercentage() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::image
