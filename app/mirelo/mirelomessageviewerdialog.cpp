#include "app/mirelo/mirelomessageviewerdialog.h"

#include "app/dialogs/standinwindow.h"

MireloMessageViewerDialog::MireloMessageViewerDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloMessageViewerDialog");
    setWindowTitle(tr("Request Log"));
    SetUpStandInWindow(this,
                       tr("The requests sent to Mirelo and their answers will be listed here."));
}
