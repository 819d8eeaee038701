#include "app/mirelo/mirelobulkuploaderdialog.h"

#include "app/dialogs/standinwindow.h"

MireloBulkUploaderDialog::MireloBulkUploaderDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloBulkUploaderDialog");
    setWindowTitle(tr("Bulk Uploader"));
    SetUpStandInWindow(this, tr("The files waiting to be uploaded to Mirelo will be listed here."));
}
