/*
 * Keeps the one current message dialog alive and replaces it on each open. The dialog's two
 * callbacks lead back here through weak pointers: an answer is passed to the caller and then
 * closes the dialog, and closing empties the stored pointer.
 */
#include "engine/ui/MessageDialogSystem.h"

#include "engine/ui/IWindow.h"
#include "engine/ui/MessageDialog.h"

#include "engine/core/Context.h"

namespace vl {
namespace ui {

struct MessageDialogSystem::Private {
    std::shared_ptr<MessageDialog> dialog;
};

MessageDialogSystem::MessageDialogSystem()
    : _p(new Private) {}

MessageDialogSystem::~MessageDialogSystem() = default;

void MessageDialogSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::ui::MessageDialogSystem", context);
}

std::shared_ptr<MessageDialogSystem>
MessageDialogSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<MessageDialogSystem>(new MessageDialogSystem);
    out->_init(context);
    return out;
}

void MessageDialogSystem::open(const std::string& text, const std::shared_ptr<IWindow>& window,
                               const std::function<void(bool)>& callback) {
    // With the context gone nothing happens: a dialog already open stays, and the new callback is
    // never called.
    auto context = _context.lock();
    if (!context) {
        return;
    }
    if (auto previous = _p->dialog) {
        // The earlier dialog leaves its window unanswered; its callbacks no longer reach this
        // system.
        previous->setCallback(nullptr);
        previous->setCloseCallback(nullptr);
        // The local pointer keeps the earlier dialog alive for close() once the member is empty.
        _p->dialog.reset();
        previous->close();
    }
    auto dialog = MessageDialog::create(text, context);
    _p->dialog = dialog;
    dialog->open(window);
    std::weak_ptr<MessageDialog> weakDialog(dialog);
    std::weak_ptr<MessageDialogSystem> weakSystem(
        std::static_pointer_cast<MessageDialogSystem>(shared_from_this()));
    dialog->setCallback([weakSystem, weakDialog, callback](bool value) {
        // The dialog and its buttons stay alive until the click that answered has returned.
        auto dialog = weakDialog.lock();
        if (callback) {
            callback(value);
        }
        auto system = weakSystem.lock();
        // The caller's callback may have called open() again. The member then holds the newer
        // dialog, the comparison fails, and this answer closes nothing.
        if (dialog && system && dialog == system->_p->dialog) {
            dialog->close();
        }
    });
    dialog->setCloseCallback([weakSystem, weakDialog] {
        auto system = weakSystem.lock();
        // Only the current dialog may empty the member; a late close of an older one must not drop
        // its successor.
        if (system && system->_p->dialog && system->_p->dialog == weakDialog.lock()) {
            system->_p->dialog.reset();
        }
    });
}

const std::shared_ptr<MessageDialog>& MessageDialogSystem::getDialog() const {
    return _p->dialog;
}

} // namespace ui
} // namespace vl
