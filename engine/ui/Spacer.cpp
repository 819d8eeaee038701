/*
 * Produces a size hint that keeps a gap open in a layout. The pixel size is cached: setSizeRole()
 * only marks it stale and flags a size update, and the next sizeHintEvent() looks it up in the
 * style.
 */
#include "engine/ui/Spacer.h"

namespace vl {
namespace ui {

struct Spacer::Private {
    Orientation orientation = Orientation::Horizontal;
    SizeRole sizeRole = SizeRole::Spacing;
    bool sizeInit = true;
    int size = 0;
};

void Spacer::_init(Orientation orientation, const std::shared_ptr<system::Context>& context,
                   const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::Spacer", context, parent);
    _p->orientation = orientation;
}

Spacer::Spacer()
    : _p(new Private) {}

Spacer::~Spacer() {}

std::shared_ptr<Spacer> Spacer::create(Orientation orientation,
                                       const std::shared_ptr<system::Context>& context,
                                       const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<Spacer>(new Spacer);
    out->_init(orientation, context, parent);
    return out;
}

void Spacer::setSizeRole(SizeRole value) {
    if (value == _p->sizeRole) {
        return;
    }
    _p->sizeRole = value;
    // The display scale may be unchanged at the next size hint, so this flag is what forces the
    // new role to be looked up.
    _p->sizeInit = true;
    _updates |= static_cast<int>(Update::Size);
}

void Spacer::sizeHintEvent(const SizeHintEvent& event) {
    // Copied before the base call so that the comparison below can tell whether that call changed
    // the scale.
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeInit) && event.style) {
        p.size = event.style->getSizeRole(p.sizeRole, _displayScale);
    }
    p.sizeInit = false;
    // With the default Spacing of 10 and a scale of 1.5 the size is 15, which gives 15 by 0 when
    // horizontal and 0 by 15 otherwise.
    _sizeHint = Orientation::Horizontal == p.orientation ? math::Size2i(p.size, 0)
                                                         : math::Size2i(0, p.size);
}

} // namespace ui
} // namespace vl
