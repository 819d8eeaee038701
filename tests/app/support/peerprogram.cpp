/*
 * Runs the player's main window inside a test peer and steers it by lines read from standard
 * input, each answered by one line on standard output. The constructor sets up the engine and Qt,
 * openWindow builds the controllers and the window, and run shows it and enters the event loop;
 * they must be called in this order. From then on readInput cuts the input into lines, answer
 * carries each one out, and reply sends the result. The free functions are steps that work on the
 * window through its own actions and controls, found by object name.
 */
#include "tests/app/support/peerprogram.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/platform.h"
#include "app/core/singleapplication.h"
#include "app/core/startup.h"
#include "app/core/surfaceformat.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/core/applicationstate.h"
#include "app/preferences/preferencesdialog.h"
#include "app/session/logindialog.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <engine/core/Context.h>
#include <engine/device/Init.h>
#include <engine/qtwidget/Init.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cstdio>

namespace mirelo::peer {

// The prefix tells replies from anything else the player prints. A line must hold no line break of
// its own, or the reader would see its rest as other output. The flush is needed because standard
// output to a pipe is buffered, and the test would wait for a reply still held here.
void reply(const QByteArray& line) {
    std::fputs(">> ", stdout);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void closeReleaseNotes() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && dynamic_cast<WhatIsNewDialog*>(widget)) {
            widget->close();
        }
    }
    // Lets the closing take effect on screen before the caller goes on, for example to grab a
    // picture.
    QApplication::processEvents();
}

QJsonArray linePoints(const DisplayStoreEntryLine& line) {
    QJsonArray points;
    for (const LinePoint& point : line.points) {
        // Each point becomes a pair of its own, so the points (0.25, 0.5) and (1, 0) give
        // [[0.25,0.5],[1,0]]. A line without points gives an empty array.
        points.append(QJsonArray{static_cast<double>(point.x), static_cast<double>(point.y)});
    }
    return points;
}

namespace {

//! A drag with the left button across the viewer, from (x1, y1) to (x2, y2) in fractions of its
//! size, in ten moves.
bool dragAcrossViewer(const QList<QByteArray>& words) {
    ViewController* viewer = ViewController::instance.get();
    QWindow* target = viewer ? viewer->GetRenderTarget() : nullptr;
    // Word 0 is the verb and the four fractions follow it, which makes five words.
    if (!target || words.size() < 5) {
        return false;
    }
    // In a viewer of 800 by 600, "draw 0.25 0.5 0.75 0.5" drags from (200, 300) to (600, 300).
    const auto at = [&](int i) {
        return QPoint(qRound(words[i].toDouble() * target->width()),
                      qRound(words[i + 1].toDouble() * target->height()));
    };
    const QPoint from = at(1);
    const QPoint to = at(3);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step) {
        // Multiplying before dividing keeps the last move exactly on the end point. For a distance
        // of 14 pixels, dividing first would round the step to 1 and stop after 10.
        QTest::mouseMove(target, from + (to - from) * step / 10);
    }
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
    return true;
}

} // namespace

PeerProgram::PeerProgram(int& argc, char** argv) {
    // The heap kept as the program keeps it: its large blocks mapped, not left in the heap.
    boundHeapRetention();
    InstallExceptionHandler();
    QCoreApplication::setApplicationName("Mirelo Player");
    // Qt reads this attribute while the application object is being made, so it has to be set
    // before that.
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);

    context = vl::system::Context::create();
    vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    vl::device::init(context);

    // Comes after the engine's Qt set-up, so this format is the one in force when the first window
    // is made.
    QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));

    app = std::make_unique<QApplication>(argc, argv);
}

// The order matters: the window goes first because it uses the controllers, and widgets must be
// gone before the application object. The context was handed to the engine holder and is let go
// last.
PeerProgram::~PeerProgram() {
    mainWindow.reset();
    ViewController::instance.reset();
    VlrController::instance.reset();
    single.reset();
    app.reset();
    context.reset();
}

void PeerProgram::readArguments(const Option& option) {
    const QStringList arguments = QCoreApplication::arguments();
    // Argument 0, the program's name, is kept as the first entry, as in a real command line.
    // openWindow relies on files[0] being there.
    files = {arguments.value(0).toStdString()};
    for (int i = 1; i < arguments.size(); ++i) {
        // An "--at" with no value after it is not taken here but offered to the option handler
        // like the rest. "peer --at 960 a.mov" sets left to 960 and leaves "peer" and "a.mov" in
        // files.
        if ("--at" == arguments[i] && i + 1 < arguments.size()) {
            left = arguments[++i].toInt();
        } else if (!option || !option(arguments, i)) {
            files.push_back(arguments[i].toStdString());
        }
    }
}

MainWindow* PeerProgram::openWindow(const std::function<void()>& afterCommandLine) {
    // A peer with options of its own calls readArguments beforehand. The list then holds at least
    // the program's name and is not read again.
    if (files.empty()) {
        readArguments();
    }
    single =
        std::make_unique<SingleApplication>(QStringList{QString::fromStdString(files[0])}, 1000);
    GetCommandLineContoller()->SetCommandLineArgs(files);
    // The hook runs when the arguments are set but before the engine holder has its context and
    // before the window exists.
    if (afterCommandLine) {
        afterCommandLine();
    }

    // The context has to be in the holder before the controllers below are asked for. Their
    // results are not used here; the calls are made for what they do.
    GetVlrController()->SetContext(context);
    setColourStyle();
    GetOcioController();
    GetCompareController();
    GetDisplayStore();
    GetSaveFrameController();
    geometry = std::make_unique<QByteArray>();
    state = std::make_unique<QByteArray>();
    // Fills both buffers, so they must have been made before this call.
    LoadLanguageAndMainWindowGeo(*app, *geometry, *state);

    mainWindow = std::make_unique<MainWindow>();
    // Messages that go through this hook are collected as "title | text" for a peer to report.
    // Those raised while the window was being built came too early to be among them.
    GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
        boxes << title + " | " + text;
    };
    return mainWindow.get();
}

int PeerProgram::run(const Commands& commands) {
    // Stored before any input is read, so that the first command already finds the peer's own
    // verbs.
    own = commands;
    mainWindow->resize(960, 640);
    // The left edge comes from "--at", which lets a test place several players side by side.
    mainWindow->move(left, 0);
    mainWindow->show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [this] { readInput(); });
    // The test holds back its commands until it reads this, so it is sent once the window is shown
    // and input is being watched.
    reply("started");
    return QApplication::exec();
}

QByteArray PeerProgram::answer(const QByteArray& line) {
    // Splitting at each space means that an argument, such as the path of "shot", cannot contain
    // one.
    const QList<QByteArray> words = line.split(' ');
    const QByteArray& verb = words.value(0);
    // The peer's own commands are asked first and can replace a verb below; an empty optional
    // passes the line on.
    if (own) {
        if (std::optional<QByteArray> answered = own(words)) {
            return *answered;
        }
    }
    if ("play" == verb || "pause" == verb) {
        // One button serves both verbs, so a click in the wrong state would do the opposite.
        // "play" while playing and "pause" while not playing are already fulfilled and answer "ok"
        // without a click.
        if (("play" == verb) == GetMediaController()->IsMediaPlaying()) {
            return "ok";
        }
        auto* button = named<QAbstractButton>(mainWindow.get(), "playButton");
        if (!button) {
            return "no";
        }
        button->click();
        return "ok";
    }
    if ("draw" == verb) {
        return dragAcrossViewer(words) ? "ok" : "no";
    }
    if ("shot" == verb) {
        closeReleaseNotes();
        mainWindow->raise();
        // The display stacks the raised window and the viewer repaints before the grab.
        QTest::qWait(300);
        // This grabs what the screen shows at the window's place, so anything lying over the
        // window would be in the picture. That is why the release notes are closed and the window
        // is raised first.
        const QPixmap picture = mainWindow->screen()->grabWindow(mainWindow->winId());
        return picture.save(QString::fromUtf8(words.value(1)), "PNG") ? "ok" : "no";
    }
    if ("quit" == verb) {
        // Queued for the event loop, so quitting begins only after readInput has sent the "ok".
        QTimer::singleShot(0, qApp, &QApplication::quit);
        return "ok";
    }
    return "unknown " + verb;
}

void PeerProgram::readInput() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means the test's end of the pipe is closed. Quitting then keeps the player from
    // outliving its test.
    if (n <= 0) {
        QTimer::singleShot(0, qApp, &QApplication::quit);
        return;
    }
    pending.append(buffer, static_cast<int>(n));
    int end = 0;
    // One read may bring part of a line or several lines. After "pl" and then "ay\nquit\n", the
    // first call answers nothing and the second answers "play" and "quit"; an unfinished rest
    // stays in pending.
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end).trimmed();
        // The line is taken out before it is answered, because a command such as "shot" runs the
        // event loop and may come back into this function, which would otherwise find the same
        // line again.
        pending.remove(0, end + 1);
        if (!line.isEmpty()) {
            reply(answer(line));
        }
    }
}

// The sync-session steps every session-joining peer takes, as a user does them.

namespace {

//! Replaces a line edit's text by typing, then presses Return (its editing is finished).
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    // Clears the field explicitly, as typing an empty text would leave the selected old one in
    // place.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

//! The preferences window from the menu, on the page that holds `control`.
PreferencesDialog* preferencesShowing(MainWindow* window, QWidget* control) {
    auto* open = window->findChild<QAction*>("actionPreferences");
    if (!open) {
        return nullptr;
    }
    open->trigger();
    QApplication::processEvents();
    PreferencesDialog* dialog = window->GetPreferencesDialog();
    auto* tabs = named<QTabWidget>(dialog, "tabWidget");
    if (!dialog || !dialog->isVisible() || !tabs) {
        return nullptr;
    }
    // A control on a page that is not current is hidden and cannot take the focus. With a null
    // control the current page stays as it is.
    for (int page = 0; page < tabs->count(); ++page) {
        if (control && tabs->widget(page)->isAncestorOf(control)) {
            tabs->setCurrentIndex(page);
        }
    }
    return dialog;
}

} // namespace

bool typeSyncServers(MainWindow* window, const QList<QByteArray>& words) {
    PreferencesDialog* dialog = window->GetPreferencesDialog();
    auto* useSync = named<QCheckBox>(dialog, "checkBoxAltSyncServer");
    auto* syncServer = named<QLineEdit>(dialog, "lineEditAltSyncServer");
    auto* syncPort = named<QSpinBox>(dialog, "spinBoxAltSyncPort");
    auto* protocol = named<QComboBox>(dialog, "comboBoxAltProtocol");
    auto* useWeb = named<QCheckBox>(dialog, "checkBoxAltWebServer");
    auto* webServer = named<QLineEdit>(dialog, "lineEditAltWebServer");
    // The preferences are opened by the last test in this chain, so nothing is opened or changed
    // when a word or a control is missing. Word 1 is the sync port and word 2 the web server.
    if (words.size() < 3 || !useSync || !syncServer || !syncPort || !protocol || !useWeb ||
        !webServer || !preferencesShowing(window, useSync)) {
        return false;
    }
    // A click toggles the box, so it is made only when the box is off.
    if (!useSync->isChecked()) {
        useSync->click();
    }
    typeInto(syncServer, "vexa.localhost");
    syncPort->setFocus();
    // With the old number selected, the typed digits replace it instead of being added to it.
    syncPort->selectAll();
    QTest::keyClicks(syncPort, QString::fromLatin1(words[1]));
    QTest::keyClick(syncPort, Qt::Key_Return);
    protocol->setCurrentIndex(protocol->findText("wss"));
    if (!useWeb->isChecked()) {
        useWeb->click();
    }
    typeInto(webServer, QString::fromLatin1(words[2]));
    dialog->close();
    // Read back after the dialog has closed: success means that the sync server, its port and both
    // switches have reached the application's state, not merely that keys were sent.
    const ApplicationState* state = GetApplicationState();
    return state->useAltSyncServer && "vexa.localhost" == state->altSyncServer &&
           words[1].toInt() == state->altSyncServerPort && state->useAltWebServer;
}

//! The login dialog from the window's "Start or Join Sync Session", filled, and its
//! Continue clicked once this command has been answered (the busy dialog it opens runs its
//! own event loop until the session is there).
bool startSessionLogin(MainWindow* window, const QList<QByteArray>& words) {
    auto* start = window->findChild<QAction*>("actionCreate_or_Join_Sync_Session");
    if (!start) {
        return false;
    }
    start->trigger();
    QApplication::processEvents();
    LoginDialog* dialog = window->loginDialog;
    if (!dialog || !dialog->isVisible()) {
        return false;
    }
    auto* create = named<QRadioButton>(dialog, "radioButtonCreateSession");
    auto* user = named<QLineEdit>(dialog, "lineEditUsername");
    auto* password = named<QLineEdit>(dialog, "lineEditPassword");
    auto* key = named<QLineEdit>(dialog, "lineEditSessionKey");
    auto* guard = named<QCheckBox>(dialog, "checkBox_passwordProtectThisReview");
    auto* go = named<QAbstractButton>(dialog, "pushButtonContinue");
    // Checked before any typing, so a missing control leaves the form untouched.
    if (!create || !user || !password || !key || !guard || !go) {
        return false;
    }
    // Word 0 chooses the form: "create" takes a user name and a password, and any other verb takes
    // only a session key.
    if ("create" == words.value(0)) {
        if (words.size() < 3) {
            return false;
        }
        create->click();
        QTest::keyClicks(user, QString::fromUtf8(words[1]));
        QTest::keyClicks(password, QString::fromUtf8(words[2]));
        // The new session is made without password protection, whatever the box showed before.
        if (guard->isChecked()) {
            guard->click();
        }
    } else {
        if (words.size() < 2) {
            return false;
        }
        // Typing the key chooses "Join Session".
        QTest::keyClicks(key, QString::fromUtf8(words[1]));
    }
    // The button is also the timer's context object, so the click is dropped if the dialog is
    // destroyed first. The true returned below says that the form is filled, not that the session
    // was reached.
    QTimer::singleShot(0, go, [go] { go->click(); });
    return true;
}

} // namespace mirelo::peer
