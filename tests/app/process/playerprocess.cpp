#include "tests/app/process/playerprocess.h"

#include "app/core/filelog.h"
#include "tests/app/support/apptestsupport.h"
#include "tests/app/support/xtestdrag.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/fakes/pythonfake.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include <dlfcn.h>
#include <poll.h>

#include <xcb/xcb.h>

namespace mirelo::processtest {

namespace {

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The windows are read and raised over one connection of this process to the test's display:
// a wait asks for them every 50 ms, and an xwininfo and two more tools per window at each ask,
// as the picture's raise through Python, took time from the program under test and the cases
// beside it on a small machine.
template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XReply<Reply> xReply(Reply* reply) {
    return XReply<Reply>(reply, &std::free);
}

xcb_connection_t* xDisplay() {
    static xcb_connection_t* connection = nullptr;
    if (connection && xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
    if (!connection) {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
        }
    }
    // The connection asks for no events: what comes is the error of a question about a window
    // that went meanwhile (its answer is then empty), read here so that none pile up.
    while (connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            break;
        }
        std::free(event);
    }
    return connection;
}

xcb_atom_t xAtom(const char* name) {
    xcb_connection_t* c = xDisplay();
    if (!c) {
        return XCB_ATOM_NONE;
    }
    const auto reply = xReply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_get_property_cookie_t askProperty(xcb_window_t window, xcb_atom_t property) {
    return xcb_get_property(xDisplay(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
}

QByteArray propertyBytes(xcb_get_property_cookie_t cookie) {
    const auto reply = xReply(xcb_get_property_reply(xDisplay(), cookie, nullptr));
    if (!reply || reply->format == 0) {
        return {};
    }
    // The value's length in bytes, whatever the format's word size.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

xcb_window_t toWindow(const QString& windowId) {
    bool ok = false;
    const uint value = QString(windowId).remove(QRegularExpression("^0x")).toUInt(&ok, 16);
    return ok ? value : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

QString toWindowId(xcb_window_t window) {
    return "0x" + QString::number(window, 16);
}

//! The window's pixels as the display holds them; a null picture when the display's pixels are
//! not 32-bit words of 8-bit red, green and blue (then ImageMagick's import takes the picture).
QImage grabWindow(xcb_window_t window) {
    xcb_connection_t* c = xDisplay();
    if (!c) {
        return {};
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return {};
    }
    const auto geometry = xReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry || geometry->depth != 24 || geometry->width == 0 || geometry->height == 0) {
        return {};
    }
    const auto image =
        xReply(xcb_get_image_reply(c,
                                   xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                 geometry->width, geometry->height, ~0u),
                                   nullptr));
    const int w = geometry->width;
    const int h = geometry->height;
    if (!image || xcb_get_image_data_length(image.get()) != 4 * w * h) {
        return {};
    }
    // Blue, green, red and a padding byte, which the picture fills.
    QImage out(w, h, QImage::Format_RGB32);
    const uint32_t* from = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            row[x] = from[y * w + x] | 0xff000000u;
        }
    }
    return out;
}

//! The window's title as the user sees it (_NET_WM_NAME, else WM_NAME).
QString titleOf(xcb_window_t window) {
    static const xcb_atom_t netName = xAtom("_NET_WM_NAME");
    QByteArray name = propertyBytes(askProperty(window, netName));
    if (name.isEmpty()) {
        name = propertyBytes(askProperty(window, XCB_ATOM_WM_NAME));
    }
    return QString::fromUtf8(name);
}

} // namespace

PlayerProcess::PlayerProcess(const QStringList& arguments, const QString& ownHome,
                             const QString& ownRuntime)
    : PlayerProcess(MIRELO_PLAYER_PATH, arguments, ownHome, ownRuntime) {}

std::unique_ptr<PlayerProcess>
PlayerProcess::withNativeArguments(const QList<QByteArray>& arguments, const QString& folder,
                                   const QString& ownHome, const QString& ownRuntime) {
    const auto quoted = [](QByteArray word) { return "'" + word.replace("'", "'\\''") + "'"; };
    QByteArray script = "#!/bin/sh\nexec " + quoted(MIRELO_PLAYER_PATH);
    for (const QByteArray& argument : arguments) {
        script += " " + quoted(argument);
    }
    script += "\n";
    const QString path = folder + "/start-player.sh";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script) < 0) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script replaces itself with the program: the process is the program's.
    return std::unique_ptr<PlayerProcess>(new PlayerProcess(path, {}, ownHome, ownRuntime));
}

PlayerProcess::PlayerProcess(const QString& program, const QStringList& arguments,
                             const QString& ownHome, const QString& ownRuntime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!ownHome.isEmpty()) {
        const QProcessEnvironment own = mirelo::apptest::ownHomeEnvironment(ownHome);
        _home = own.value("HOME");
        environment.insert(own);
    } else if (!ownRuntime.isEmpty()) {
        QDir().mkpath(ownRuntime);
        QFile::setPermissions(ownRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", ownRuntime);
    }
    // No sound card, no web-engine sandbox as root, the display of the test.
    environment.insert("SDL_AUDIODRIVER", "dummy");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    _process.setProcessEnvironment(environment);
    _process.setProgram(program);
    _process.setArguments(arguments);
    _process.start();
    _process.waitForStarted(10000);
}

PlayerProcess::~PlayerProcess() {
    if (_process.state() != QProcess::NotRunning) {
        _process.kill();
        _process.waitForFinished(10000);
    }
}

long long PlayerProcess::peakResidentMb() const {
    QFile status(QString("/proc/%1/status").arg(_process.processId()));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
        }
    }
    return -1;
}

QString PlayerProcess::engineLog() const {
    // A home of its own has no user folders set up: the documents folder is the home's.
    QFile file(_home.isEmpty() ? engineLogPath() : _home + "/Documents/Mirelo Player/log.txt");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool PlayerProcess::waitForExit(int timeoutMs) {
    return _process.state() == QProcess::NotRunning || _process.waitForFinished(timeoutMs);
}

std::vector<PlayerProcess::Window> PlayerProcess::windows(long minimumArea) const {
    std::vector<Window> out;
    xcb_connection_t* c = xDisplay();
    if (!c) {
        return out;
    }
    static const xcb_atom_t pidAtom = xAtom("_NET_WM_PID");
    // Without a window manager the program's windows are children of the root window, listed
    // from the bottom of the stack up.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto tree = xReply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) {
        return out;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Every question about every child goes out before the first answer is read.
    struct Asked {
        xcb_get_property_cookie_t instance, pid;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Asked> asked;
    asked.reserve(count);
    for (int i = 0; i < count; ++i) {
        asked.push_back({askProperty(children[i], XCB_ATOM_WM_CLASS),
                         askProperty(children[i], pidAtom), xcb_get_geometry(c, children[i]),
                         xcb_get_window_attributes(c, children[i])});
    }
    const qint64 pid = _process.processId();
    for (int i = 0; i < count; ++i) {
        const QByteArray instance = propertyBytes(asked[i].instance);
        const QByteArray pidBytes = propertyBytes(asked[i].pid);
        const auto geometry = xReply(xcb_get_geometry_reply(c, asked[i].geometry, nullptr));
        const auto attributes =
            xReply(xcb_get_window_attributes_reply(c, asked[i].attributes, nullptr));
        // WM_CLASS holds the instance name first, then the class, each ended by a zero.
        if (!geometry || !attributes || instance.left(instance.indexOf('\0')) != "mirelo-player") {
            continue;
        }
        const long area = static_cast<long>(geometry->width) * geometry->height;
        // Qt's small helper windows are left out; the smallest message box is larger.
        if (area < minimumArea) {
            continue;
        }
        // Tests may run side by side on one display: only windows of this process count.
        uint32_t windowPid = 0;
        if (pidBytes.size() < int(sizeof windowPid)) {
            continue;
        }
        std::memcpy(&windowPid, pidBytes.constData(), sizeof windowPid);
        if (windowPid != pid || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        // A message box has no title.
        out.push_back({toWindowId(children[i]), titleOf(children[i]), area});
    }
    return out;
}

QStringList PlayerProcess::windowIds(long minimumArea) const {
    QStringList out;
    for (const Window& window : windows(minimumArea)) {
        out << window.id;
    }
    return out;
}

QString PlayerProcess::mainWindowId() const {
    QString best;
    long bestArea = 0;
    for (const Window& window : windows()) {
        if (window.area > bestArea && window.title != "What's New") {
            best = window.id;
            bestArea = window.area;
        }
    }
    return best;
}

QString PlayerProcess::windowWithTitle(const QString& title) const {
    for (const Window& window : windows()) {
        if (window.title == title) {
            return window.id;
        }
    }
    return {};
}

QString PlayerProcess::waitForWindow(const QString& title, int timeoutMs) const {
    QString id;
    waitFor(
        [&] {
            id = windowWithTitle(title);
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

QString PlayerProcess::rootWindowId() {
    xcb_connection_t* c = xDisplay();
    return c ? toWindowId(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root) : QString();
}

QString PlayerProcess::windowTitle(const QString& windowId) {
    const xcb_window_t window = toWindow(windowId);
    return xDisplay() && window != XCB_WINDOW_NONE ? titleOf(window) : QString();
}

namespace {

//! The display's XTest extension, reached through libX11 and libXtst loaded into this process:
//! the test links no X library of its own. Each input once cost a Python start (a fifth of a
//! second of processor time, taken from the program under test on a small machine). Every call
//! ends with the display having taken its events, as a user's keys have been read once typed.
class FakeInput {
public:
    static FakeInput& get() {
        static FakeInput input;
        return input;
    }
    //! False when the libraries or the display are missing.
    bool ready() const { return _display != nullptr; }

    //! Runs `steps` with errors of the display (a window that went meanwhile) caught: false when
    //! one came, or when a step failed.
    bool run(const std::function<bool()>& steps) {
        if (!ready()) {
            return false;
        }
        // The handler is the process's own for all of libX11: put back at once, so that the
        // toolkit's is untouched.
        failed() = false;
        const ErrorHandler before = _setErrorHandler(&FakeInput::onError);
        const bool done = steps();
        _sync(_display, 0);
        _setErrorHandler(before);
        return done && !failed();
    }

    void warp(unsigned long window, int x, int y) {
        _warpPointer(_display, 0, window, 0, 0, 0, 0, x, y);
        _sync(_display, 0);
    }
    void focus(unsigned long window) {
        // RevertToPointerRoot, at the current time.
        _setInputFocus(_display, window, 1, 0);
        _sync(_display, 0);
    }
    void button(unsigned int button, bool press) {
        _fakeButton(_display, button, press ? 1 : 0, 0);
        _sync(_display, 0);
    }
    void key(unsigned int code, bool press) {
        _fakeKey(_display, code, press ? 1 : 0, 0);
        _sync(_display, 0);
    }
    //! The key code of an X key-sym name ("space", "Control_L"); 0 when none.
    unsigned int codeOfName(const QString& name) {
        return codeOf(_stringToKeysym(name.toLatin1().constData()));
    }
    unsigned int codeOf(unsigned long keySym) { return _keysymToKeycode(_display, keySym); }
    //! The key-sym a key types without a modifier.
    unsigned long plainSymOf(unsigned int code) {
        return _keycodeToKeysym(_display, static_cast<unsigned char>(code), 0);
    }

private:
    using ErrorHandler = int (*)(void*, void*);
    FakeInput() {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11 || !xtst) {
            return;
        }
        const auto load = [](void* library, const char* name, auto& function) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        void* (*openDisplay)(const char*) = nullptr;
        if (!load(x11, "XOpenDisplay", openDisplay) || !load(x11, "XSync", _sync) ||
            !load(x11, "XWarpPointer", _warpPointer) ||
            !load(x11, "XSetInputFocus", _setInputFocus) ||
            !load(x11, "XStringToKeysym", _stringToKeysym) ||
            !load(x11, "XKeysymToKeycode", _keysymToKeycode) ||
            !load(x11, "XKeycodeToKeysym", _keycodeToKeysym) ||
            !load(x11, "XSetErrorHandler", _setErrorHandler) ||
            !load(xtst, "XTestFakeKeyEvent", _fakeKey) ||
            !load(xtst, "XTestFakeButtonEvent", _fakeButton)) {
            return;
        }
        _display = openDisplay(nullptr);
    }
    static bool& failed() {
        static bool value = false;
        return value;
    }
    static int onError(void*, void*) {
        failed() = true;
        return 0;
    }

    void* _display = nullptr;
    int (*_sync)(void*, int) = nullptr;
    int (*_warpPointer)(void*, unsigned long, unsigned long, int, int, unsigned int, unsigned int,
                        int, int) = nullptr;
    int (*_setInputFocus)(void*, unsigned long, int, unsigned long) = nullptr;
    unsigned long (*_stringToKeysym)(const char*) = nullptr;
    unsigned char (*_keysymToKeycode)(void*, unsigned long) = nullptr;
    unsigned long (*_keycodeToKeysym)(void*, unsigned char, int) = nullptr;
    ErrorHandler (*_setErrorHandler)(ErrorHandler) = nullptr;
    int (*_fakeKey)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*_fakeButton)(void*, unsigned int, int, unsigned long) = nullptr;
};

//! Moves the pointer to the point of the window, gives it the keyboard focus and then types the
//! key or clicks the button `times` times; the display has no window manager.
bool fakeInput(const QString& windowId, const QPoint& point, const QString& key, int button,
               int times = 1) {
    FakeInput& input = FakeInput::get();
    const xcb_window_t window = toWindow(windowId);
    return window != XCB_WINDOW_NONE && input.run([&] {
        input.warp(window, point.x(), point.y());
        input.focus(window);
        const unsigned int code = button ? 0 : input.codeOfName(key);
        for (int i = 0; i < times; ++i) {
            for (const bool press : {true, false}) {
                if (button) {
                    input.button(static_cast<unsigned int>(button), press);
                } else {
                    input.key(code, press);
                }
            }
        }
        return true;
    });
}

} // namespace

bool PlayerProcess::pressKey(const QString& windowId, const QString& keySym) {
    xcb_connection_t* c = xDisplay();
    const auto geometry =
        c ? xReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, toWindow(windowId)), nullptr))
          : xReply<xcb_get_geometry_reply_t>(nullptr);
    const int w = geometry ? geometry->width : 0;
    const int h = geometry ? geometry->height : 0;
    return fakeInput(windowId, QPoint(w / 2, h / 3), keySym, 0);
}

bool PlayerProcess::click(const QString& windowId, const QPoint& point) {
    return fakeInput(windowId, point, QString(), 1);
}

bool PlayerProcess::doubleClick(const QString& windowId, const QPoint& point) {
    return fakeInput(windowId, point, QString(), 1, 2);
}

bool PlayerProcess::rightClick(const QString& windowId, const QPoint& point) {
    return fakeInput(windowId, point, QString(), 3);
}

bool PlayerProcess::pressKeys(const QString& windowId, const QStringList& keySyms) {
    FakeInput& input = FakeInput::get();
    const xcb_window_t window = toWindow(windowId);
    return window != XCB_WINDOW_NONE && input.run([&] {
        input.focus(window);
        std::vector<unsigned int> codes;
        for (const QString& keySym : keySyms) {
            codes.push_back(input.codeOfName(keySym));
        }
        // The keys go down in order and up the other way round, as a hand types Ctrl+Q.
        for (const unsigned int code : codes) {
            input.key(code, true);
        }
        for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
            input.key(*code, false);
        }
        return true;
    });
}

bool PlayerProcess::drag(const QString& windowId, const QPoint& from, const QPoint& to) {
    QProcess python;
    mirelo::apptest::startXTestDrag(python, windowId, from, to);
    return python.waitForFinished(10000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

bool PlayerProcess::raise(const QString& windowId) {
    xcb_connection_t* c = xDisplay();
    if (!c) {
        return false;
    }
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, toWindow(windowId), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // An answered question: the server has done the raise.
    return xReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) != nullptr;
}

QImage PlayerProcess::screenshot(const QString& windowId, const QString& pngPath) {
    // Tests run side by side on one display without a window manager, so another program's
    // window may lie over this one, and an X server keeps no pixels of covered parts: the
    // window goes on top and gets a moment to draw what was uncovered.
    // A window another test maps meanwhile covers it again, black until it draws: a shot of
    // one colour only is taken again.
    const auto oneColour = [](const QImage& image) {
        for (int y = 0; y < image.height(); y += 8) {
            for (int x = 0; x < image.width(); x += 8) {
                if (image.pixel(x, y) != image.pixel(0, 0)) {
                    return false;
                }
            }
        }
        return true;
    };
    QImage out;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (raise(windowId)) {
            QThread::msleep(300);
        }
        // The display's own pixels, saved with light compression: ImageMagick's import took a
        // good part of a second of processor time for a window of 1920x1080.
        out = grabWindow(toWindow(windowId));
        if (out.isNull() || !out.save(pngPath, "PNG", 80)) {
            runTool("import", {"-window", windowId, pngPath});
            out = QImage(pngPath);
        }
        if (!out.isNull() && !oneColour(out)) {
            break;
        }
    }
    return out;
}

QImage PlayerProcess::waitForStill(const QString& windowId, int timeoutMs, const QString& pngPath) {
    QElapsedTimer clock;
    clock.start();
    raise(windowId);
    QImage last;
    for (;;) {
        QThread::msleep(150);
        const QImage now = grabWindow(toWindow(windowId));
        if (!now.isNull() && now == last) {
            break;
        }
        if (clock.elapsed() > timeoutMs) {
            return {};
        }
        last = now;
    }
    // The settled picture is the shot: on top already, nothing to wait for again.
    if (!pngPath.isEmpty()) {
        last.save(pngPath, "PNG", 80);
    }
    return last;
}

QImage PlayerProcess::waitForPicture(const QString& windowId,
                                     const std::function<bool(const QImage&)>& shows, int timeoutMs,
                                     const QString& pngPath) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int left = static_cast<int>(timeoutMs - clock.elapsed());
        if (left <= 0) {
            return {};
        }
        const QImage still = waitForStill(windowId, left);
        if (still.isNull()) {
            return {};
        }
        if (shows(still)) {
            if (!pngPath.isEmpty()) {
                still.save(pngPath, "PNG", 80);
            }
            return still;
        }
    }
}

QImage PlayerProcess::waitForChange(const QString& windowId, const QImage& before, int timeoutMs,
                                    const QString& pngPath, const QRect& area, double minShare) {
    const QRect compared = area.isEmpty() ? before.rect() : area;
    return waitForPicture(
        windowId, [&](const QImage& now) { return changedShare(before, now, compared) > minShare; },
        timeoutMs, pngPath);
}

QImage PlayerProcess::waitForShot(const QString& windowId,
                                  const std::function<bool(const QImage&)>& shows, int timeoutMs,
                                  const QString& pngPath) {
    QImage shot;
    waitFor(
        [&] {
            shot = screenshot(windowId, pngPath);
            return shows(shot);
        },
        timeoutMs);
    return shot;
}

void emptyHome() {
    // Only the home folder this test program made for itself, never a real one.
    const QString made = mirelo::apptest::testHome();
    if (made.isEmpty() || QDir(made).canonicalPath() != QDir(QDir::homePath()).canonicalPath()) {
        return;
    }
    // The folders the test's start made (the user folders and the private runtime folder) stay,
    // emptied; everything else goes.
    const QDir home(made);
    for (const QFileInfo& entry :
         home.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
    for (const char* folder :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR", "XDG_RUNTIME_DIR"}) {
        const QString path = qEnvironmentVariable(folder);
        if (!path.isEmpty()) {
            QDir().mkpath(path);
        }
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

QString engineLogPath() {
    return FileLog::GetLogFolder() + "/Mirelo Player/log.txt";
}

QString readEngineLog() {
    QFile file(engineLogPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

int firstFramesShown(const QString& log) {
    return static_cast<int>(log.count("First frame shown"));
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

bool makeMovie(const QString& path, const QString& size, int seconds) {
    // Made once a run for each size, length and container (the cases ask for a few alike), and
    // copied to where the case wants it.
    const QString name = "movie." + QFileInfo(path).suffix();
    const std::string command =
        QString("ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=%1:rate=24:duration=%2 "
                "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=%2 -c:v libx264 "
                "-preset veryfast -pix_fmt yuv420p -g 24 -c:a aac -shortest '{dir}/%3'")
            .arg(size)
            .arg(seconds)
            .arg(name)
            .toStdString();
    mirelo::test::TempDir made;
    QFile::remove(path);
    return mirelo::test::makeFiles(made.path(), {command}) &&
           QFile::copy(QString::fromStdString((made / name.toStdString()).string()), path);
}

int lightPixels(const QImage& image, const QRect& area, int above) {
    int light = 0;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            light += qGray(image.pixel(x, y)) > above ? 1 : 0;
        }
    }
    return light;
}

double changedShare(const QImage& a, const QImage& b, const QRect& area) {
    if (a.size() != b.size() || a.isNull()) {
        return 1.0;
    }
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    const QRect box = area.intersected(left.rect());
    long changed = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                24) {
                ++changed;
            }
        }
    }
    const long total = static_cast<long>(box.width()) * box.height();
    return total > 0 ? static_cast<double>(changed) / static_cast<double>(total) : 0.0;
}

bool typeKeys(const QString& windowId, const QString& text) {
    FakeInput& input = FakeInput::get();
    const xcb_window_t window = toWindow(windowId);
    return window != XCB_WINDOW_NONE && input.run([&] {
        input.focus(window);
        const unsigned int shift = input.codeOf(0xffe1);
        const unsigned int control = input.codeOf(0xffe3);
        for (int i = 0; i < text.size(); ++i) {
            std::vector<unsigned int> held;
            if (text[i] == '^') {
                held.push_back(control);
                if (++i == text.size()) {
                    return false;
                }
            }
            const char16_t c = text[i].unicode();
            // Tab, Return, Down, Backspace, Escape, Up; any other character is its own key-sym.
            const unsigned long sym = c == '\t'   ? 0xff09
                                      : c == '\n' ? 0xff0d
                                      : c == '\v' ? 0xff54
                                      : c == '\b' ? 0xff08
                                      : c == 0x1b ? 0xff1b
                                      : c == '\f' ? 0xff52
                                                  : c;
            const unsigned int code = input.codeOf(sym);
            if (!code) {
                return false;
            }
            if (sym < 0xff00 && input.plainSymOf(code) != sym) {
                held.push_back(shift);
            }
            for (const unsigned int h : held) {
                input.key(h, true);
            }
            input.key(code, true);
            input.key(code, false);
            for (auto h = held.rbegin(); h != held.rend(); ++h) {
                input.key(*h, false);
            }
        }
        return true;
    });
}

bool closeReleaseNotesIfShown(PlayerProcess& player) {
    QString notes = player.waitForWindow("What's New", 10000);
    const bool wereShown = !notes.isEmpty();
    // Escape typed the moment the notes show can reach the program while the start-up still
    // moves the keyboard focus to another of its windows: it is typed again, as a user would,
    // while they stay.
    for (int attempt = 0; attempt < 4 && !notes.isEmpty(); ++attempt) {
        if (!PlayerProcess::pressKey(notes, "Escape")) {
            // Gone meanwhile, or the display failed.
            return player.windowWithTitle("What's New").isEmpty();
        }
        waitFor([&] { return player.windowWithTitle("What's New").isEmpty(); }, 3000);
        notes = player.windowWithTitle("What's New");
    }
    return notes.isEmpty() && (!wereShown || waitForSignInAfterNotes(player));
}

bool waitForSignInAfterNotes(PlayerProcess& player) {
    return !player.engineLog().contains(kSignInWaitsForNotes) ||
           !player.waitForWindow("Mirelo", 30000).isEmpty();
}

LocalService::~LocalService() {
    process.kill();
    process.waitForFinished(3000);
}

void LocalService::start(const QString& fake, const QJsonObject& world,
                         const QStringList& arguments) {
    const QString worldPath = dir.filePath("world.json");
    QFile file(worldPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(world).toJson());
        file.close();
    }
    transcript = dir.filePath("transcript.jsonl");
    process.start("/usr/bin/python3",
                  QStringList{fake, "--world", worldPath, "--transcript", transcript} << arguments);
    while (0 == port && process.waitForReadyRead(60000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                port = line.mid(5).toInt();
            }
        }
    }
}

QList<QJsonObject> LocalService::entries() const {
    return mirelo::test::transcriptEntries(transcript, "http");
}

LocalTrackingService::LocalTrackingService(const QJsonObject& world) {
    start(MIRELO_TRACKING_SERVICE_FAKE, world);
}

QString LocalTrackingService::summary() const {
    QStringList lines;
    for (const QJsonObject& entry : entries()) {
        lines << entry.value("method").toString() + " " + entry.value("path").toString() + " " +
                     entry.value("error").toString();
    }
    return lines.join("\n");
}

bool signInToTrackingService(PlayerProcess& player, const QString& address, const QString& shot) {
    const QString signIn = player.waitForWindow("orvane sign in", 20000);
    if (signIn.isEmpty()) {
        return false;
    }
    // Laid out and drawn before the clicks; the address line, then "Sign in" below it.
    if (PlayerProcess::waitForStill(signIn, 20000).isNull() ||
        !PlayerProcess::click(signIn, QPoint(167, 170)) || !typeKeys(signIn, "^a" + address)) {
        return false;
    }
    if (!shot.isEmpty()) {
        PlayerProcess::waitForStill(signIn, 10000, shot);
    }
    if (!PlayerProcess::click(signIn, QPoint(167, 200))) {
        return false;
    }
    // The browser's hand-back and the validation behind it: a loaded machine takes its time.
    if (waitFor([&] { return player.windowWithTitle("orvane sign in").isEmpty(); }, 60000)) {
        return true;
    }
    // What the user would see then (a message over the sign-in, say) is kept beside the shot.
    if (!shot.isEmpty()) {
        PlayerProcess::screenshot("root", QString(shot).replace(".png", "_failed.png"));
    }
    return false;
}

LocalAssetService::LocalAssetService(const QJsonObject& world,
                                     const mirelo::test::TestCertificates* certificates) {
    QStringList arguments;
    if (certificates) {
        const auto write = [this](const QString& name, const QByteArray& pem) {
            QFile out(dir.filePath(name));
            return out.open(QIODevice::WriteOnly) && pem.size() == out.write(pem);
        };
        write("server.pem", certificates->serverCertificate().toPem());
        write("server.key", certificates->serverKey().toPem());
        arguments << "--cert" << dir.filePath("server.pem") << "--key" << dir.filePath("server.key")
                  << "--https";
        scheme = "https";
    }
    start(MIRELO_ASSET_SERVICE_FAKE, world, arguments);
}

QStringList LocalAssetService::requests() const {
    QStringList out;
    for (const QJsonObject& entry : entries()) {
        out << entry.value("method").toString() + " " + entry.value("path").toString() +
                   (entry.contains("error") ? " REFUSED: " + entry.value("error").toString()
                                            : QString());
    }
    return out;
}

QString waitForAssetSignIn(PlayerProcess& player) {
    if (!waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000)) {
        return {};
    }
    // A new user meets the release notes first; the sign-in comes up once they are closed.
    waitFor(
        [&] {
            return !player.windowWithTitle("What's New").isEmpty() ||
                   !player.windowWithTitle("Mirelo").isEmpty();
        },
        60000);
    if (!player.windowWithTitle("What's New").isEmpty() && !closeReleaseNotesIfShown(player)) {
        return {};
    }
    const QString login = player.waitForWindow("Mirelo", 60000);
    // Laid out and drawn before the clicks that follow.
    if (login.isEmpty() || PlayerProcess::waitForStill(login, 30000).isNull()) {
        return {};
    }
    return login;
}

bool typePasswordSignIn(const QString& login, const QString& address, const QString& email,
                        const QString& password, const QString& shot) {
    // "Login Via:" becomes "Username and Password" (from "Base URL:", Tab, the Down arrow): the
    // user-name and password rows show. Then the address, the user, the password and "Login".
    const QImage before = PlayerProcess::waitForStill(login, 20000);
    const bool typed = !before.isNull() && PlayerProcess::click(login, QPoint(296, 252)) &&
                       typeKeys(login, "\t\v");
    // The rows move: the next clicks wait for the new layout.
    if (!typed || PlayerProcess::waitForChange(login, before, 20000).isNull() ||
        !PlayerProcess::click(login, QPoint(296, 221)) || !typeKeys(login, "^a" + address) ||
        !PlayerProcess::click(login, QPoint(296, 252)) || !typeKeys(login, "^a" + email) ||
        !PlayerProcess::click(login, QPoint(296, 283)) || !typeKeys(login, "^a" + password)) {
        return false;
    }
    if (!shot.isEmpty()) {
        PlayerProcess::waitForStill(login, 10000, shot);
    }
    return PlayerProcess::click(login, QPoint(402, 345));
}

bool signInWithPassword(PlayerProcess& player, const LocalAssetService& service,
                        const QString& email, const QString& password) {
    const QString login = waitForAssetSignIn(player);
    return !login.isEmpty() && typePasswordSignIn(login, service.address(), email, password);
}

QString openFromMenuBar(PlayerProcess& player, const QStringList& keys, const QString& title) {
    const QString main = player.mainWindowId();
    QString shown;
    for (int attempt = 0; attempt < 3 && shown.isEmpty(); ++attempt) {
        // Each menu is waited for before the keys meant for it.
        bool typed = PlayerProcess::pressKeys(main, {"Alt_L"});
        for (int i = 0; typed && i < keys.size(); ++i) {
            const bool opens = keys[i].startsWith('>');
            const QStringList before = opens ? popupIds(player) : QStringList();
            typed = PlayerProcess::pressKeys(main, {opens ? keys[i].mid(1) : keys[i]}) &&
                    (!opens || !waitForPopup(player, before, 5000).isEmpty());
        }
        if (typed) {
            shown = player.waitForWindow(title, 5000);
        }
        if (shown.isEmpty()) {
            for (int i = 0; i < 3; ++i) {
                PlayerProcess::pressKeys(main, {"Escape"});
            }
        }
    }
    return shown;
}

QString openFlowMenuEntry(PlayerProcess& player, int downs, const QString& title) {
    // From the first menu left past "Help" to "Integrations", down to "Flow".
    QStringList keys{"Left", "Left", ">Down", "Down", ">Right"};
    for (int i = 0; i < downs; ++i) {
        keys << "Down";
    }
    return openFromMenuBar(player, keys << "Return", title);
}

QString openPreferences(PlayerProcess& player) {
    // "Session", "Playlist", then "Edit": "Undo", "Redo" and, past the separator, "Preferences...".
    const QString preferences = openFromMenuBar(
        player, {"Right", "Right", ">Down", "Down", "Down", "Return"}, "Preferences");
    if (preferences.isEmpty() || PlayerProcess::waitForStill(preferences, 30000).isNull()) {
        return {};
    }
    return preferences;
}

QString waitForMainWindow(PlayerProcess& player, int timeoutMs) {
    QString window;
    waitFor(
        [&] {
            window = player.mainWindowId();
            return !window.isEmpty() || player.process().state() != QProcess::Running;
        },
        timeoutMs);
    return window;
}

bool quitAnsweringYes(PlayerProcess& player, const QString& window, const QString& shots) {
    // The windows up before the quit (the sign-in, an editor left open) are no questions.
    QStringList known = player.windowIds();
    if (!PlayerProcess::pressKeys(window, {"Control_L", "q"})) {
        return false;
    }
    for (int question = 0; question < 4 && !player.waitForExit(2000); ++question) {
        const QString box = newWindow(player, known << window, 8000);
        if (box.isEmpty()) {
            continue;
        }
        known << box;
        if (!shots.isEmpty()) {
            PlayerProcess::screenshot(box, shots + QString("_%1.png").arg(question));
        }
        PlayerProcess::pressKey(box, "Return");
    }
    return player.waitForExit(20000);
}

QString makeBrowserScript(const QString& folder) {
    const QString browser = QDir(folder).filePath("browser.sh");
    QFile script(browser);
    if (!script.open(QIODevice::WriteOnly)) {
        return QString();
    }
    script.write("#!/bin/sh\nexec curl -s -o /dev/null \"$1\"\n");
    script.close();
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return browser;
}

bool typeWebSignIn(const QString& login, const QString& baseUrl, const QString& shot) {
    // "Base URL:", everything in it replaced by the service's address; "Login" with the method
    // a new user has, "Web Authentication".
    if (!PlayerProcess::click(login, QPoint(296, 252)) || !typeKeys(login, "^a" + baseUrl)) {
        return false;
    }
    // The keys reach the window before the click that follows them.
    if (!shot.isEmpty()) {
        PlayerProcess::waitForStill(login, 10000, shot);
    }
    return PlayerProcess::click(login, QPoint(402, 314));
}

bool signInThroughTheWeb(PlayerProcess& player, const QString& baseUrl, const QString& shot) {
    const QString login = waitForAssetSignIn(player);
    return !login.isEmpty() && typeWebSignIn(login, baseUrl, shot) &&
           waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000);
}

QStringList popupIds(const PlayerProcess& player) {
    return player.windowIds(40 * 20);
}

QString waitForPopup(const PlayerProcess& player, const QStringList& before, int timeoutMs) {
    QString popup;
    waitFor(
        [&] {
            for (const QString& id : popupIds(player)) {
                if (!before.contains(id)) {
                    popup = id;
                }
            }
            return !popup.isEmpty();
        },
        timeoutMs);
    return popup;
}

QString clickForPopup(PlayerProcess& player, const QString& windowId, const QPoint& point,
                      const QString& pngPath) {
    const QStringList before = popupIds(player);
    if (!PlayerProcess::click(windowId, point)) {
        return {};
    }
    const QString popup = waitForPopup(player, before, 10000);
    // Listed is not yet drawn: keys typed before the pop-up has settled can reach the window
    // under it on a loaded machine.
    if (!popup.isEmpty()) {
        PlayerProcess::waitForStill(popup, 10000, pngPath);
    }
    return popup;
}

QString newWindow(PlayerProcess& player, const QStringList& before, int timeoutMs) {
    QString found;
    waitFor(
        [&] {
            for (const QString& id : player.windowIds()) {
                if (!before.contains(id)) {
                    found = id;
                }
            }
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

WindowPinger::WindowPinger(const QString& windowId, int intervalMs, int giveUpMs) {
    const xcb_window_t window = toWindow(windowId);
    _thread =
        std::thread([this, window, intervalMs, giveUpMs] { run(window, intervalMs, giveUpMs); });
}

WindowPinger::~WindowPinger() {
    _stop = true;
    _thread.join();
}

WindowPinger::Replies WindowPinger::replies() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _replies;
}

void WindowPinger::run(unsigned int window, int intervalMs, int giveUpMs) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) || window == XCB_WINDOW_NONE) {
        xcb_disconnect(c);
        return;
    }
    const auto atom = [c](const char* name) {
        const auto reply = xReply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t ping = atom("_NET_WM_PING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The toolkit sends the reply to the root window with the event mask StructureNotify |
    // SubstructureRedirect: a client that selects StructureNotify there receives it.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _replies.connected = true;
    }
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point since) {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
    };
    uint32_t stamp = 0;
    const Clock::time_point first = Clock::now();
    while (!_stop) {
        ++stamp;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = stamp;
        message.data.data32[2] = window;
        const Clock::time_point sent = Clock::now();
        // No event mask: the message goes to the client that made the window.
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        bool answered = false;
        while (!answered && !_stop && msSince(sent) < giveUpMs && !xcb_connection_has_error(c)) {
            xcb_generic_event_t* event = xcb_poll_for_event(c);
            if (!event) {
                pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&wait, 1, 20);
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(event);
                answered = reply->window == root && reply->type == protocols &&
                           reply->data.data32[0] == ping && reply->data.data32[1] == stamp &&
                           reply->data.data32[2] == window;
            }
            std::free(event);
        }
        if (_stop && !answered) {
            // The last ping, cut short by the end: neither answered nor late.
            break;
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_replies.sent;
            _replies.answered += answered ? 1 : 0;
            const int waited = msSince(sent);
            _replies.slowestMs = std::max(_replies.slowestMs, waited);
            _replies.waits.emplace_back(
                static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(sent - first).count()),
                waited);
        }
        while (!_stop && msSince(sent) < intervalMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    xcb_disconnect(c);
}

} // namespace mirelo::processtest
