#include "app/orvane/orvanedialog.h"

#include "app/dialogs/standinwindow.h"
#include "app/orvane/orvanelogindialog.h"

OrvaneDialog::OrvaneDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneDialog");
    setWindowTitle(tr("Orvane Settings"));
    SetUpStandInWindow(this, tr("The Orvane server, user and key will be set here."));
}

void OrvaneDialog::CalllbackFromLogin(std::string& user, std::string& apiKey) {
    StoreOrvaneSignIn(user, apiKey, QString());
    signInValidated = false;
    emit updateUINow();
}
