#pragma once

// What the preferences dialog's pages share: setting controls from the state with their
// signals held back, and reading a check box's state.

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

namespace preferences {

inline bool ticked(int state) {
    return Qt::Checked == state;
}

//! Sets the control with its signals blocked, so its slot does not run.
inline void setChecked(QAbstractButton* button, bool on) {
    const QSignalBlocker blocker(button);
    button->setChecked(on);
}

inline void setIndex(QComboBox* combo, int index) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

template <typename SpinBox, typename Value>
void setValue(SpinBox* box, Value value) {
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

} // namespace preferences
