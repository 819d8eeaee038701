#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ui {

class IButton;

//! How a group treats its buttons.
enum class ButtonGroupType {
    Click,  //!< Clicks are reported by index; nothing is checked.
    Check,  //!< Every button toggles on its own.
    Radio,  //!< Exactly the clicked button is checked; a click never unchecks it.
    Toggle, //!< At most one button is checked.
};

//! Ties buttons together by their index in the group. The group replaces the clicked and
//! checked callbacks of the buttons it is given; those refer to the group weakly, so a button
//! clicked after its group has ended only does its own click.
class ButtonGroup : public std::enable_shared_from_this<ButtonGroup> {
protected:
    void _init(ButtonGroupType, const std::shared_ptr<system::Context>&);

    ButtonGroup();

public:
    ~ButtonGroup();

    static std::shared_ptr<ButtonGroup> create(ButtonGroupType,
                                               const std::shared_ptr<system::Context>&);

    const std::vector<std::shared_ptr<IButton>>& getButtons() const;
    void addButton(const std::shared_ptr<IButton>&);
    //! The removed buttons keep the group's callbacks.
    void clearButtons();

    //! Sets checked states by the type's rule; calls no callback. A Toggle group sets the
    //! button at the index to the value and unchecks the others.
    void setChecked(int index, bool value = true);

    void setClickedCallback(const std::function<void(int)>&);
    void setCheckedCallback(const std::function<void(int, bool)>&);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
