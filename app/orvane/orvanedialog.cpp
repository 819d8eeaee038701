#include "app/orvane/orvanedialog.h"

#include "app/orvane/orvanelogindialog.h"

OrvaneDialog::OrvaneDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneDialog");
    setWindowTitle(tr("Orvane Settings"));
}

void OrvaneDialog::CalllbackFromLogin(std::string& user, std::string& apiKey) {
    StoreOrvaneSignIn(user, apiKey);
    loginValidated = false;
    emit updateUINow();
}
