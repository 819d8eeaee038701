#include "app/orvane/orvaneeditnotedialog.h"

OrvaneEditNoteDialog::OrvaneEditNoteDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneEditNoteDialog");
    setWindowTitle(tr("Edit Orvane Note"));
}
