#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mirelo::test {
class TestCertificates;
}

namespace mirelo::processtest {

//! The built program, started on the test's display with the test's home folder, or, given
//! `ownHome`, with an empty home and runtime folder of its own made below that folder (so that
//! two programs run side by side as two users' would), or, given `ownRuntime` alone, with the
//! test's home and a runtime folder of its own there (made when missing: a second run of one
//! user, as from another session). The process is ended (SIGKILL) when the object goes, unless
//! it has finished.
class PlayerProcess {
public:
    explicit PlayerProcess(const QStringList& arguments, const QString& ownHome = {},
                           const QString& ownRuntime = {});
    //! The same with arguments of exact bytes, as a shell passes a name that is not UTF-8
    //! (QProcess passes Qt's UTF-8 text of each argument, which has lost such bytes): through a
    //! shell script in `folder` that runs the program with them in its place.
    static std::unique_ptr<PlayerProcess> withNativeArguments(const QList<QByteArray>& arguments,
                                                              const QString& folder,
                                                              const QString& ownHome = {},
                                                              const QString& ownRuntime = {});
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    QProcess& process() { return _process; }
    //! The process's peak resident memory in MB (VmHWM of /proc), -1 when unknown.
    long long peakResidentMb() const;
    //! The engine log this program writes (`engineLogPath` unless it has a home of its own).
    QString engineLog() const;
    //! Waits for the process to end; false after the time-out.
    bool waitForExit(int timeoutMs);
    //! The X window id of the program's largest shown top-level window other than the release
    //! notes; empty while there is none.
    QString mainWindowId() const;
    //! The X window ids of the program's shown top-level windows (a message box, which has no
    //! title, among them); `minimumArea` leaves out Qt's small helper windows (a small pop-up
    //! menu needs a smaller one).
    QStringList windowIds(long minimumArea = 150 * 80) const;
    //! The X window id of the program's shown top-level window with this title; empty if none.
    QString windowWithTitle(const QString& title) const;
    //! Waits until a shown top-level window has this title; its id, empty after the time-out.
    QString waitForWindow(const QString& title, int timeoutMs) const;
    //! The X window id of the display's root window: a screenshot of it holds every window on
    //! the display, small pop-up menus among them.
    static QString rootWindowId();
    //! The window's title (empty when it has none or is gone).
    static QString windowTitle(const QString& windowId);
    //! Moves the pointer into the middle of the window and types the key (an X key-sym name such
    //! as "space") through the XTest extension; false when that cannot be done.
    static bool pressKey(const QString& windowId, const QString& keySym);
    //! Clicks the left mouse button at the point of the window through the XTest extension.
    static bool click(const QString& windowId, const QPoint& point);
    //! Two left clicks in quick succession, a double click.
    static bool doubleClick(const QString& windowId, const QPoint& point);
    //! Clicks the right mouse button at the point of the window.
    static bool rightClick(const QString& windowId, const QPoint& point);
    //! Gives the window the keyboard focus and types the keys together, as "Control_L", "q".
    static bool pressKeys(const QString& windowId, const QStringList& keySyms);
    //! Drags with the left button held from one point of the window to another.
    static bool drag(const QString& windowId, const QPoint& from, const QPoint& to);
    //! Puts the window on top of the others, as a click on it does on a user's desktop: the
    //! display has no window manager, and a point of a covered window belongs to the window
    //! over it.
    static bool raise(const QString& windowId);
    //! A picture of the window as the display shows it, saved as a PNG file too.
    static QImage screenshot(const QString& windowId, const QString& pngPath);
    //! Waits until the window's picture holds still: put on top, it is taken every 150 ms until
    //! two in a row are alike (laid out, drawn, nothing arriving that changes it) or the time is
    //! up; that picture, saved as a PNG file when `pngPath` is given. Null when the window
    //! could not be taken or did not settle in time. Only for pictures that come to rest: a
    //! playing viewer never does; where a known change is awaited (a page's picture, a row),
    //! wait for that instead.
    static QImage waitForStill(const QString& windowId, int timeoutMs, const QString& pngPath = {});
    //! Waits for a still picture of the window (as `waitForStill`) in which `shows` finds what
    //! the last input or reply brings; that picture (saved when `pngPath` is given), null when
    //! none came within the time. Still alone is not always enough: a window
    //! put on top while its program is busy shows what lay there before, unchanged, until it
    //! draws again.
    static QImage waitForPicture(const QString& windowId,
                                 const std::function<bool(const QImage&)>& shows, int timeoutMs,
                                 const QString& pngPath = {});
    //! After input that changes the window: waits until its picture, once still, differs from
    //! `before` (a shot taken before the input) in more than `minShare` of `area` (all of it when
    //! empty); that picture (saved when `pngPath` is given), null when it did not change in time.
    static QImage waitForChange(const QString& windowId, const QImage& before, int timeoutMs,
                                const QString& pngPath = {}, const QRect& area = {},
                                double minShare = 0.0005);
    //! For pictures that need not come to rest (a playing viewer, a stroke being drawn): takes
    //! plain shots of the window until `shows` finds what is awaited in one or the time is up;
    //! the last shot either way (each saved at `pngPath`, as `screenshot` saves), for the case's
    //! own check.
    static QImage waitForShot(const QString& windowId,
                              const std::function<bool(const QImage&)>& shows, int timeoutMs,
                              const QString& pngPath);

private:
    PlayerProcess(const QString& program, const QStringList& arguments, const QString& ownHome,
                  const QString& ownRuntime);

    struct Window {
        QString id;
        QString title;
        long area = 0;
    };
    //! The program's shown top-level windows.
    std::vector<Window> windows(long minimumArea = 150 * 80) const;

    QProcess _process;
    //! The program's own home folder, empty when it has the test's.
    QString _home;
};

//! Pings a window of the program as a window manager does, on a thread and a display
//! connection of its own: every `intervalMs` a `_NET_WM_PING` client message goes to the
//! window, and the program's toolkit answers it on its GUI thread by sending it back to the
//! root window, where the pinger watches for it (it selects StructureNotify there, never
//! SubstructureRedirect: that would take the window manager's part and hold the program's
//! windows unmapped). One ping is out at a time; one not answered within `giveUpMs` counts as
//! unanswered and the next goes out. The pings stop with the object.
class WindowPinger {
public:
    explicit WindowPinger(const QString& windowId, int intervalMs = 200, int giveUpMs = 5000);
    ~WindowPinger();
    WindowPinger(const WindowPinger&) = delete;
    WindowPinger& operator=(const WindowPinger&) = delete;

    //! Of the pings that were answered or given up on; the one out is not counted yet.
    struct Replies {
        int sent = 0;
        int answered = 0;
        //! The longest wait for a reply, an unanswered ping's wait among them.
        int slowestMs = 0;
        //! Whether the pinger could reach the display at all.
        bool connected = false;
        //! Each ping: when it went out (ms after the first) and how long its answer took.
        std::vector<std::pair<int, int>> waits;
    };
    Replies replies() const;

private:
    void run(unsigned int window, int intervalMs, int giveUpMs);

    mutable std::mutex _mutex;
    Replies _replies;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

//! Empties the test's home folder, so that the program starts as for a new user.
void emptyHome();

//! A case that starts the program as a new user does, from an empty home folder.
class NewUserCase : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

//! The engine log of the programs started by this test ("log.txt" in the documents folder).
QString engineLogPath();
QString readEngineLog();
//! How many first frames the engine log names (the test's home's when no log is given).
int firstFramesShown(const QString& log = readEngineLog());

//! Runs the condition every 50 ms, processing events, until it holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int timeoutMs);

//! Makes a movie with the ffmpeg command line: a moving test picture and a tone.
bool makeMovie(const QString& path, const QString& size, int seconds);

//! The share of pixels (0 to 1) that differ by more than a small amount between two pictures of
//! the same size; 1 when the sizes differ.
double changedShare(const QImage& a, const QImage& b, const QRect& area);

#ifdef MIRELO_TEST_OUTPUT
//! Where a screenshot for a person to look at goes, in the test output folder (made when
//! missing).
inline QString outputPath(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}
#endif

//! How many pixels of the area are light enough to be text on the dark theme or on the viewer's
//! black (grey level above `above`): a row's name, a message, a label.
int lightPixels(const QImage& image, const QRect& area, int above = 165);

//! Types the text into the window that has the keyboard focus, as keys on the keyboard (Shift
//! held for the characters that need it), through XTest. "^a" is Control+A; "\t" Tab, "\n"
//! Return, "\v" the Down arrow, "\f" the Up arrow, "\b" Backspace, "\x1b" Escape.
bool typeKeys(const QString& windowId, const QString& text);

//! What the engine log says when the asset service's sign-in waits for the release notes.
inline constexpr const char* kSignInWaitsForNotes =
    "The sign-in window waits for the release notes to be closed";

//! Closes the release notes when they are up (Escape), waiting until they are gone and, when the
//! asset service's sign-in waited for them, until it is up; false when either did not happen.
bool closeReleaseNotesIfShown(PlayerProcess& player);
//! After the release notes were closed: when the asset service's sign-in waited for them, waits
//! until it is up (on top, with the keyboard focus), so the next input is not meant for the
//! window it comes over; false when it did not come.
bool waitForSignInAfterNotes(PlayerProcess& player);

//! A strict local service fake (a Python program) started for one case on a port it draws: the
//! world it serves written beside its transcript, whose request entries the case reads.
struct LocalService {
    LocalService() = default;
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;
    //! The transcript's request entries, in order.
    QList<QJsonObject> entries() const;

    QTemporaryDir dir;
    QString transcript;
    QProcess process;
    int port = 0;

protected:
    //! Writes the world, starts `fake` with it, the transcript and `arguments`, and waits for
    //! the port it prints.
    void start(const QString& fake, const QJsonObject& world, const QStringList& arguments = {});
};

//! The strict local asset service (tests/fakes/mirelofake.py), started for one case; with
//! certificates it speaks https with their server certificate (the program trusts their
//! authority through "CA_BUNDLE").
struct LocalAssetService : LocalService {
    explicit LocalAssetService(const QJsonObject& world,
                               const mirelo::test::TestCertificates* certificates = nullptr);
    //! "METHOD PATH" of each request, in order; with the ones the service refused marked.
    QStringList requests() const;
    QString address() const { return QString("%1://127.0.0.1:%2").arg(scheme).arg(port); }

    QString scheme = "http";
};

//! The strict local tracking service (tests/fakes/orvanefake.py), started for one case.
struct LocalTrackingService : LocalService {
    explicit LocalTrackingService(const QJsonObject& world);
    //! "METHOD PATH ERROR" of each request, one a line.
    QString summary() const;
    QString address() const { return QString("http://127.0.0.1:%1").arg(port); }
};

//! The tracking service's sign-in a new user meets: waits for the window "orvane sign in",
//! types the address into its line, saves a screenshot of it under `shot` (when given) and
//! clicks "Sign in"; true once the window has gone (the web browser signed in).
bool signInToTrackingService(PlayerProcess& player, const QString& address,
                             const QString& shot = {});

//! The program's shown windows, small pop-ups (a menu, a list) among them.
QStringList popupIds(const PlayerProcess& player);

//! Waits for a pop-up (a menu, a list) not among `before` (`popupIds` listed before the input
//! that opens it); its window id, empty when none came within the time. Input meant for a
//! pop-up waits for it: typed at once, it would reach the window under it.
QString waitForPopup(const PlayerProcess& player, const QStringList& before, int timeoutMs);

//! Clicks the point of the window and waits for the pop-up (a menu, a list) it opens; its window
//! id, empty when none came. The pop-up is saved as a PNG when `pngPath` is given.
QString clickForPopup(PlayerProcess& player, const QString& windowId, const QPoint& point,
                      const QString& pngPath = {});

//! The window that shows up after `before` was listed (a message box has no title to wait for);
//! empty when none came within the time.
QString newWindow(PlayerProcess& player, const QStringList& before, int timeoutMs);

//! The user's web browser for the web sign-in: a script (in `folder`) that fetches the page it
//! is given, as a browser would. Put it in "BROWSER" before the player starts.
QString makeBrowserScript(const QString& folder);

//! In the asset-service sign-in window: the address typed into "Base URL:", a screenshot under
//! `shot` (when given), then "Login" with the method a new user has, "Web Authentication".
bool typeWebSignIn(const QString& login, const QString& baseUrl, const QString& shot = {});

//! The new user's web sign-in: `waitForAssetSignIn`, then `typeWebSignIn`; true once the window
//! closed.
bool signInThroughTheWeb(PlayerProcess& player, const QString& baseUrl, const QString& shot = {});

//! Waits for the main window and the release notes a new user meets, closes them, then waits for
//! the asset-service sign-in window that comes up after them; the sign-in window's id, empty
//! when a step failed.
QString waitForAssetSignIn(PlayerProcess& player);

//! In the asset-service sign-in window: "Login Via:" to "Username and Password", the address,
//! the user and the password typed as a user does; a screenshot under `shot` (when given), then
//! "Login". False when a step could not be done.
bool typePasswordSignIn(const QString& login, const QString& address, const QString& email,
                        const QString& password, const QString& shot = {});

//! `waitForAssetSignIn`, then `typePasswordSignIn` to the service.
bool signInWithPassword(PlayerProcess& player, const LocalAssetService& service,
                        const QString& email, const QString& password);

//! From the menu bar by keyboard, as a user without a mouse goes: Alt, then the keys in turn,
//! each key written with a leading '>' (">Down", ">Right") opening a menu that is waited for
//! before the next key; the window titled `title` the last key shows, tried up to three times
//! (Escape closing what stayed open between tries); empty when none came.
QString openFromMenuBar(PlayerProcess& player, const QStringList& keys, const QString& title);

//! "Integrations" → "Flow" from the menu bar by keyboard, then the entry `downs` below
//! "Browse"; the window titled `title` it shows, tried up to three times (empty when none).
QString openFlowMenuEntry(PlayerProcess& player, int downs, const QString& title);

//! "Edit" → "Preferences..." from the menu bar by keyboard; the preferences window, held still
//! (laid out and drawn) for the clicks that follow, or empty when it did not come.
QString openPreferences(PlayerProcess& player);

//! Waits for the program's main window; its id, empty when the program ended first or no window
//! came within the time.
QString waitForMainWindow(PlayerProcess& player, int timeoutMs = 60000);

//! Ctrl+Q on the window, then Return on each question that follows (the close confirmation,
//! unsaved work; a window already up before is none), each pictured at the path `shots` followed by
//! "_", its number and ".png" when given; true once the program ended.
bool quitAnsweringYes(PlayerProcess& player, const QString& window, const QString& shots = {});

} // namespace mirelo::processtest
