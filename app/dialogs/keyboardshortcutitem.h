#pragma once

#include "app/core/keyboardshortcut.h"

#include <QWidget>

class QKeySequenceEdit;

//! The key editor of one row of the preferences' shortcut table (176 x 48): a key-sequence
//! edit with a clear button, holding a copy of its entry and its row in the shown list. A new
//! sequence is refused when it is a playback hot key, asked about when another action holds
//! it, and otherwise given to the action; the table is then refreshed around the row. Each
//! finished sequence is judged once, however often the edit reports it.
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
    //! While a question about a sequence is open: the edit losing focus to the box finishes
    //! its editing once more, which must not ask again.
    bool asking = false;
    int tableRow = 0;
    QKeySequenceEdit* edit = nullptr;
};
