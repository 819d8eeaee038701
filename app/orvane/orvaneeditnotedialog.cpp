#include "app/orvane/orvaneeditnotedialog.h"

#include "app/dialogs/standinwindow.h"

OrvaneEditNoteDialog::OrvaneEditNoteDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneEditNoteDialog");
    setWindowTitle(tr("Edit Orvane Note"));
    SetUpStandInWindow(this, tr("A note for Orvane will be edited here."));
}
