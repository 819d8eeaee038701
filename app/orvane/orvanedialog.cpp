#include "app/orvane/orvanedialog.h"

#include "app/core/applicationstate.h"
#include "app/scripting/webservercontroller.h"

OrvaneDialog::OrvaneDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneDialog");
    setWindowTitle(tr("Orvane Settings"));
}

void OrvaneDialog::CalllbackFromLogin(std::string& user, std::string& apiKey) {
    ApplicationState* state = GetApplicationState();
    state->orvaneUser = user;
    state->orvaneApiKey = apiKey;
    state->SavePreferences();
    if (WebServerController::instance) {
        WebServerController::instance->StopWebServer();
    }
    loginValidated = false;
    emit updateUINow();
}
