#include "app/mirelo/mirelopublishnotesdialog.h"

MireloPublishNotesDialog::MireloPublishNotesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloPublishNotesDialog");
    setWindowTitle(tr("Publish Notes To Mirelo"));
}
