/*
 * Shows one current item on a framed face and lets the user change it by keys or from a popup
 * menu. Setters and user input both end in setCurrentIndex, which clamps the index and lets
 * _currentUpdate reset the cached text and icon; user input goes through _commitIndex, which adds
 * the callbacks. The caches are then refilled in stages: tickEvent requests and collects images,
 * sizeHintEvent measures text, and drawEvent fetches glyphs. Each popup is built anew from the
 * items on opening, and the two sides refer back to each other through weak pointers.
 */
#include "engine/ui/ComboBox.h"

#include "engine/ui/ButtonGroup.h"
#include "engine/ui/DrawUtil.h"
#include "engine/ui/IMenuPopup.h"
#include "engine/ui/IWindow.h"
#include "engine/ui/IconLibrary.h"
#include "engine/ui/ListButton.h"
#include "engine/ui/VerticalLayout.h"

#include "engine/timeline/IRender.h"

#include "engine/core/FontSystem.h"
#include "engine/core/Image.h"

#include <algorithm>
#include <future>

namespace vl {
namespace ui {
namespace {

// Polls without blocking the tick. The valid() test must come first, since waiting on a future
// with no shared state is undefined; it also makes this false again once get() has taken the
// result, so each image is collected once.
bool futureReady(const std::future<std::shared_ptr<image::Image>>& future) {
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A popup with one button per item, stacked without gaps, that passes the index of a clicked
// button to a single replaceable callback.
class ComboBoxMenu : public IMenuPopup {
protected:
    void _init(const std::vector<ComboBoxItem>& items,
               const std::shared_ptr<system::Context>& context) {
        IMenuPopup::_init("vl::ui::ComboBoxMenu", context, nullptr);
        _buttonGroup = ButtonGroup::create(ButtonGroupType::Click, context);
        std::vector<std::shared_ptr<ListButton>> buttons;
        for (const auto& item : items) {
            auto button = ListButton::create(context, shared_from_this());
            button->setText(item.text);
            button->setIcon(item.icon);
            // Buttons join the group in item order, so the index the group reports can be used
            // directly as an index into the items the menu was built from.
            _buttonGroup->addButton(button);
            buttons.push_back(button);
        }
        _layout = VerticalLayout::create(context);
        _layout->setSpacingRole(SizeRole::None);
        for (const auto& button : buttons) {
            button->setParent(_layout);
        }
        setWidget(_layout);
        // The menu owns the group and the group owns this closure, so capturing a shared pointer
        // would form a cycle and the menu would never be freed.
        std::weak_ptr<ComboBoxMenu> weak(
            std::static_pointer_cast<ComboBoxMenu>(shared_from_this()));
        _buttonGroup->setClickedCallback([weak](int index) {
            // The menu stays alive until the click that closed it has returned.
            if (auto menu = weak.lock()) {
                if (menu->_callback) {
                    // Runs from a copy because the call can end in code that replaces or clears
                    // _callback, as the combo box's destructor does; destroying a function object
                    // while it executes would pull its captures away.
                    auto callback = menu->_callback;
                    callback(index);
                }
            }
        });
    }

    ComboBoxMenu() = default;

public:
    ~ComboBoxMenu() override = default;

    static std::shared_ptr<ComboBoxMenu> create(const std::vector<ComboBoxItem>& items,
                                                const std::shared_ptr<system::Context>& context) {
        // The shared pointer has to exist before _init runs, because _init calls
        // shared_from_this().
        auto out = std::shared_ptr<ComboBoxMenu>(new ComboBoxMenu);
        out->_init(items, context);
        return out;
    }

    void setCallback(const std::function<void(int)>& value) { _callback = value; }

private:
    std::shared_ptr<ButtonGroup> _buttonGroup;
    std::shared_ptr<VerticalLayout> _layout;
    std::function<void(int)> _callback;
};

} // namespace

ComboBoxItem::ComboBoxItem(const std::string& text, const std::string& icon)
    : text(text)
    , icon(icon) {}

bool ComboBoxItem::operator==(const ComboBoxItem& other) const {
    return text == other.text && icon == other.icon;
}

bool ComboBoxItem::operator!=(const ComboBoxItem& other) const {
    return !(*this == other);
}

struct ComboBox::Private {
    std::vector<ComboBoxItem> items;
    // Stays -1 while there are no items; otherwise it is a valid index into items.
    int currentIndex = -1;
    std::function<void(int)> indexCallback;
    std::function<void(const ComboBoxItem&)> itemCallback;
    FontRole fontRole = FontRole::Label;
    std::string text;
    std::string icon;
    float iconScale = 1.F;
    // Set when the icon has to be requested again; it stays set until a tick has both an icon name
    // and an icon library.
    bool iconInit = false;
    std::future<std::shared_ptr<image::Image>> iconRequest;
    std::shared_ptr<image::Image> iconImage;
    bool arrowInit = true;
    std::future<std::shared_ptr<image::Image>> arrowRequest;
    std::shared_ptr<image::Image> arrowImage;
    // Non-null exactly while the combo box regards its menu as open, which is what isMenuOpen
    // reports and what makes the next click close instead of open.
    std::shared_ptr<ComboBoxMenu> menu;
    bool sizeInit = true;
    int margin = 0;
    int spacing = 0;
    int border = 0;
    bool textInit = true;
    image::FontInfo fontInfo;
    image::FontMetrics fontMetrics;
    // The largest width and the largest height over all item texts, not the size of the current
    // one, so stepping through the items does not resize the box.
    math::Size2i itemTextSize;
    std::vector<std::shared_ptr<image::Glyph>> glyphs;
};

void ComboBox::_init(const std::shared_ptr<system::Context>& context,
                     const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::ComboBox", context, parent);
    setAcceptsKeyFocus(true);
    _setMouseHover(true);
    _setMousePress(true, -1, -1);
}

ComboBox::ComboBox()
    : _p(new Private) {}

ComboBox::~ComboBox() {
    if (_p->menu) {
        // The menu outlives the combo box only in its window; it no longer reports here.
        _p->menu->setCallback(nullptr);
        _p->menu->setCloseCallback(nullptr);
    }
}

std::shared_ptr<ComboBox> ComboBox::create(const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<ComboBox>(new ComboBox);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<ComboBox> ComboBox::create(const std::vector<std::string>& items,
                                           const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setItems(items);
    return out;
}

const std::vector<ComboBoxItem>& ComboBox::getItems() const {
    return _p->items;
}

void ComboBox::setItems(const std::vector<ComboBoxItem>& value) {
    auto& p = *_p;
    if (value == p.items) {
        return;
    }
    p.items = value;
    // Keeps the index where it still fits. With three new items, -1 becomes 0 and 4 becomes 2;
    // with none, the upper bound is -1 and wins because min is applied last.
    p.currentIndex = std::min(std::max(p.currentIndex, 0), static_cast<int>(p.items.size()) - 1);
    // Needed even if the current item is unchanged, since another item's text may now be the
    // widest.
    _currentUpdate();
}

void ComboBox::setItems(const std::vector<std::string>& value) {
    // Items made this way have an empty icon name, so passing the same texts over items that had
    // icons counts as a change.
    std::vector<ComboBoxItem> items;
    for (const auto& text : value) {
        items.emplace_back(text);
    }
    setItems(items);
}

int ComboBox::getCurrentIndex() const {
    return _p->currentIndex;
}

void ComboBox::setCurrentIndex(int value) {
    auto& p = *_p;
    // With three items, 7 becomes 2 and -5 becomes 0. The empty case is split off because clamp
    // requires its upper bound not to be below the lower one.
    const int index =
        p.items.empty() ? -1 : std::clamp(value, 0, static_cast<int>(p.items.size()) - 1);
    if (index == p.currentIndex) {
        return;
    }
    p.currentIndex = index;
    _currentUpdate();
}

void ComboBox::setIndexCallback(const std::function<void(int)>& value) {
    _p->indexCallback = value;
}

void ComboBox::setItemCallback(const std::function<void(const ComboBoxItem&)>& value) {
    _p->itemCallback = value;
}

void ComboBox::setFontRole(FontRole value) {
    if (value == _p->fontRole) {
        return;
    }
    _p->fontRole = value;
    // Only the text depends on the font role, so the style sizes are left as they are and the next
    // size pass just measures again.
    _p->textInit = true;
    _setSizeUpdate();
}

bool ComboBox::isMenuOpen() const {
    return _p->menu != nullptr;
}

void ComboBox::tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent& event) {
    IWidget::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    // Images are requested for one scale, so a new scale drops both the finished images and the
    // pending requests; otherwise a late result for the old scale could still be taken.
    if (_displayScale != p.iconScale) {
        p.iconScale = _displayScale;
        p.iconInit = true;
        p.iconRequest = {};
        p.iconImage.reset();
        p.arrowInit = true;
        p.arrowRequest = {};
        p.arrowImage.reset();
    }
    if (!p.icon.empty() && p.iconInit && event.iconLibrary) {
        p.iconInit = false;
        p.iconRequest = event.iconLibrary->request(p.icon, _displayScale);
    }
    if (futureReady(p.iconRequest)) {
        p.iconImage = p.iconRequest.get();
        // An image that arrives changes the size hint, so a redraw alone would not make room for
        // it.
        _setSizeUpdate();
    }
    if (p.arrowInit && event.iconLibrary) {
        p.arrowInit = false;
        p.arrowRequest = event.iconLibrary->request("MenuArrow", _displayScale);
    }
    if (futureReady(p.arrowRequest)) {
        p.arrowImage = p.arrowRequest.get();
        _setSizeUpdate();
    }
}

void ComboBox::sizeHintEvent(const SizeHintEvent& event) {
    // Read before the base call and compared after it, so that a scale updated by that call is
    // noticed and everything measured in the old scale is fetched again.
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if ((scaleChanged || p.sizeInit) && event.style) {
        p.margin = event.style->getSizeRole(SizeRole::MarginInside, _displayScale);
        p.spacing = event.style->getSizeRole(SizeRole::SpacingSmall, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    if ((scaleChanged || p.textInit || p.sizeInit) && event.style && event.fontSystem) {
        p.fontInfo = event.style->getFontRole(p.fontRole, _displayScale);
        p.fontMetrics = event.fontSystem->getMetrics(p.fontInfo);
        p.itemTextSize = math::Size2i();
        for (const auto& item : p.items) {
            if (!item.text.empty()) {
                const math::Size2i size = event.fontSystem->getSize(item.text, p.fontInfo, 0);
                p.itemTextSize.w = std::max(p.itemTextSize.w, size.w);
                p.itemTextSize.h = std::max(p.itemTextSize.h, size.h);
            }
        }
        // Glyphs belong to the previous text or font. The draw fetches only into an empty cache,
        // so leaving them here would keep the old text on screen.
        p.glyphs.clear();
    }
    p.sizeInit = false;
    p.textInit = false;

    const int m = p.margin;
    const int s = p.spacing;
    const int b = p.border;
    int w = p.itemTextSize.w + m * 2;
    int h = p.fontMetrics.lineHeight;
    if (p.iconImage) {
        w += p.iconImage->getWidth();
        if (!p.text.empty()) {
            w += s;
        }
        h = std::max(h, p.iconImage->getHeight());
    }
    if (p.arrowImage) {
        w += p.arrowImage->getWidth() + s;
        h = std::max(h, p.arrowImage->getHeight());
    }
    // For text 80 wide, margin 4, spacing 4, border 1, line height 20 and an arrow 16 by 16, w is
    // 80 + 8 + 16 + 4 = 108 and the hint is 120 by 32. The outer margin and twice the border are
    // counted on both sides, matching the insets in drawEvent.
    _sizeHint = math::Size2i(w + m * 2 + b * 4, h + m * 2 + b * 4);
}

void ComboBox::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IWidget::drawEvent(drawRect, event);
    auto& p = *_p;
    if (!event.render || !event.style) {
        return;
    }
    const math::Box2<int>& g = _geometry;
    const int m = p.margin;
    const int s = p.spacing;
    const int b = p.border;
    // The focus ring is two borders wide from the outer edge, the plain frame one border wide and
    // inset by one. Both end where the face begins, so gaining focus does not move the content.
    if (hasKeyFocus()) {
        event.render->drawMesh(border(g, b * 2, 0, 8), math::Vector2i(),
                               event.style->getColorRole(ColorRole::KeyFocus));
    } else {
        event.render->drawMesh(border(g.grow(-b), b, 0, 8), math::Vector2i(),
                               event.style->getColorRole(ColorRole::Border));
    }
    const math::Box2<int> g2 = g.grow(-b * 2);
    event.render->drawRect(g2, event.style->getColorRole(ColorRole::Button));
    // Dragging off the box with the button held removes the pressed look, because the position is
    // tested as well as the press.
    if (_mouse.press && g.contains(_mouse.pos)) {
        event.render->drawRect(g2, event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawRect(g2, event.style->getColorRole(ColorRole::Hover));
    }

    int x = g2.min.x + m;
    const int y0 = g2.min.y + m;
    const int y1 = g2.max.y - m;
    const int c = y0 + (y1 - y0 + 1) / 2;
    const image::Color4f color =
        event.style->getColorRole(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    if (p.iconImage) {
        const int iw = p.iconImage->getWidth();
        const int ih = p.iconImage->getHeight();
        event.render->drawImage(p.iconImage, math::Box2<int>(x, c - ih / 2, iw, ih), color,
                                timeline::ImageOptions());
        x += iw + s;
    }
    if (!p.text.empty()) {
        // Fetched on the first draw after a size pass cleared them, then reused.
        if (p.glyphs.empty() && event.fontSystem) {
            p.glyphs = event.fontSystem->getGlyphs(p.text, p.fontInfo);
        }
        // Centred by the tallest item's height rather than the current one's, so the text keeps
        // its vertical place from item to item. With c 16, height 20 and ascender 15, y is 16 - 10
        // + 15 = 21.
        event.render->drawText(
            p.glyphs, math::Vector2i(x + m, c - p.itemTextSize.h / 2 + p.fontMetrics.ascender),
            color);
    }
    if (p.arrowImage) {
        const int iw = p.arrowImage->getWidth();
        const int ih = p.arrowImage->getHeight();
        // Anchored to the right edge, independent of x. The + 1 treats max as the last pixel
        // inside: for max 117, margin 4 and width 16 the arrow covers 98 to 113.
        event.render->drawImage(p.arrowImage,
                                math::Box2<int>(g2.max.x - m - iw + 1, c - ih / 2, iw, ih), color,
                                timeline::ImageOptions());
    }
}

void ComboBox::mouseEnterEvent() {
    IWidget::mouseEnterEvent();
    _setDrawUpdate();
}

void ComboBox::mouseLeaveEvent() {
    IWidget::mouseLeaveEvent();
    _setDrawUpdate();
}

void ComboBox::mousePressEvent(MouseClickEvent& event) {
    IWidget::mousePressEvent(event);
    _click();
    _setDrawUpdate();
}

void ComboBox::mouseReleaseEvent(MouseClickEvent& event) {
    IWidget::mouseReleaseEvent(event);
    _setDrawUpdate();
}

void ComboBox::keyPressEvent(KeyEvent& event) {
    // Keys with a modifier are left unaccepted and have no effect here.
    if (event.modifiers != 0) {
        return;
    }
    auto& p = *_p;
    switch (event.key) {
        case Key::Escape:
            if (hasKeyFocus()) {
                event.accept = true;
                releaseKeyFocus();
            }
            break;
        case Key::Enter:
            event.accept = true;
            _click();
            break;
        // Stepping does not wrap: past either end the index is clamped back to its old value, so
        // nothing is reported, though the key is still accepted.
        case Key::Down:
            event.accept = true;
            _commitIndex(p.currentIndex + 1);
            break;
        case Key::Up:
            event.accept = true;
            _commitIndex(p.currentIndex - 1);
            break;
        default:
            break;
    }
}

void ComboBox::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

ComboBoxItem ComboBox::_getItem(int index) const {
    if (index >= 0 && index < static_cast<int>(_p->items.size())) {
        return _p->items[index];
    }
    // An index of -1 lands here, and the empty text and icon name then blank the face.
    return ComboBoxItem();
}

void ComboBox::_click() {
    takeKeyFocus();
    auto context = _context.lock();
    if (!context) {
        return;
    }
    auto& p = *_p;
    if (p.menu) {
        // Held here: the menu's close callback releases the combo box's reference.
        auto menu = p.menu;
        menu->close();
        p.menu.reset();
        return;
    }
    auto menu = ComboBoxMenu::create(p.items, context);
    // Stored before open() is called, so the combo box already counts as open and the callbacks
    // below find their menu if they run during that call.
    p.menu = menu;
    // The combo box owns the menu and the menu owns these callbacks, so shared captures would keep
    // both alive forever. A weak pointer also covers a combo box that is gone by the time the menu
    // reports.
    std::weak_ptr<ComboBox> weak(std::static_pointer_cast<ComboBox>(shared_from_this()));
    std::weak_ptr<ComboBoxMenu> weakMenu(menu);
    menu->setCallback([weak, weakMenu](int index) {
        auto widget = weak.lock();
        // Kept for the rest of the item's click.
        auto menu = weakMenu.lock();
        if (!widget) {
            return;
        }
        if (menu) {
            // Cleared before closing, so that the choice is handled here alone and the close
            // callback does not run as well.
            menu->setCloseCallback(nullptr);
            menu->close();
        }
        // Compared first, so that a different menu opened in the meantime is not dropped.
        if (widget->_p->menu == menu) {
            widget->_p->menu.reset();
        }
        widget->takeKeyFocus();
        if (index != -1) {
            // Comes last, so the user's callbacks see the menu already released and the focus back
            // on the combo box.
            widget->_commitIndex(index);
        }
    });
    menu->setCloseCallback([weak, weakMenu] {
        if (auto widget = weak.lock()) {
            // This path serves a menu closed without a choice, or by a second click. The reference
            // is released only if it still names the menu that closed.
            if (widget->_p->menu && widget->_p->menu == weakMenu.lock()) {
                widget->_p->menu.reset();
            }
            widget->takeKeyFocus();
        }
    });
    menu->open(getWindow(), _geometry);
}

// The path for changes made by the user. Comparing the index before and after the setter filters
// out clamped steps and a click on the item already chosen.
void ComboBox::_commitIndex(int value) {
    const int old = _p->currentIndex;
    setCurrentIndex(value);
    if (_p->currentIndex != old) {
        // Copied so that an index callback which moves the selection does not change which row is
        // looked up for the item callback.
        const int index = _p->currentIndex;
        if (_p->indexCallback) {
            _p->indexCallback(index);
        }
        if (_p->itemCallback) {
            _p->itemCallback(_getItem(index));
        }
    }
}

// Brings the cached text and icon in line with the current index. Dropping the pending request
// matters when items change quickly, as the previous item's icon could otherwise arrive later and
// be shown beside the new text.
void ComboBox::_currentUpdate() {
    auto& p = *_p;
    const ComboBoxItem item = _getItem(p.currentIndex);
    p.text = item.text;
    p.icon = item.icon;
    p.iconInit = true;
    p.iconRequest = {};
    p.iconImage.reset();
    // Leads the next size pass to clear the old glyphs as well as measure again.
    p.textInit = true;
    _setSizeUpdate();
}

} // namespace ui
} // namespace vl
