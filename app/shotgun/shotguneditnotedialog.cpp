#include "app/shotgun/shotguneditnotedialog.h"

#include "app/dialogs/standinwindow.h"

ShotgunEditNoteDialog::ShotgunEditNoteDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunEditNoteDialog");
    setWindowTitle(tr("Edit Flow Note"));
    SetUpStandInWindow(this, tr("A note for Flow will be edited here."));
}
