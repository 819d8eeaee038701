#include "app/mirelo/mirelopublishnotesdialog.h"

#include "app/dialogs/standinwindow.h"

MireloPublishNotesDialog::MireloPublishNotesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloPublishNotesDialog");
    setWindowTitle(tr("Publish Notes To Mirelo"));
    SetUpStandInWindow(this, tr("The comments to publish to Mirelo will be listed here."));
}
