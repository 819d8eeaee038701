#pragma once

#include <QByteArray>

class MainWindow;

// The calls of the script modules into neighbours that are completed alongside them: each
// takes the neighbour's member when it is there and otherwise does the least.
namespace scriptmoduleneighbours {

//! `MainWindow::PerformSaveAllAnnotatedFramesInPlaylist(false)`; nothing is saved without it.
void saveAllAnnotatedFramesInPlaylist(MainWindow& window);

//! `VexaController::ResumeSocket()`; without it the socket is only no longer held.
void resumeSessionSocket();

//! `VexaController::LoadSessionFromText`; without the session reader nothing is loaded.
void loadSessionFromText(QByteArray& text);

//! `OrvaneLoginDialog::validateWithServer(mode)`. Without a tracking-service client nothing
//! can be validated: the validation error is shown.
void validateOrvaneSignIn(MainWindow& window, int mode);

} // namespace scriptmoduleneighbours
