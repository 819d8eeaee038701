#pragma once

// The player as a peer program for the multi-player tests: started as the program starts it
// (engine context, controllers, main window), steered by one command per line on stdin and
// answering each on stdout with one line that starts with ">> ", so whatever else the program
// prints is told apart.
//
// Every peer knows these commands besides its own:
//   play | pause               the play button, when the player is not already so
//   draw X1 Y1 X2 Y2           a drag across the viewer, in fractions of its size, in ten moves
//   shot PATH                  a PNG of the window, raised first
//   quit
//
// and every peer takes "--at LEFT" on its command line: the window takes its least size with its
// left edge at LEFT, so two players share a display.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainWindow;
class QApplication;
class SingleApplication;
class DisplayStoreEntryLine;

namespace vl::system {
class Context;
}

namespace mirelo::peer {

//! One answer line on stdout.
void reply(const QByteArray& line);

//! The child of `parent` of that object name and type, null without a parent.
template <typename T>
T* named(QWidget* parent, const char* name) {
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

//! The release notes a new user meets, read and closed.
void closeReleaseNotes();

//! "servers PORT WEBURL": the preferences' alternate sync server (wss, "vexa.localhost", PORT)
//! and web server (WEBURL) typed into the Network page; true when the settings hold them.
bool typeSyncServers(MainWindow* window, const QList<QByteArray>& words);
//! "create USER PASSWORD" or "join KEY": the login dialog from the window's "Start or Join Sync
//! Session", filled, and its Continue clicked once the command has been answered (the busy
//! dialog it opens runs its own event loop until the session is there).
bool startSessionLogin(MainWindow* window, const QList<QByteArray>& words);

//! A stroke's points as [x, y] pairs.
QJsonArray linePoints(const DisplayStoreEntryLine& line);

class PeerProgram {
public:
    //! An option of the peer's own on its command line: given the arguments and the index of
    //! one, takes it (moving the index past its values) and answers true, or answers false.
    using Option = std::function<bool(const QStringList& arguments, int& i)>;
    //! One command line (split at spaces) answered by the peer's own commands, or nothing when
    //! the verb is not one of them.
    using Commands = std::function<std::optional<QByteArray>(const QList<QByteArray>& words)>;

    //! The engine context, the default GL surface format and the application.
    PeerProgram(int& argc, char** argv);
    //! Closes the window and takes the program down in the order the player does.
    ~PeerProgram();
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    //! Reads "--at LEFT" and the peer's own options; every other argument is a movie.
    void readArguments(const Option& own = {});
    //! The single-instance guard, the command line's movies, the controllers and the main window
    //! as the program makes them. `afterCommandLine` runs once the command line is handed over,
    //! before the controllers are made.
    MainWindow* openWindow(const std::function<void()>& afterCommandLine = {});
    //! Shows the window at its place, answers "started" and runs until "quit" or the end of stdin.
    int run(const Commands& commands);

    //! The movies of the command line.
    std::size_t movieCount() const { return files.size() - 1; }
    MainWindow* window() const { return mainWindow.get(); }
    //! The message boxes shown so far, as "title | text", recorded and never left on the display.
    QStringList boxes;

private:
    QByteArray answer(const QByteArray& line);
    void readInput();

    std::shared_ptr<vl::system::Context> context;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<SingleApplication> single;
    std::unique_ptr<QByteArray> geometry;
    std::unique_ptr<QByteArray> state;
    std::unique_ptr<MainWindow> mainWindow;
    std::vector<std::string> files;
    int left = 0;
    Commands own;
    QByteArray pending;
};

} // namespace mirelo::peer
