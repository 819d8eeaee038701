#include "app/mirelo/mirelonotificationsdialog.h"

#include "app/dialogs/standinwindow.h"

MireloNotificationsDialog::MireloNotificationsDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloNotificationsDialog");
    setWindowTitle(tr("Notifications"));
    SetUpStandInWindow(this, tr("Your Mirelo notifications will be listed here."));
}
