#pragma once

#include "engine/ui/Event.h"
#include "engine/ui/Style.h"

#include "engine/core/FontSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace ui {

//! The measured text of a button: font, metrics and size, fetched in the size pass only when
//! the display scale, the text or the font role changed, and the glyphs, fetched by the first
//! draw that needs them and dropped when the button is clipped. Also the style sizes every
//! button with a text uses, fetched with the text's sizes.
struct ButtonText {
    bool sizeInit = true;
    bool textInit = true;
    image::FontInfo fontInfo;
    image::FontMetrics fontMetrics;
    math::Size2i size;
    std::vector<std::shared_ptr<image::Glyph>> glyphs;
    int marginInside = 0;
    int spacing = 0;
    int border = 0;

    //! What the last size pass fetched.
    struct Pass {
        //! The style sizes: a button fetches its own sizes then too.
        bool sizes = false;
        //! The text was to be measured.
        bool measure = false;
    };
    Pass pass;

    //! Fetches the style sizes and measures the text when needed and clears both flags.
    void update(bool scaleChanged, const std::string& text, FontRole role, float displayScale,
                const SizeHintEvent& event) {
        Pass& out = pass;
        out.sizes = (scaleChanged || sizeInit) && event.style;
        out.measure = scaleChanged || textInit || sizeInit;
        if (out.sizes) {
            marginInside = event.style->getSizeRole(SizeRole::MarginInside, displayScale);
            spacing = event.style->getSizeRole(SizeRole::SpacingSmall, displayScale);
            border = event.style->getSizeRole(SizeRole::Border, displayScale);
        }
        if (out.measure && event.style && event.fontSystem) {
            fontInfo = event.style->getFontRole(role, displayScale);
            fontMetrics = event.fontSystem->getMetrics(fontInfo);
            size = event.fontSystem->getSize(text, fontInfo, 0);
            glyphs.clear();
        }
        sizeInit = false;
        textInit = false;
    }

    //! Fills the glyph cache when it is empty.
    void fetchGlyphs(const std::string& text, const DrawEvent& event) {
        if (!text.empty() && glyphs.empty() && event.fontSystem) {
            glyphs = event.fontSystem->getGlyphs(text, fontInfo);
        }
    }
};

} // namespace ui
} // namespace vl
