#include "app/orvane/orvanelogindialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/standinwindow.h"
#include "app/scripting/webservercontroller.h"

OrvaneLoginDialog::OrvaneLoginDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneLoginDialog");
    setWindowTitle(tr("Orvane Login"));
    SetUpStandInWindow(this, tr("Signing in to Orvane will be done here."));
}

void StoreOrvaneSignIn(const std::string& user, const std::string& apiKey) {
    ApplicationState* state = GetApplicationState();
    state->orvaneUser = user;
    state->orvaneApiKey = apiKey;
    state->SavePreferences();
    if (WebServerController::instance) {
        WebServerController::instance->StopWebServer();
    }
}

void OrvaneLoginDialog::CalllbackFromLogin(std::string& user, std::string& apiKey) {
    StoreOrvaneSignIn(user, apiKey);
}
