#pragma once

#include "app/core/keyboardshortcut.h"

#include <QWidget>

class QKeySequenceEdit;

//! The key editor of one row of the preferences' shortcut table (176 x 48): a key-sequence
//! edit with a clear button, holding a copy of its entry and its row in the shown list. A new
//! sequence is refused when it is a playback hot key, asked about when another action holds
//! it, and otherwise given to the action; the table is then refreshed around the row.
class KeyboardShortcutItem : public QWidget {
    Q_OBJECT

public:
    KeyboardShortcutItem(KeyboardShortCut& entry, int row, QWidget* parent);

    QKeySequenceEdit* editor() const { return edit; }
    const KeyboardShortCut& entry() const { return shortcut; }
    int row() const { return tableRow; }

    //! Takes a sequence the user finished typing.
    void sequenceEntered(const QKeySequence& sequence);
    //! Takes the row's sequence away.
    void sequenceCleared();

private:
    void resetEdit();

    KeyboardShortCut shortcut;
    int tableRow = 0;
    QKeySequenceEdit* edit = nullptr;
};
