#include "app/dialogs/locationfoldersdialog.h"

LocationFoldersDialog::LocationFoldersDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("LocationFoldersDialog");
    setWindowTitle(tr("Location Folders"));
}
