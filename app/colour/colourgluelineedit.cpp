/*
 * Handles Return and the loss of focus ahead of the base class.
 */
#include "app/colour/colourgluelineedit.h"

#include "app/colour/colourgluedialog.h"

#include <QKeyEvent>

ColourGlueLineEdit::ColourGlueLineEdit(QWidget* parent)
    : FileDropLineEdit(parent) {}

bool ColourGlueLineEdit::event(QEvent* event) {
    // The colour dialog this line belongs to (the main window's).
    auto* dialog = qobject_cast<ColourGlueDialog*>(window());
    if (QEvent::KeyPress == event->type() &&
        Qt::Key_Return == static_cast<QKeyEvent*>(event)->key()) {
        if (dialog) {
            dialog->setFocus();
        }
        // Return is consumed even without a dialog. The path is not stored here: moving the focus
        // brings a FocusOut event, which does that below.
        return true;
    }
    if (QEvent::FocusOut == event->type() && dialog) {
        dialog->LineEditProfilePathEditingFinished();
    }
    return FileDropLineEdit::event(event);
}
