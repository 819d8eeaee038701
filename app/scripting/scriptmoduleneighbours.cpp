/*
 * Passes four calls from the script modules on to the main window, the session controller and the
 * sign-in dialog. Each exported function hands its object to a template in the unnamed namespace,
 * where a `requires` test decides at compile time between the neighbour's member and a fallback.
 */
#include "app/scripting/scriptmoduleneighbours.h"

#include "app/dialogs/messageboxes.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/session/vexacontroller.h"

namespace scriptmoduleneighbours {

namespace {

template <typename Window>
void savePlaylistFrames(Window& window) {
    // The test has to sit in a template: with a concrete type, a missing member would be a compile
    // error rather than a false condition.
    if constexpr (requires { window.PerformSaveAllAnnotatedFramesInPlaylist(false); }) {
        window.PerformSaveAllAnnotatedFramesInPlaylist(false);
    }
}

template <typename Controller>
void resumeHeldMessages(Controller& controller) {
    if constexpr (requires { controller.ResumeSocket(); }) {
        controller.ResumeSocket();
    } else {
        controller.socketPaused = false;
    }
}

template <typename Controller>
void readSessionText(Controller& controller, QByteArray& text) {
    if constexpr (requires { controller.LoadSessionFromText(text); }) {
        controller.LoadSessionFromText(text);
    }
}

template <typename Dialog>
void validateSignIn(Dialog* dialog, int mode) {
    if constexpr (requires { dialog->validateWithServer(mode); }) {
        dialog->validateWithServer(mode);
    } else {
        // `mode` plays no part in this branch, so the same box appears whatever the caller asked
        // for.
        QString title = TranslationStrings::GetErrorValidatingWithOrvane();
        QString text = OrvaneLoginDialog::tr("The tracking service could not validate the "
                                             "stored user name and API key.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
    }
}

} // namespace

void saveAllAnnotatedFramesInPlaylist(MainWindow& window) {
    savePlaylistFrames(window);
}

void resumeSessionSocket() {
    // The pointer is dereferenced as it comes, so the controller must already exist.
    resumeHeldMessages(*GetVexaController());
}

void loadSessionFromText(QByteArray& text) {
    readSessionText(*GetVexaController(), text);
}

void validateOrvaneSignIn(MainWindow& window, int mode) {
    validateSignIn(window.orvaneLoginDialog, mode);
}

} // namespace scriptmoduleneighbours
