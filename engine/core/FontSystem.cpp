/*
 * Renders glyphs and measures wrapped text with FreeType, from fonts held in memory. Text arrives
 * as UTF-8, is converted to code points, and each code point goes through Private::getGlyph(),
 * which answers from the cache or renders and stores the glyph. A face has one current pixel size
 * and one glyph slot, shared by all callers, so the size is set again before metrics are read or a
 * glyph is loaded. The private helpers throw on FreeType errors, and the public text methods catch
 * and log them. _init() must run before use, as it opens the library and the carried faces.
 */
#include "engine/core/FontSystem.h"

#include "engine/core/Image.h"
#include "engine/core/LRUCache.h"
#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <codecvt>
#include <cstring>
#include <locale>
#include <map>
#include <stdexcept>

namespace vl::embed {
extern const unsigned char NotoSans_Regular_ttf[];
extern const std::size_t NotoSans_Regular_ttf_size;
extern const unsigned char NotoSans_Bold_ttf[];
extern const std::size_t NotoSans_Bold_ttf_size;
extern const unsigned char NotoMono_Regular_ttf[];
extern const std::size_t NotoMono_Regular_ttf_size;
extern const unsigned char Roboto_Regular_ttf[];
extern const std::size_t Roboto_Regular_ttf_size;
} // namespace vl::embed

namespace vl::image {

namespace {

struct CarriedFont {
    const char* name;
    const unsigned char* data;
    size_t size;
};

// The order in which the carried fonts are opened.
const CarriedFont carriedFonts[] = {
    {"NotoSans-Regular", embed::NotoSans_Regular_ttf, embed::NotoSans_Regular_ttf_size},
    {"NotoSans-Bold", embed::NotoSans_Bold_ttf, embed::NotoSans_Bold_ttf_size},
    {"NotoMono-Regular", embed::NotoMono_Regular_ttf, embed::NotoMono_Regular_ttf_size},
    {"Roboto-Regular", embed::Roboto_Regular_ttf, embed::Roboto_Regular_ttf_size},
};

const size_t glyphCacheMax = 10000;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using Utf32Converter = std::wstring_convert<std::codecvt_utf8<char32_t, 0x10FFFF>, char32_t>;
#pragma GCC diagnostic pop

} // namespace

FontInfo::FontInfo(const std::string& family, int size)
    : family(family)
    , size(size) {}

bool FontInfo::operator==(const FontInfo& other) const {
    return family == other.family && size == other.size;
}

bool FontInfo::operator!=(const FontInfo& other) const {
    return !(*this == other);
}

// Orders by family first and by size only within one family, so "A" at 20 pixels comes before "B"
// at 10. It agrees with operator==: two values of which neither is less are equal.
bool FontInfo::operator<(const FontInfo& other) const {
    if (family != other.family) {
        return family < other.family;
    }
    return size < other.size;
}

GlyphInfo::GlyphInfo(uint32_t code, const FontInfo& fontInfo)
    : code(code)
    , fontInfo(fontInfo) {}

bool GlyphInfo::operator==(const GlyphInfo& other) const {
    return code == other.code && fontInfo == other.fontInfo;
}

bool GlyphInfo::operator!=(const GlyphInfo& other) const {
    return !(*this == other);
}

bool GlyphInfo::operator<(const GlyphInfo& other) const {
    if (code != other.code) {
        return code < other.code;
    }
    return fontInfo < other.fontInfo;
}

// Compares names exactly, including case, and searches just the carried table; fonts opened
// through addFont() are not found here.
std::vector<uint8_t> getFontData(const std::string& name) {
    for (const auto& font : carriedFonts) {
        if (name == font.name) {
            return std::vector<uint8_t>(font.data, font.data + font.size);
        }
    }
    return {};
}

struct FontSystem::Private {
    // Owns the bytes of fonts opened through addFont(). An entry must outlive its face, since
    // FreeType keeps reading from it. The carried fonts have no entry, because their data is
    // static.
    std::map<std::string, std::vector<uint8_t>> fontData;
    // Null until FreeType is initialized, and null again if that fails; addFont() and the
    // destructor test it.
    FT_Library ftLibrary = nullptr;
    std::map<std::string, FT_Face> faces;
    Utf32Converter utf32;
    memory::LRUCache<GlyphInfo, std::shared_ptr<Glyph>> glyphCache;

    // Gives null for a family that was never opened, so callers must test the result before using
    // the face.
    FT_Face findFace(const std::string& family) const {
        const auto i = faces.find(family);
        return i != faces.end() ? i->second : nullptr;
    }

    std::shared_ptr<Glyph> getGlyph(uint32_t code, const FontInfo&);
    void measure(const std::u32string& codePoints, const FontInfo&, int maxLineWidth,
                 math::Size2i& size, std::vector<math::Box2<int>>* boxes);
};

FontSystem::FontSystem()
    : _p(new Private) {}

FontSystem::~FontSystem() {
    if (_p->ftLibrary) {
        // The faces belong to the library and must be closed before it. Their font bytes are still
        // alive here, because _p is destroyed only after this body ends.
        for (const auto& face : _p->faces) {
            FT_Done_Face(face.second);
        }
        FT_Done_FreeType(_p->ftLibrary);
    }
}

void FontSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::image::FontSystem", context);
    _p->glyphCache.setMax(glyphCacheMax);
    try {
        if (FT_Init_FreeType(&_p->ftLibrary)) {
            // Keeps the destructor from closing a library that was never opened.
            _p->ftLibrary = nullptr;
            throw std::runtime_error("FreeType cannot be initialized");
        }
        for (const auto& font : carriedFonts) {
            FT_Face face = nullptr;
            if (FT_New_Memory_Face(_p->ftLibrary, font.data, static_cast<FT_Long>(font.size), 0,
                                   &face)) {
                // Ends the loop at the first font that fails. The faces opened before it stay
                // usable, and the error is logged below instead of reaching the caller of
                // create().
                throw std::runtime_error("Cannot create font");
            }
            _p->faces[font.name] = face;
        }
    } catch (const std::exception& e) {
        _log(e.what(), log::Type::Error);
    }
}

std::shared_ptr<FontSystem> FontSystem::create(const std::shared_ptr<system::Context>& context) {
    // The constructor is protected, so std::make_shared could not call it; this member can.
    auto out = std::shared_ptr<FontSystem>(new FontSystem);
    out->_init(context);
    return out;
}

void FontSystem::addFont(const std::string& name, const uint8_t* data, size_t size) {
    // Open the new face from its own copy first: FreeType reads the bytes for as long as the
    // face lives, so the old bytes and face are released only once the new face exists.
    std::vector<uint8_t> bytes(data, data + size);
    FT_Face face = nullptr;
    if (!_p->ftLibrary || FT_New_Memory_Face(_p->ftLibrary, bytes.data(),
                                             static_cast<FT_Long>(bytes.size()), 0, &face)) {
        _log("Cannot create font", log::Type::Error);
        return;
    }
    const auto i = _p->faces.find(name);
    if (i != _p->faces.end()) {
        // The old face is closed while its bytes still exist; the assignment to fontData below
        // then releases them.
        FT_Done_Face(i->second);
    }
    _p->faces[name] = face;
    // Moving the vector hands over its buffer without relocating it, so the pointer given to
    // FreeType stays valid. A copy would leave the face reading freed memory.
    _p->fontData[name] = std::move(bytes);
}

FontMetrics FontSystem::getMetrics(const FontInfo& info) {
    FontMetrics out;
    FT_Face face = _p->findFace(info.family);
    if (!face) {
        return out;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(info.size))) {
        _log("Cannot set pixel sizes", log::Type::Error);
    }
    // FreeType gives these measures in 1/64 pixel: 1216 / 64 = 19. The division truncates toward
    // zero, so a descender of -250 becomes -3.
    out.ascender = static_cast<int>(face->size->metrics.ascender / 64);
    out.descender = static_cast<int>(face->size->metrics.descender / 64);
    out.lineHeight = static_cast<int>(face->size->metrics.height / 64);
    return out;
}

math::Size2i FontSystem::getSize(const std::string& text, const FontInfo& info, int maxLineWidth) {
    math::Size2i out;
    try {
        // from_bytes throws on malformed UTF-8, which is logged below and leaves the size as it
        // was constructed.
        const std::u32string codePoints = _p->utf32.from_bytes(text);
        _p->measure(codePoints, info, maxLineWidth, out, nullptr);
    } catch (const std::exception& e) {
        _log(e.what(), log::Type::Error);
    }
    return out;
}

std::vector<math::Box2<int>> FontSystem::getBox(const std::string& text, const FontInfo& info,
                                                int maxLineWidth) {
    std::vector<math::Box2<int>> out;
    try {
        const std::u32string codePoints = _p->utf32.from_bytes(text);
        math::Size2i size;
        _p->measure(codePoints, info, maxLineWidth, size, &out);
    } catch (const std::exception& e) {
        _log(e.what(), log::Type::Error);
    }
    return out;
}

std::vector<std::shared_ptr<Glyph>> FontSystem::getGlyphs(const std::string& text,
                                                          const FontInfo& info) {
    std::vector<std::shared_ptr<Glyph>> out;
    try {
        const std::u32string codePoints = _p->utf32.from_bytes(text);
        for (const char32_t c : codePoints) {
            // A missing glyph is pushed as a null pointer, which keeps the result aligned with the
            // code points. If rendering throws, the glyphs collected so far are still returned.
            out.push_back(_p->getGlyph(c, info));
        }
    } catch (const std::exception& e) {
        _log(e.what(), log::Type::Error);
    }
    return out;
}

size_t FontSystem::getGlyphCacheSize() const {
    return _p->glyphCache.getSize();
}

float FontSystem::getGlyphCachePercentage() const {
    return _p->glyphCache.getPercentage();
}

// Gives null when the family is unknown or the font lacks the code point. Neither case is cached,
// so a font added later under that family name is found by the next call.
std::shared_ptr<Glyph> FontSystem::Private::getGlyph(uint32_t code, const FontInfo& info) {
    const GlyphInfo key(code, info);
    std::shared_ptr<Glyph> out;
    if (glyphCache.get(key, out)) {
        return out;
    }
    FT_Face face = findFace(info.family);
    if (!face) {
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(info.size))) {
        throw std::runtime_error("Cannot set pixel sizes");
    }
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is FreeType's mark for a character the font does not map; returning here avoids
    // drawing the font's replacement box.
    if (0 == index) {
        return nullptr;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_FORCE_AUTOHINT)) {
        throw std::runtime_error("Cannot load glyph");
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        throw std::runtime_error("Cannot render glyph");
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out = std::make_shared<Glyph>();
    out->info = key;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    out->image = Image::create(width, rows, PixelType::L_U8);
    uint8_t* data = out->image->getData();
    for (int y = 0; y < rows; ++y) {
        // Rows are copied one by one because the pitch, the byte distance between FreeType rows,
        // may differ from the width. The copy is needed at all because the next glyph loaded into
        // this face reuses the slot's bitmap.
        std::memcpy(data + static_cast<size_t>(y) * width,
                    bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch, width);
    }
    out->offset = math::Vector2i(slot->bitmap_left, slot->bitmap_top);
    out->advance = static_cast<int>(slot->advance.x / 64);
    out->lsbDelta = static_cast<int32_t>(slot->lsb_delta);
    out->rsbDelta = static_cast<int32_t>(slot->rsb_delta);
    glyphCache.add(key, out, 1);
    return out;
}

// Walks the text once with a pen at x and the bottom of the current line at y, going back to the
// last blank when a word does not fit. An unknown family leaves the size untouched.
void FontSystem::Private::measure(const std::u32string& codePoints, const FontInfo& info,
                                  int maxLineWidth, math::Size2i& size,
                                  std::vector<math::Box2<int>>* boxes) {
    FT_Face face = findFace(info.family);
    if (!face) {
        return;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(info.size))) {
        throw std::runtime_error("Cannot set pixel sizes");
    }
    const int h = static_cast<int>(face->size->metrics.height / 64);
    int x = 0;
    // Starts one line down, so empty text still measures one line high.
    int y = h;
    int32_t carry = 0;
    bool haveBreak = false;
    int breakX = 0;
    size_t breakIndex = 0;
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        const auto glyph = getGlyph(c, info);
        if (boxes) {
            if (glyph) {
                boxes->push_back(math::Box2<int>(math::Vector2i(x, y - h),
                                                 math::Vector2i(x + glyph->advance - 1, y - 1)));
            } else {
                boxes->push_back(math::Box2<int>());
            }
        }
        int a = 0;
        if (glyph) {
            // The deltas are hinting shifts in 1/64 pixel, so about half a pixel of combined shift
            // moves the pen by one. A carry of 20 and an lsbDelta of -20 give 40, above 32, and
            // the advance shrinks by 1.
            const int32_t d = carry - glyph->lsbDelta;
            a = glyph->advance;
            if (d > 32) {
                a -= 1;
            } else if (d < -31) {
                a += 1;
            }
            carry = glyph->rsbDelta;
        } else {
            carry = 0;
        }
        if (U'\n' == c || U'\r' == c) {
            size.w = std::max(size.w, x);
            carry = 0;
            y += h;
            x = 0;
            haveBreak = false;
            continue;
        }
        const bool blank = U'\t' == c || U' ' == c;
        if (maxLineWidth > 0 && x > 0) {
            // A blank that starts inside the limit is accepted even if it ends beyond it, and its
            // position becomes the place to break.
            if (blank && x < maxLineWidth) {
                if (i != 0) {
                    haveBreak = true;
                    breakX = x;
                    breakIndex = i;
                }
                x += a;
            } else if (!blank && x + a < maxLineWidth) {
                x += a;
            } else {
                y += h;
                carry = 0;
                // With a limit of 50 and advances of 10, "ab cd" reaches x = 40 after "c", and "d"
                // fails as 50 < 50 is false. The line is recorded as 20 wide, up to the blank, and
                // the loop resumes at "c" with x = 0. The blank belongs to neither line's width.
                if (haveBreak) {
                    size.w = std::max(size.w, breakX);
                    x = 0;
                    // Each break is used once. Without this, a word wider than the limit would
                    // return to the same blank forever; now it is split between characters.
                    haveBreak = false;
                    i = breakIndex;
                } else {
                    // With no blank to go back to, the line ends before this character, which
                    // opens the next one.
                    size.w = std::max(size.w, x);
                    x = a;
                }
            }
        } else {
            if (blank && i != 0) {
                haveBreak = true;
                breakX = x;
                breakIndex = i;
            }
            x += a;
        }
    }
    // The last line has no break after it, so its width is counted here.
    size.w = std::max(size.w, x);
    size.h = y;
}

} // namespace vl::image
