#pragma once

#include "engine/ui/IPopup.h"

#include <functional>

namespace vl {
namespace ui {

class IWindow;

//! The base of the toolkit's dialogs: a popup that covers its window and centres its first
//! child inside the dialog margin over a shadowed, bordered panel in the window colour.
//! Escape closes it, and so does a press that nothing in the dialog takes.
class IDialog : public IPopup {
protected:
    void _init(const std::string& objectName, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent = nullptr);

    IDialog();

public:
    ~IDialog() override = 0;

    //! Becomes the window's newest child and takes key focus.
    void open(const std::shared_ptr<IWindow>&);
    bool isOpen() const;

    //! Leaves the window and calls the close callback, on every call.
    void close() override;

    void setCloseCallback(const std::function<void()>&);

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
