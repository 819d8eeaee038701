#include "engine/ui/Label.h"

#include "engine/timeline/IRender.h"

#include "engine/core/FontSystem.h"
#include "engine/core/String.h"

namespace vl {
namespace ui {

struct Label::Private {
    std::string text;
    std::vector<std::string> lines;
    ColorRole textRole = ColorRole::Text;
    SizeRole marginRole = SizeRole::None;
    FontRole fontRole = FontRole::Label;

    bool sizeChanged = true;
    int margin = 0;
    bool textChanged = true;
    image::FontInfo fontInfo;
    image::FontMetrics fontMetrics;
    math::Size2i textSize;
    std::vector<std::vector<std::shared_ptr<image::Glyph>>> glyphs;
};

void Label::_init(const std::shared_ptr<system::Context>& context,
                  const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::Label", context, parent);
    _hAlign = HAlign::Left;
}

Label::Label()
    : _p(new Private) {}

Label::~Label() {}

std::shared_ptr<Label> Label::create(const std::shared_ptr<system::Context>& context,
                                     const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<Label>(new Label);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<Label> Label::create(const std::string& text,
                                     const std::shared_ptr<system::Context>& context,
                                     const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setText(text);
    return out;
}

const std::string& Label::getText() const {
    return _p->text;
}

void Label::setText(const std::string& value) {
    auto& p = *_p;
    if (value == p.text) {
        return;
    }
    p.text = value;
    p.textChanged = true;
    p.glyphs.clear();
    p.lines = string::split(p.text, {'\n', '\r'}, string::SplitOptions::KeepEmpty);
    _setSizeUpdate();
}

void Label::setTextRole(ColorRole value) {
    if (value == _p->textRole) {
        return;
    }
    _p->textRole = value;
    _setDrawUpdate();
}

void Label::setMarginRole(SizeRole value) {
    if (value == _p->marginRole) {
        return;
    }
    _p->marginRole = value;
    _p->sizeChanged = true;
    _setSizeUpdate();
}

void Label::setFontRole(FontRole value) {
    if (value == _p->fontRole) {
        return;
    }
    _p->fontRole = value;
    _p->textChanged = true;
    _p->glyphs.clear();
    _setSizeUpdate();
}

void Label::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if ((scaleChanged || p.sizeChanged) && event.style) {
        p.margin = event.style->getSizeRole(p.marginRole, _displayScale);
    }
    if ((scaleChanged || p.sizeChanged || p.textChanged) && event.style && event.fontSystem) {
        p.fontInfo = event.style->getFontRole(p.fontRole, _displayScale);
        p.fontMetrics = event.fontSystem->getMetrics(p.fontInfo);
        p.textSize = event.fontSystem->getSize(p.text, p.fontInfo, 0);
        p.glyphs.clear();
    }
    p.sizeChanged = false;
    p.textChanged = false;
    _sizeHint = math::Size2i(p.textSize.w + p.margin * 2, p.textSize.h + p.margin * 2);
}

void Label::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IWidget::clipEvent(clipRect, clipped);
    if (clipped) {
        _p->glyphs.clear();
    }
}

void Label::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IWidget::drawEvent(drawRect, event);
    auto& p = *_p;
    const math::Box2<int> box =
        align(_geometry, _sizeHint, Stretch::Fixed, Stretch::Fixed, _hAlign, _vAlign);
    const int x = box.min.x + p.margin;
    int y = box.min.y + p.margin;
    if (!p.text.empty() && p.glyphs.empty() && event.fontSystem) {
        for (const auto& line : p.lines) {
            p.glyphs.push_back(event.fontSystem->getGlyphs(line, p.fontInfo));
        }
    }
    if (!event.render || !event.style) {
        return;
    }
    const image::Color4f color = event.style->getColorRole(p.textRole);
    for (const auto& glyphs : p.glyphs) {
        event.render->drawText(glyphs, math::Vector2i(x, y + p.fontMetrics.ascender), color);
        y += p.fontMetrics.lineHeight;
    }
}

} // namespace ui
} // namespace vl
