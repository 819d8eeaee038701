// The drawing colour, the typing of text annotations and the line-width and text-size menus.
#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/screennotestextedit.h"
#include "app/core/applicationstate.h"
#include "app/session/vexa.h"
#include "app/viewer/viewcontroller.h"

#include "ui_mainwindow.h"

#include <QColor>
#include <QTextCursor>

namespace {

//! The text annotation the viewer is editing, or null.
DisplayStoreEntryScreenNote* activeTextAnnotation() {
    if (!ViewController::instance || ViewController::instance->activeEntryId.empty()) {
        return nullptr;
    }
    return dynamic_cast<DisplayStoreEntryScreenNote*>(
        GetDisplayStore()->GetDisplayEntry(ViewController::instance->activeEntryId));
}

//! Checks each named action exactly when its value is the one given.
void checkMatching(MainWindow& window,
                   const std::initializer_list<std::pair<const char*, int>>& entries, int value) {
    for (const auto& [name, entryValue] : entries) {
        if (QAction* action = window.menuAction(name)) {
            action->setChecked(entryValue == value);
        }
    }
}

} // namespace

void MainWindow::currentColorHasChanged(const QColor& colour) {
    if (!colour.isValid()) {
        return;
    }
    Vexa* vexa = GetVexa();
    if (QColor(vexa->colourRed, vexa->colourGreen, vexa->colourBlue) == QColor(colour.rgb())) {
        return;
    }
    // The user's drawing colour, which new annotations and the session take.
    vexa->colourRed = colour.red();
    vexa->colourGreen = colour.green();
    vexa->colourBlue = colour.blue();
    ui->selectColourToolButton->repaint();
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        note->r = colour.red();
        note->g = colour.green();
        note->b = colour.blue();
        note->UpdateObjectPosFontAndColour();
        GetDisplayStore()->changed = true;
    }
}

void MainWindow::onHiddenTextEditChange() {
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        QString text = ui->hiddenTextEdit->toPlainText();
        note->SetNote(text);
        note->cursorIndex = ui->hiddenTextEdit->textCursor().position();
        note->UpdateObjectText();
        GetDisplayStore()->changed = true;
    }
    // The caret blinks and the text grows only while the viewer keeps repainting.
    GetViewController()->DisplayLinkStart();
}

void MainWindow::UpdateLineWidthMenu() {
    checkMatching(*this,
                  {{"action_line1", 1},
                   {"action_line2", 2},
                   {"action_line4", 4},
                   {"action_line8", 8},
                   {"action_line16", 16},
                   {"action_line32", 32},
                   {"action_line64", 64}},
                  GetApplicationState()->lineWidth);
}

void MainWindow::UpdateScreenNoteTextSizeMenu() {
    checkMatching(*this, {{"actionSmall", 10}, {"actionMedium", 14}, {"actionLarge", 20}},
                  GetApplicationState()->screenNoteFontSize);
}
