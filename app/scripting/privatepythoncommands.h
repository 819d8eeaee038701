#pragma once

#include <string>

//! Module "PrivatePythonCommands", alias `korvalaPrivate`: the calls the built-in
//! tracking-service scripts make. Scripts cannot construct it.
class PrivatePythonCommands {
public:
    //! Tells the tracking service's pages that the adds have ended ("addMoviesCompleted()").
    void AddMovieComplete();
    void AddMovieForOrvane(std::string path, std::string name, std::string versionId,
                           std::string reviewId, std::string listId, std::string fileType,
                           bool makeActive);
    void ShowNoComponentsFoundMessage(std::string names);
    //! A one-button box over the main window, shown once the running script has returned (a
    //! box's own event loop must not run other scripts inside this one).
    void ShowMessageBox(std::string title, std::string text);
    void HideBusyMessageBox() {}
    void ShowBusyMessageBox(std::string) {}
};
