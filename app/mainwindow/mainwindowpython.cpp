// The scripts' tracking-service sign-in: a script function waits for the validation of the
// stored credentials, then is called with them.
#include "app/mainwindow/mainwindow.h"

#include "app/scripting/publicpythonorvanecommands.h"
#include "app/scripting/scriptmoduleneighbours.h"

void MainWindow::ValidateWithOrvaneForPythonAPI(QString& functionName) {
    orvanePythonFunctionName = functionName;
    scriptmoduleneighbours::validateOrvaneSignIn(*this, OrvaneValidationForPythonAPI);
}

void MainWindow::SetupBrowserForValidation(int mode) {
    if (mode == OrvaneValidationForPythonAPI && !orvanePythonFunctionName.isEmpty()) {
        PublicPythonOrvaneCommands::QueueCredentialsCall(orvanePythonFunctionName);
    }
}
