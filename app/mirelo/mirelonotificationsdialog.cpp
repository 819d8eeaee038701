#include "app/mirelo/mirelonotificationsdialog.h"

MireloNotificationsDialog::MireloNotificationsDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloNotificationsDialog");
    setWindowTitle(tr("Notifications"));
}
