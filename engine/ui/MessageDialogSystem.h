#pragma once

#include "engine/core/ISystem.h"

#include <functional>
#include <string>

namespace vl {
namespace ui {

class IWindow;
class MessageDialog;

//! Opens one message dialog at a time on a toolkit window and hands its answer on.
class MessageDialogSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    MessageDialogSystem();

public:
    ~MessageDialogSystem() override;

    static std::shared_ptr<MessageDialogSystem> create(const std::shared_ptr<system::Context>&);

    //! Shows the text under the title "Message"; the callback gets true for "OK" and false for
    //! "Cancel", then the dialog closes. A dialog still open from an earlier call is closed
    //! first, unanswered. An empty callback is not called.
    void open(const std::string& text, const std::shared_ptr<IWindow>&,
              const std::function<void(bool)>& callback);

    //! The dialog open now, or empty.
    const std::shared_ptr<MessageDialog>& getDialog() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
