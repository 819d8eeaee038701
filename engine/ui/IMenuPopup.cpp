/*
 * Places a menu beside the box that opened it and draws its shadow and background. The content
 * sits in a scroll widget, which sits in a container child of the popup; size hints travel up that
 * chain and geometry travels down it. setGeometry() treats its own box as the window area and
 * passes it, the stored opening box and the container's hint to placeMenu(), which picks the
 * smaller box the menu really occupies.
 */
#include "engine/ui/IMenuPopup.h"

#include "engine/ui/DrawUtil.h"
#include "engine/ui/IWindow.h"
#include "engine/ui/ScrollWidget.h"

#include "engine/timeline/IRender.h"

#include <algorithm>

namespace vl {
namespace ui {
namespace {

// The visible box of the menu: it hands its geometry to its first child and takes over that
// child's size hint. It accepts presses of any button with any modifiers, so a press on the box
// that the content leaves alone still counts as taken and does not close the popup.
class ContainerWidget : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>& context,
               const std::shared_ptr<IWidget>& parent) {
        IWidget::_init("vl::ui::ContainerWidget", context, parent);
        _setMouseHover(true);
        _setMousePress(true, -1, -1);
    }

    ContainerWidget() = default;

public:
    ~ContainerWidget() override = default;

    static std::shared_ptr<ContainerWidget> create(const std::shared_ptr<system::Context>& context,
                                                   const std::shared_ptr<IWidget>& parent) {
        auto out = std::shared_ptr<ContainerWidget>(new ContainerWidget);
        out->_init(context, parent);
        return out;
    }

    void setGeometry(const math::Box2<int>& value) override {
        IWidget::setGeometry(value);
        if (!_children.empty()) {
            _children.front()->setGeometry(value);
        }
    }

    void sizeHintEvent(const SizeHintEvent& event) override {
        IWidget::sizeHintEvent(event);
        if (!_children.empty()) {
            // Copies the hint the child holds at this moment, so the child has to be measured
            // first.
            _sizeHint = _children.front()->getSizeHint();
        }
    }
};

struct Intersect {
    math::Box2<int> candidate;
    math::Box2<int> intersect;
};

float intersectArea(const math::Box2<int>& box) {
    // Both extents are clamped because two negative ones would multiply to a positive area: -3 by
    // -4 would score 12 and could beat a real overlap.
    const int w = std::max(0, box.max.x - box.min.x + 1);
    const int h = std::max(0, box.max.y - box.min.y + 1);
    return static_cast<float>(w) * static_cast<float>(h);
}

} // namespace

math::Box2<int> placeMenu(MenuPopupStyle style, const math::Box2<int>& g, const math::Box2<int>& b,
                          const math::Size2i& size) {
    const int w = size.w;
    const int h = size.h;
    const int bw = b.max.x - b.min.x + 1;
    std::vector<math::Box2<int>> candidates;
    auto box = [](int x0, int y0, int x1, int y1) {
        return math::Box2<int>(math::Vector2i(x0, y0), math::Vector2i(x1, y1));
    };
    switch (style) {
        case MenuPopupStyle::BelowOrAbove: {
            // A menu narrower than the button is widened to it: a button from x 100 to 199 and a
            // hint 60 wide give W = 100, so the first candidate spans 100 to 199. With h = 50 and
            // the button's bottom row at 29, it covers y 30 to 79.
            const int W = std::max(bw, w);
            candidates.push_back(box(b.min.x, b.max.y + 1, b.min.x + W - 1, b.max.y + h));
            candidates.push_back(box(b.max.x + 1 - w, b.max.y + 1, b.max.x + W - w, b.max.y + h));
            candidates.push_back(box(b.min.x, b.min.y - h, b.min.x + W - 1, b.min.y - 1));
            candidates.push_back(box(b.max.x + 1 - w, b.min.y - h, b.max.x + W - w, b.min.y - 1));
            break;
        }
        case MenuPopupStyle::RightOrLeft:
            candidates.push_back(box(b.max.x, b.min.y, b.max.x + w - 1, b.min.y + h - 1));
            candidates.push_back(box(b.min.x - w, b.min.y, b.min.x - 1, b.min.y + h - 1));
            break;
    }
    std::vector<Intersect> intersects;
    for (const auto& candidate : candidates) {
        intersects.push_back({candidate, candidate.intersect(g)});
    }
    // The sort has to be stable so that equal areas keep the order pushed above: when the menu
    // fits completely both below and above, below wins.
    std::stable_sort(intersects.begin(), intersects.end(),
                     [](const Intersect& a, const Intersect& b) {
                         return intersectArea(a.intersect) > intersectArea(b.intersect);
                     });
    // Both styles push candidates, so the list is not empty here. The clipped box is returned, not
    // the candidate: a menu 300 high with 200 rows visible comes back 200 high, and the scroll
    // widget has to cover the rest.
    return intersects.front().intersect;
}

struct IMenuPopup::Private {
    MenuPopupStyle popupStyle = MenuPopupStyle::BelowOrAbove;
    ColorRole popupRole = ColorRole::Window;
    // Kept from open(), because placement happens later and again on each setGeometry().
    math::Box2<int> buttonGeometry;
    bool open = false;
    std::function<void()> closeCallback;
    std::shared_ptr<IWidget> widget;
    std::shared_ptr<ScrollWidget> scrollWidget;
    std::shared_ptr<ContainerWidget> containerWidget;
    bool sizeInit = true;
    int shadow = 0;
};

void IMenuPopup::_init(const std::string& objectName,
                       const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<IWidget>& parent) {
    IPopup::_init(objectName, context, parent);
    auto& p = *_p;
    p.scrollWidget = ScrollWidget::create(context, ScrollType::Menu);
    // shared_from_this() requires that a shared_ptr already owns the popup, so this cannot run
    // from the constructor.
    p.containerWidget = ContainerWidget::create(context, shared_from_this());
    p.scrollWidget->setParent(p.containerWidget);
}

IMenuPopup::IMenuPopup()
    : _p(new Private) {}

IMenuPopup::~IMenuPopup() {}

void IMenuPopup::open(const std::shared_ptr<IWindow>& window,
                      const math::Box2<int>& buttonGeometry) {
    _p->open = true;
    _p->buttonGeometry = buttonGeometry;
    setParent(window);
    takeKeyFocus();
}

bool IMenuPopup::isOpen() const {
    return _p->open;
}

void IMenuPopup::close() {
    // The close callback may drop the owner's last reference.
    auto self = shared_from_this();
    // The flag and the parent are cleared before the callback runs, so the callback sees a closed
    // popup and may open it again.
    _p->open = false;
    setParent(nullptr);
    if (_p->closeCallback) {
        // The copy stays valid if the callback replaces the stored one.
        auto callback = _p->closeCallback;
        callback();
    }
}

void IMenuPopup::setCloseCallback(const std::function<void()>& value) {
    _p->closeCallback = value;
}

void IMenuPopup::setPopupStyle(MenuPopupStyle value) {
    _p->popupStyle = value;
}

void IMenuPopup::setPopupRole(ColorRole value) {
    if (value == _p->popupRole) {
        return;
    }
    _p->popupRole = value;
    _setDrawUpdate();
}

void IMenuPopup::setWidget(const std::shared_ptr<IWidget>& value) {
    _p->widget = value;
    _p->scrollWidget->setWidget(value);
}

const math::Box2<int>& IMenuPopup::getMenuGeometry() const {
    return _p->containerWidget->getGeometry();
}

void IMenuPopup::setGeometry(const math::Box2<int>& value) {
    IPopup::setGeometry(value);
    auto& p = *_p;
    // Runs even when the popup's own box is unchanged, since a new opening box or size hint can
    // still move the menu.
    p.containerWidget->setGeometry(
        placeMenu(p.popupStyle, value, p.buttonGeometry, p.containerWidget->getSizeHint()));
}

void IMenuPopup::sizeHintEvent(const SizeHintEvent& event) {
    // Saved before the base call replaces it, to detect a change of scale below.
    const float displayScale = _displayScale;
    IPopup::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeInit) && event.style) {
        p.shadow = event.style->getSizeRole(SizeRole::Shadow, _displayScale);
    }
    p.sizeInit = false;
}

void IMenuPopup::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IPopup::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    const math::Box2<int>& c = _p->containerWidget->getGeometry();
    // With inclusive corners this skips boxes a single pixel wide or high as well as empty ones.
    if (!(c.max.x > c.min.x && c.max.y > c.min.y)) {
        return;
    }
    const int s = _p->shadow;
    event.render->drawColorMesh(shadow(math::Box2<int>(math::Vector2i(c.min.x - s, c.min.y),
                                                       math::Vector2i(c.max.x + s, c.max.y + s)),
                                       s, .2F, 8),
                                math::Vector2i(), image::Color4f(1.F, 1.F, 1.F, 1.F));
    event.render->drawRect(c, event.style->getColorRole(_p->popupRole));
}

} // namespace ui
} // namespace vl
