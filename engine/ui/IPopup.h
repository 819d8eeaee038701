#pragma once

#include "engine/ui/IWidget.h"

namespace vl {
namespace ui {

//! A widget that the window holds as one of its own children and that can be closed. Escape
//! closes it; a press that its own content does not take closes it too (IWindow).
class IPopup : public IWidget {
protected:
    void _init(const std::string& objectName, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent = nullptr);

    IPopup();

public:
    ~IPopup() override = 0;

    //! Removes the popup from its window.
    virtual void close() = 0;

    void keyPressEvent(KeyEvent&) override;
    void keyReleaseEvent(KeyEvent&) override;
};

} // namespace ui
} // namespace vl
