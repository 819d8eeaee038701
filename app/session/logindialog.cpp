#include "app/session/logindialog.h"

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("LoginDialog");
    setWindowTitle(tr("Sync Session Login"));
}
