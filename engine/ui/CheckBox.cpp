/*
 * Lays out and paints a checkable button as a small square followed by its text. The size pass has
 * to come before drawing: it refreshes the text measurements through _sizeHintText and derives the
 * side of the square from them, and drawEvent places everything from those stored numbers. Objects
 * are made through create, which runs _init once a shared pointer owns them.
 */
#include "engine/ui/CheckBox.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

namespace vl {
namespace ui {

struct CheckBox::Private {
    int checkBox = 0;
};

void CheckBox::_init(const std::shared_ptr<system::Context>& context,
                     const std::shared_ptr<IWidget>& parent) {
    IButton::_init("vl::ui::CheckBox", context, parent);
    setAcceptsKeyFocus(true);
    setCheckable(true);
    _buttonRole = ColorRole::None;
}

CheckBox::CheckBox()
    : _p(new Private) {}

// Defined here because the unique pointer needs the complete Private to delete it.
CheckBox::~CheckBox() {}

std::shared_ptr<CheckBox> CheckBox::create(const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<CheckBox>(new CheckBox);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<CheckBox> CheckBox::create(const std::string& text,
                                           const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setText(text);
    return out;
}

void CheckBox::sizeHintEvent(const SizeHintEvent& event) {
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const ButtonText& t = _sizeHintText(event);
    // The side follows the font, so it changes only when the text was measured again; a line
    // height of 20 gives 16, with any fraction cut off.
    if (t.pass.measure) {
        p.checkBox = static_cast<int>(t.fontMetrics.lineHeight * .8F);
    }
    // With a square of 16, spacing 4, text 50 wide, margin 4 and border 1, the width is 16 + 4 +
    // 50 + 16 + 4 = 90.
    _sizeHint = math::Size2i(p.checkBox + t.spacing + t.size.w + t.marginInside * 4 + t.border * 4,
                             t.fontMetrics.lineHeight + t.marginInside * 2 + t.border * 4);
}

void CheckBox::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IButton::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    const ButtonText& t = _buttonText();
    const math::Box2<int>& g = _geometry;
    const int b = t.border;
    _drawKeyFocus(g, event);
    const math::Box2<int> g2 = g.grow(-b * 2);
    _drawFace(g2, event, false);

    const int k = _p->checkBox;
    const int x0 = g2.min.x + t.marginInside;
    const int y0 = g2.min.y + t.marginInside;
    const int y1 = g2.max.y - t.marginInside;
    const int yc = y0 + (y1 - y0 + 1) / 2;
    const math::Box2<int> square(x0, yc - k / 2, k, k);
    event.render->drawMesh(border(square, b), math::Vector2i(),
                           event.style->getColorRole(ColorRole::Border));
    // Shrunk by the border width so that the fill leaves the frame drawn above visible.
    event.render->drawRect(square.grow(-b), event.style->getColorRole(_checked ? ColorRole::Checked
                                                                               : ColorRole::Base));
    _drawText(x0 + k + t.spacing + t.marginInside, yc, _getTextColor(event), event);
}

} // namespace ui
} // namespace vl
