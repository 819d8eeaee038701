/*
 * Builds a question dialog from a private content widget and carries its answer outwards. A click
 * on either button goes to MessageWidget::_answer, from there to the lambda set by
 * MessageDialog::_init, and on to the callback the user gave. Each link holds its target weakly,
 * so an answer arriving after the target is gone does nothing.
 */
#include "engine/ui/MessageDialog.h"

#include "engine/ui/Divider.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Label.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/Spacer.h"
#include "engine/ui/VerticalLayout.h"

namespace vl {
namespace ui {
namespace {

// The dialog's content: title, divider, text and a button row in one layout. It has no drawing of
// its own; geometry and size hint are passed to and from that layout.
class MessageWidget : public IWidget {
protected:
    void _init(const std::string& text, const std::shared_ptr<system::Context>& context,
               const std::shared_ptr<IWidget>& parent) {
        IWidget::_init("vl::ui::MessageWidget", context, parent);

        _titleLabel = Label::create("Message", context);
        _titleLabel->setMarginRole(SizeRole::MarginSmall);
        _titleLabel->setBackgroundRole(ColorRole::Button);

        _textLabel = Label::create(text, context);
        _textLabel->setMarginRole(SizeRole::MarginLarge);

        _okButton = PushButton::create("OK", context);
        _cancelButton = PushButton::create("Cancel", context);

        // shared_from_this needs an owning shared_ptr, which is why create constructs the object
        // first and calls _init afterwards.
        auto self = std::static_pointer_cast<MessageWidget>(shared_from_this());
        _layout = VerticalLayout::create(context, self);
        _layout->setSpacingRole(SizeRole::None);
        _titleLabel->setParent(_layout);
        Divider::create(Orientation::Vertical, context, _layout);
        auto inner = VerticalLayout::create(context, _layout);
        inner->setMarginRole(SizeRole::MarginSmall);
        inner->setSpacingRole(SizeRole::None);
        _textLabel->setParent(inner);
        auto buttons = HorizontalLayout::create(context, inner);
        buttons->setSpacingRole(SizeRole::None);
        _cancelButton->setParent(buttons);
        auto spacer = Spacer::create(Orientation::Horizontal, context, buttons);
        // The expanding spacer takes the spare width, pushing "Cancel" to the left end and "OK" to
        // the right.
        spacer->setHStretch(Stretch::Expanding);
        _okButton->setParent(buttons);

        // The widget owns the buttons and the buttons own these lambdas; a strong pointer here
        // would close a cycle and keep the widget alive for good.
        std::weak_ptr<MessageWidget> weak(self);
        _okButton->setClickedCallback([weak] {
            if (auto widget = weak.lock()) {
                widget->_answer(true);
            }
        });
        _cancelButton->setClickedCallback([weak] {
            if (auto widget = weak.lock()) {
                widget->_answer(false);
            }
        });
    }

    MessageWidget() = default;

public:
    ~MessageWidget() override = default;

    static std::shared_ptr<MessageWidget> create(const std::string& text,
                                                 const std::shared_ptr<system::Context>& context,
                                                 const std::shared_ptr<IWidget>& parent) {
        auto out = std::shared_ptr<MessageWidget>(new MessageWidget);
        out->_init(text, context, parent);
        return out;
    }

    void setCallback(const std::function<void(bool)>& value) { _callback = value; }

    void setGeometry(const math::Box2<int>& value) override {
        IWidget::setGeometry(value);
        _layout->setGeometry(value);
    }

    void sizeHintEvent(const SizeHintEvent& event) override {
        IWidget::sizeHintEvent(event);
        _sizeHint = _layout->getSizeHint();
    }

private:
    void _answer(bool value) {
        if (_callback) {
            // A local copy runs, since the callback may replace or clear _callback while it is
            // still executing.
            auto callback = _callback;
            callback(value);
        }
    }

    std::shared_ptr<Label> _titleLabel;
    std::shared_ptr<Label> _textLabel;
    std::shared_ptr<PushButton> _okButton;
    std::shared_ptr<PushButton> _cancelButton;
    std::shared_ptr<VerticalLayout> _layout;
    std::function<void(bool)> _callback;
};

} // namespace

struct MessageDialog::Private {
    std::shared_ptr<MessageWidget> widget;
    // The user's answer callback; empty until setCallback, and an answer is then dropped.
    std::function<void(bool)> callback;
};

void MessageDialog::_init(const std::string& text, const std::shared_ptr<system::Context>& context,
                          const std::shared_ptr<IWidget>& parent) {
    IDialog::_init("vl::ui::MessageDialog", context, parent);
    auto& p = *_p;
    p.widget = MessageWidget::create(text, context, shared_from_this());
    std::weak_ptr<MessageDialog> weak(std::static_pointer_cast<MessageDialog>(shared_from_this()));
    // The stored callback is looked up at the time of the answer, so setCallback works at any
    // moment after creation, and setting it to null silences later answers. It is copied before
    // the call for the same reason as in _answer.
    p.widget->setCallback([weak](bool value) {
        if (auto dialog = weak.lock()) {
            if (dialog->_p->callback) {
                auto callback = dialog->_p->callback;
                callback(value);
            }
        }
    });
}

MessageDialog::MessageDialog()
    : _p(new Private) {}

MessageDialog::~MessageDialog() {}

std::shared_ptr<MessageDialog>
MessageDialog::create(const std::string& text, const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<MessageDialog>(new MessageDialog);
    out->_init(text, context, parent);
    return out;
}

// An answer only runs this callback. Nothing in this class closes the dialog afterwards, so the
// callback's owner has to, as MessageDialogSystem does.
void MessageDialog::setCallback(const std::function<void(bool)>& value) {
    _p->callback = value;
}

} // namespace ui
} // namespace vl
