/*
 * Coordinates a set of buttons by giving each one callbacks that carry its index in the group. A
 * click or a change of state comes in through these callbacks, is applied to the other buttons by
 * the rule of the group's type, and is then passed on to the group's own callbacks. Setting a
 * state from code follows similar rules but does not call the group's callbacks itself.
 */
#include "engine/ui/ButtonGroup.h"

#include "engine/ui/IButton.h"

namespace vl {
namespace ui {

struct ButtonGroup::Private {
    ButtonGroupType type = ButtonGroupType::Click;
    std::vector<std::shared_ptr<IButton>> buttons;
    // The last index chosen in a Radio group, or -1 before any; the other types do not use it.
    int checked = -1;
    std::function<void(int)> clickedCallback;
    std::function<void(int, bool)> checkedCallback;
};

void ButtonGroup::_init(ButtonGroupType type, const std::shared_ptr<system::Context>&) {
    _p->type = type;
}

ButtonGroup::ButtonGroup()
    : _p(new Private) {}

ButtonGroup::~ButtonGroup() {}

std::shared_ptr<ButtonGroup> ButtonGroup::create(ButtonGroupType type,
                                                 const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<ButtonGroup>(new ButtonGroup);
    out->_init(type, context);
    return out;
}

const std::vector<std::shared_ptr<IButton>>& ButtonGroup::getButtons() const {
    return _p->buttons;
}

// The button must not be null. Its index is the number of buttons already present, and is fixed in
// the callbacks from then on.
void ButtonGroup::addButton(const std::shared_ptr<IButton>& button) {
    auto& p = *_p;
    button->setCheckable(p.type != ButtonGroupType::Click);
    const int index = static_cast<int>(p.buttons.size());
    p.buttons.push_back(button);
    // The group owns the buttons and they hold these callbacks, so a shared pointer would form a
    // cycle.
    std::weak_ptr<ButtonGroup> weak(shared_from_this());
    button->setClickedCallback([weak, index] {
        if (auto group = weak.lock()) {
            if (group->_p->clickedCallback) {
                group->_p->clickedCallback(index);
            }
        }
    });
    button->setCheckedCallback([weak, index](bool value) {
        // The locked pointer also keeps the group alive until the callback returns, even if a
        // handler releases it.
        auto group = weak.lock();
        if (!group) {
            return;
        }
        auto& p = *group->_p;
        switch (p.type) {
            case ButtonGroupType::Click:
                break;
            case ButtonGroupType::Check:
                if (p.checkedCallback) {
                    p.checkedCallback(index, value);
                }
                break;
            // The incoming value is ignored: clicking the checked button would uncheck it, and the
            // loop checks it again. With button 1 chosen, a click on 1 reports nothing, while a
            // click on 2 unchecks 1 and reports (2, true).
            case ButtonGroupType::Radio: {
                for (size_t i = 0; i < p.buttons.size(); ++i) {
                    p.buttons[i]->setChecked(static_cast<int>(i) == index);
                }
                const bool changed = index != p.checked;
                // Stored before the report, so that a handler which calls setChecked is not
                // overwritten afterwards.
                p.checked = index;
                if (changed && p.checkedCallback) {
                    p.checkedCallback(index, true);
                }
                break;
            }
            case ButtonGroupType::Toggle:
                for (size_t i = 0; i < p.buttons.size(); ++i) {
                    // The clicked button keeps its own new state, so clicking the checked one
                    // leaves none checked.
                    if (static_cast<int>(i) != index) {
                        p.buttons[i]->setChecked(false);
                    }
                }
                if (p.checkedCallback) {
                    p.checkedCallback(index, value);
                }
                break;
        }
    });
}

void ButtonGroup::clearButtons() {
    _p->buttons.clear();
}

// An index out of range is ignored by a Check group, but unchecks every button of a Radio or
// Toggle group, so -1 clears the choice. Radio ignores the value.
void ButtonGroup::setChecked(int index, bool value) {
    auto& p = *_p;
    const int size = static_cast<int>(p.buttons.size());
    switch (p.type) {
        case ButtonGroupType::Click:
            break;
        case ButtonGroupType::Check:
            if (index >= 0 && index < size) {
                p.buttons[index]->setChecked(value);
            }
            break;
        case ButtonGroupType::Radio:
            for (int i = 0; i < size; ++i) {
                p.buttons[i]->setChecked(i == index);
            }
            // Remembered so that a later click on this same button is not reported as a change.
            p.checked = index;
            break;
        case ButtonGroupType::Toggle:
            for (int i = 0; i < size; ++i) {
                p.buttons[i]->setChecked(i == index ? value : false);
            }
            break;
    }
}

void ButtonGroup::setClickedCallback(const std::function<void(int)>& value) {
    _p->clickedCallback = value;
}

void ButtonGroup::setCheckedCallback(const std::function<void(int, bool)>& value) {
    _p->checkedCallback = value;
}

} // namespace ui
} // namespace vl
