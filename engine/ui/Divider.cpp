/*
 * Builds a bar whose size hint is a square of the style's border size and whose stretch, set once
 * at creation, lengthens it along one axis.
 */
#include "engine/ui/Divider.h"

namespace vl {
namespace ui {

struct Divider::Private {
    bool sizeInit = true;
    int size = 0;
};

void Divider::_init(Orientation orientation, const std::shared_ptr<system::Context>& context,
                    const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::Divider", context, parent);
    setBackgroundRole(ColorRole::Border);
    switch (orientation) {
        case Orientation::Horizontal:
            setVStretch(Stretch::Expanding);
            break;
        case Orientation::Vertical:
            setHStretch(Stretch::Expanding);
            break;
    }
}

Divider::Divider()
    : _p(new Private) {}

Divider::~Divider() {}

std::shared_ptr<Divider> Divider::create(Orientation orientation,
                                         const std::shared_ptr<system::Context>& context,
                                         const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<Divider>(new Divider);
    out->_init(orientation, context, parent);
    return out;
}

void Divider::sizeHintEvent(const SizeHintEvent& event) {
    // The base call may change _displayScale, so the old value is copied first; comparing the two
    // afterwards tells whether the cached size is stale. sizeInit forces the first lookup, when
    // the scale need not have changed.
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeInit) && event.style) {
        p.size = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    p.sizeInit = false;
    _sizeHint = math::Size2i(p.size, p.size);
}

} // namespace ui
} // namespace vl
