#pragma once

#include "engine/ui/IDialog.h"

namespace vl {
namespace ui {

//! A question with "OK" and "Cancel" under the title "Message"; the answer callback gets true
//! for "OK", false for "Cancel". Closing it any other way gives no answer.
class MessageDialog : public IDialog {
protected:
    void _init(const std::string& text, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    MessageDialog();

public:
    ~MessageDialog() override;

    static std::shared_ptr<MessageDialog> create(const std::string& text,
                                                 const std::shared_ptr<system::Context>&,
                                                 const std::shared_ptr<IWidget>& parent = nullptr);

    void setCallback(const std::function<void(bool)>&);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
