#include "app/shotgun/shotguneditnotedialog.h"

ShotgunEditNoteDialog::ShotgunEditNoteDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunEditNoteDialog");
    setWindowTitle(tr("Edit Flow Note"));
}
