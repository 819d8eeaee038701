/*
 * Stacks a checkable header button, a divider and an optional content widget in a vertical layout,
 * and shows the content only while the button is checked. The button's checked state is the one
 * record of being open: a click on the header reaches setOpen through the button's callback, and
 * code can call setOpen directly. Size and geometry are passed straight through to the layout.
 */
#include "engine/ui/Bellows.h"

#include "engine/ui/Divider.h"
#include "engine/ui/ListButton.h"
#include "engine/ui/VerticalLayout.h"

namespace vl {
namespace ui {

struct Bellows::Private {
    std::shared_ptr<ListButton> button;
    std::shared_ptr<IWidget> widget;
    std::shared_ptr<VerticalLayout> layout;
};

void Bellows::_init(const std::shared_ptr<system::Context>& context,
                    const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::Bellows", context, parent);
    auto& p = *_p;
    p.button = ListButton::create(context);
    p.button->setCheckable(true);
    p.button->setIcon("BellowsClosed");
    p.button->setCheckedIcon("BellowsOpen");
    p.button->setButtonRole(ColorRole::Button);
    p.button->setCheckedRole(ColorRole::Button);

    // shared_from_this needs an owning shared_ptr, which is why create constructs the object first
    // and calls _init afterwards.
    p.layout = VerticalLayout::create(context, shared_from_this());
    p.layout->setSpacingRole(SizeRole::None);
    p.button->setParent(p.layout);
    Divider::create(Orientation::Horizontal, context, p.layout);

    // The button is owned by this widget and holds the callback, so a shared pointer here would
    // form a cycle and keep both alive.
    std::weak_ptr<Bellows> weak(std::static_pointer_cast<Bellows>(shared_from_this()));
    p.button->setCheckedCallback([weak](bool value) {
        if (auto bellows = weak.lock()) {
            bellows->setOpen(value);
        }
    });
}

Bellows::Bellows()
    : _p(new Private) {}

Bellows::~Bellows() {}

std::shared_ptr<Bellows> Bellows::create(const std::shared_ptr<system::Context>& context,
                                         const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<Bellows>(new Bellows);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<Bellows> Bellows::create(const std::string& text,
                                         const std::shared_ptr<system::Context>& context,
                                         const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setText(text);
    return out;
}

void Bellows::setText(const std::string& value) {
    _p->button->setText(value);
}

bool Bellows::isOpen() const {
    return _p->button->isChecked();
}

// Serves the header's callback as well as outside callers; setting button and content together
// keeps arrow and visibility in step.
void Bellows::setOpen(bool value) {
    _p->button->setChecked(value);
    if (_p->widget) {
        _p->widget->setVisible(value);
    }
}

// A null value just removes the content. Passing the current widget again changes nothing.
void Bellows::setWidget(const std::shared_ptr<IWidget>& value) {
    auto& p = *_p;
    if (value == p.widget) {
        return;
    }
    if (p.widget) {
        p.widget->setParent(nullptr);
    }
    p.widget = value;
    if (p.widget) {
        p.widget->setParent(p.layout);
        // New content takes on the present state, so a widget set while the section is closed
        // starts hidden.
        p.widget->setVisible(p.button->isChecked());
    }
    _setSizeUpdate();
}

void Bellows::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    _p->layout->setGeometry(value);
}

// The layout's hint replaces whatever the base class has put into _sizeHint, so this assignment
// has to come last.
void Bellows::sizeHintEvent(const SizeHintEvent& event) {
    IWidget::sizeHintEvent(event);
    _sizeHint = _p->layout->getSizeHint();
}

} // namespace ui
} // namespace vl
