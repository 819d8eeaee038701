/*
 * Joins a text field and a clear button in one row and reports both kinds of change through a
 * single callback. create() builds the object first and then runs _init(), which makes the
 * children and connects their handlers, so the other methods can rely on the child pointers being
 * set. An edit passes through the line edit's handler to the button's enabled state and then to
 * the stored callback. Layout work goes to the inner row, which receives the geometry and supplies
 * the size hint.
 */
#include "engine/ui/SearchBox.h"

#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ToolButton.h"

namespace vl {
namespace ui {

struct SearchBox::Private {
    std::shared_ptr<LineEdit> lineEdit;
    std::shared_ptr<ToolButton> clearButton;
    std::shared_ptr<HorizontalLayout> layout;
    std::function<void(const std::string&)> callback;
};

void SearchBox::_init(const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::SearchBox", context, parent);
    auto& p = *_p;
    p.lineEdit = LineEdit::create(context);
    p.lineEdit->setHStretch(Stretch::Expanding);
    p.lineEdit->setToolTip("Search");

    p.clearButton = ToolButton::create(context);
    p.clearButton->setIcon("Reset");
    p.clearButton->setToolTip("Clear the search");

    // shared_from_this() needs a shared_ptr that already owns the box, so create() wraps the
    // object before it calls _init(); the constructor could not do this.
    p.layout = HorizontalLayout::create(context, shared_from_this());
    p.layout->setSpacingRole(SizeRole::SpacingTool);
    p.lineEdit->setParent(p.layout);
    p.clearButton->setParent(p.layout);

    // The handlers are stored in children that this box owns through _p, so capturing a shared_ptr
    // would form a cycle and keep the box alive. Once the box is gone, lock() gives null and the
    // handlers do nothing.
    std::weak_ptr<SearchBox> weak(std::static_pointer_cast<SearchBox>(shared_from_this()));
    p.lineEdit->setTextChangedCallback([weak](const std::string& value) {
        if (auto widget = weak.lock()) {
            widget->_p->clearButton->setEnabled(!value.empty());
            // Calling an empty std::function throws std::bad_function_call, and the callback is
            // empty until setCallback() stores one.
            if (widget->_p->callback) {
                widget->_p->callback(value);
            }
        }
    });
    p.clearButton->setClickedCallback([weak] {
        if (auto widget = weak.lock()) {
            widget->_p->lineEdit->clearText();
            widget->_p->clearButton->setEnabled(false);
            if (widget->_p->callback) {
                widget->_p->callback(std::string());
            }
        }
    });
}

SearchBox::SearchBox()
    : _p(new Private) {}

SearchBox::~SearchBox() {}

std::shared_ptr<SearchBox> SearchBox::create(const std::shared_ptr<system::Context>& context,
                                             const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<SearchBox>(new SearchBox);
    out->_init(context, parent);
    return out;
}

const std::string& SearchBox::getText() const {
    return _p->lineEdit->getText();
}

void SearchBox::setText(const std::string& value) {
    _p->lineEdit->setText(value);
    // Same rule as in the edit handler: the button is enabled exactly when there is text to clear.
    _p->clearButton->setEnabled(!value.empty());
}

void SearchBox::setCallback(const std::function<void(const std::string&)>& value) {
    _p->callback = value;
}

const std::shared_ptr<LineEdit>& SearchBox::getLineEdit() const {
    return _p->lineEdit;
}

const std::shared_ptr<ToolButton>& SearchBox::getClearButton() const {
    return _p->clearButton;
}

void SearchBox::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    _p->layout->setGeometry(value);
}

void SearchBox::sizeHintEvent(const SizeHintEvent& event) {
    IWidget::sizeHintEvent(event);
    _sizeHint = _p->layout->getSizeHint();
}

} // namespace ui
} // namespace vl
