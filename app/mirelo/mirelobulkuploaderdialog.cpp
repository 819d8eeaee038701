#include "app/mirelo/mirelobulkuploaderdialog.h"

MireloBulkUploaderDialog::MireloBulkUploaderDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloBulkUploaderDialog");
    setWindowTitle(tr("Bulk Uploader"));
}
