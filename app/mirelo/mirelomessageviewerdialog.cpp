#include "app/mirelo/mirelomessageviewerdialog.h"

MireloMessageViewerDialog::MireloMessageViewerDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloMessageViewerDialog");
    setWindowTitle(tr("Request Log"));
}
