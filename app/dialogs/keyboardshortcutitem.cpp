/*
 * Lets the user edit one shortcut and writes the result to the application state. A finished edit
 * reaches sequenceEntered, which either restores the old sequence through resetEdit or stores the
 * new one; an empty sequence and the clear button both lead to sequenceCleared. The item's own
 * copy in `shortcut` is kept in step with each stored change, because later edits are compared
 * with it.
 */
#include "app/dialogs/keyboardshortcutitem.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/preferences/preferencesdialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

//! The preferences window the table lives in: the main window's, else the one on screen.
PreferencesDialog* preferencesDialog() {
    if (MainWindow* window = getMainWindow(); window && window->preferencesDialog) {
        return window->preferencesDialog;
    }
    // Without a main window, or before it has its dialog, the top-level widgets are searched; null
    // when none is a PreferencesDialog, which callers check for.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<PreferencesDialog*>(widget)) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

KeyboardShortcutItem::KeyboardShortcutItem(KeyboardShortCut& entry, int row, QWidget* parent)
    : QWidget(parent)
    , shortcut(entry)
    , tableRow(row) {
    setFixedSize(176, 48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 8);
    edit = new QKeySequenceEdit(shortcut.sequence, this);
    edit->setObjectName("keySequenceEdit");
    edit->setClearButtonEnabled(true);
    layout->addWidget(edit);
    connect(edit, &QKeySequenceEdit::editingFinished, this,
            [this] { sequenceEntered(edit->keySequence()); });
    // The clear button of the edit's line (typing a new sequence empties the line too, so
    // the button itself is followed).
    if (auto* line = edit->findChild<QLineEdit*>()) {
        // The program's own words for Qt's prompt, and room for them beside the clear button.
        line->setPlaceholderText(tr("Press shortcut"));
        const int needed = line->fontMetrics().horizontalAdvance(line->placeholderText()) +
                           layout->contentsMargins().left() + layout->contentsMargins().right() +
                           line->height();
        // The width only grows: 176 stays unless the prompt, the margins, a square for the clear
        // button and 16 spare pixels need more.
        setFixedSize(std::max(width(), needed + 16), height());
        // This is the object name Qt itself gives the action. Should it not be found, an emptied
        // edit still reaches sequenceCleared once its editing finishes.
        if (auto* clear = line->findChild<QAction*>("_q_qlineeditclearaction")) {
            connect(clear, &QAction::triggered, this, [this] {
                // With no sequence set there is nothing to take away, so neither the state nor the
                // table is touched.
                if (!shortcut.sequence.isEmpty()) {
                    sequenceCleared();
                }
            });
        }
    }
}

void KeyboardShortcutItem::resetEdit() {
    edit->setKeySequence(shortcut.sequence);
}

void KeyboardShortcutItem::sequenceEntered(const QKeySequence& entered) {
    QKeySequence sequence = entered;
    // The comparison ends repeated reports: once a sequence is stored, or the old one restored,
    // the edit holds the same as `shortcut`.
    if (asking || sequence == shortcut.sequence) {
        return;
    }
    if (sequence.isEmpty()) {
        sequenceCleared();
        return;
    }
    if (MainWindow::IsKeySequenceHotKey(sequence)) {
        QString title = tr("Invalid Keyboard Shortcut");
        QString text = tr("That key cannot be used as a shortcut");
        {
            // The block ends with the message box, so `asking` returns to its former value before
            // the edit is reset.
            const QScopedValueRollback<bool> question(asking, true);
            MessageBoxes::SingleButtonMessageBox(title, text, false);
        }
        resetEdit();
        return;
    }
    ApplicationState* state = GetApplicationState();
    const int holder = state->GetKeyboardShortCutIndex(sequence);
    // A negative index means that no action holds the sequence. Finding this row's own name is no
    // conflict.
    if (holder >= 0 && state->currentKeyboardShortCuts[holder].name != shortcut.name) {
        QString title = tr("Keyboard Shortcut Conflict");
        QString text = tr("The new keyboard shortcut conflicts with the shortcut for '%1'.\n\nDo "
                          "you want to continue?")
                           .arg(state->currentKeyboardShortCuts[holder].description);
        QString yes = tr("Yes");
        QString no = tr("No");
        int answer = QMessageBox::No;
        {
            const QScopedValueRollback<bool> question(asking, true);
            answer = MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true);
        }
        // Any answer other than Yes keeps the old shortcut.
        if (answer != QMessageBox::Yes) {
            resetEdit();
            return;
        }
    }
    state->SetShortCut(shortcut.name, sequence);
    // The copy is updated before the table refresh, so an editingFinished raised during it stops
    // at the comparison above.
    shortcut.sequence = sequence;
    if (PreferencesDialog* dialog = preferencesDialog()) {
        dialog->UpdateKeyboardShortcutTable(false, tableRow);
    }
}

// Stores an empty sequence without asking, since one cannot conflict. It reads nothing from the
// edit, so it may be called whatever the edit shows.
void KeyboardShortcutItem::sequenceCleared() {
    GetApplicationState()->SetShortCut(shortcut.name, QKeySequence());
    shortcut.sequence = QKeySequence();
    if (PreferencesDialog* dialog = preferencesDialog()) {
        dialog->UpdateKeyboardShortcutTableRow(tableRow);
    }
}
