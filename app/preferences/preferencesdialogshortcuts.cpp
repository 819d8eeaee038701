// The Shortcuts page of the preferences dialog: the table of menu actions with one key editor
// per row, its filter and the return to the default shortcuts.

#include "app/preferences/preferencesdialog.h"

#include "app/core/applicationstate.h"
#include "app/core/keyboardshortcut.h"
#include "app/dialogs/keyboardshortcutitem.h"
#include "app/dialogs/messageboxes.h"

#include "ui_preferencesdialog.h"

#include <QMessageBox>

// Fills the table from the stored shortcuts that pass the filter, and replaces the key editors
// when the shortcuts change. A row number is an index into the filtered list, not into the stored
// one, so it holds only while the filter text and the shortcuts stay the same. For that reason a
// new filter or a restore of the defaults rebuilds the whole table.
std::vector<KeyboardShortCut> PreferencesDialog::FilteredKeyboardShortcuts() const {
    const QString filter = ui->lineEdit_FilterKeyboardShortcuts->text().trimmed().toLower();
    const auto& all = GetApplicationState()->currentKeyboardShortCuts;
    if (filter.isEmpty()) {
        return all;
    }
    std::vector<KeyboardShortCut> shown;
    for (const KeyboardShortCut& entry : all) {
        // Both sides are in lower case and the filter is trimmed, so " Zoom " finds "Zoom In".
        if (entry.description.toLower().contains(filter)) {
            shown.push_back(entry);
        }
    }
    return shown;
}

// Without rebuild, the rows and descriptions stay and only the editors are replaced, except the
// one in keepRow; -1 spares none. That mode expects the table to hold the same filtered rows
// already.
void PreferencesDialog::UpdateKeyboardShortcutTable(bool rebuild, int keepRow) {
    QTableWidget* table = ui->tableWidget_keybaordShortcuts;
    if (rebuild) {
        table->reset();
        table->setRowCount(0);
    }
    std::vector<KeyboardShortCut> shown = FilteredKeyboardShortcuts();
    int editorWidth = -1;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        if (rebuild) {
            table->insertRow(i);
            table->setItem(i, 0, new QTableWidgetItem(shown[i].description));
            auto* editor = new KeyboardShortcutItem(shown[i], i, table);
            table->setCellWidget(i, 1, editor);
            table->setRowHeight(i, 48);
            if (editorWidth < 0) {
                editorWidth = editor->width();
            }
        } else if (i != keepRow) {
            table->setCellWidget(i, 1, new KeyboardShortcutItem(shown[i], i, table));
        }
    }
    if (editorWidth >= 0) {
        // The description column takes what the editor leaves: a viewport of 600 and an editor of
        // 200 give 400. If no row was built, the widths stay as they were.
        table->setColumnWidth(0, table->viewport()->width() - editorWidth);
        table->setColumnWidth(1, editorWidth);
    }
}

void PreferencesDialog::UpdateKeyboardShortcutTableRow(int row) {
    std::vector<KeyboardShortCut> shown = FilteredKeyboardShortcuts();
    if (row < 0 || row >= static_cast<int>(shown.size())) {
        return;
    }
    // The table owns its cell widgets and disposes of the replaced editor, so pointers to the old
    // one must not be kept.
    ui->tableWidget_keybaordShortcuts->setCellWidget(
        row, 1, new KeyboardShortcutItem(shown[row], row, ui->tableWidget_keybaordShortcuts));
}

void PreferencesDialog::on_lineEdit_FilterKeyboardShortcuts_textChanged(const QString&) {
    UpdateKeyboardShortcutTable(true, -1);
}

void PreferencesDialog::on_pushButton_ResetKeyboardShortCuts_clicked() {
    QString title = tr("Restore Defaults");
    QString message = tr("Are you sure you want to restore the default keyboard shortcuts.");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (MessageBoxes::DoubleButtonMessageBox(title, message, yes, no, true) != QMessageBox::Yes) {
        return;
    }
    GetApplicationState()->RestoreDefaultKeyboardShortCuts();
    UpdateKeyboardShortcutTable(true, -1);
}
