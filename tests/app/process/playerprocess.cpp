#include "tests/app/process/playerprocess.h"

#include "app/core/filelog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <cstdlib>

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

} // namespace

PlayerProcess::PlayerProcess(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No sound card, no web-engine sandbox as root, the display of the test.
    environment.insert("SDL_AUDIODRIVER", "dummy");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    _process.setProcessEnvironment(environment);
    // The release notes of this version count as read, so no modal dialog takes the keys.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    settings.setValue("Main/lastViewedWhatIsNew", "v1.0.5");
    settings.sync();
    _process.setProgram(MIRELO_PLAYER_PATH);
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

bool PlayerProcess::waitForExit(int timeoutMs) {
    return _process.state() == QProcess::NotRunning || _process.waitForFinished(timeoutMs);
}

QString PlayerProcess::mainWindowId() const {
    // Without a window manager the program's windows are children of the root window.
    const QString tree = runTool("xwininfo", {"-root", "-children"});
    static const QRegularExpression line(
        R"((0x[0-9a-f]+) .*\("mirelo-player" "[^"]*"\)\s+(\d+)x(\d+))");
    QString best;
    long bestArea = 0;
    for (const QString& entry : tree.split('\n')) {
        const QRegularExpressionMatch match = line.match(entry);
        if (!match.hasMatch()) {
            continue;
        }
        const long area = match.captured(2).toLong() * match.captured(3).toLong();
        if (area <= bestArea || area < 200 * 200) {
            continue;
        }
        // Tests may run side by side on one display: only windows of this process count.
        const QString pid = runTool("xprop", {"-id", match.captured(1), "_NET_WM_PID"});
        if (!pid.trimmed().endsWith(" " + QString::number(_process.processId()))) {
            continue;
        }
        const QString info = runTool("xwininfo", {"-id", match.captured(1)});
        if (info.contains("Map State: IsViewable")) {
            best = match.captured(1);
            bestArea = area;
        }
    }
    return best;
}

QString PlayerProcess::windowTitle(const QString& windowId) {
    const QString text = runTool("xprop", {"-id", windowId, "_NET_WM_NAME"});
    static const QRegularExpression quoted(R"re("(.*)")re");
    const QRegularExpressionMatch match = quoted.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool PlayerProcess::pressKey(const QString& windowId, const QString& keySym) {
    // A few lines of Python over libX11 and libXtst: the display has no window manager and the
    // test no X library of its own.
    static const char* script = R"(
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
window = int(sys.argv[1], 16)
x11.XWarpPointer(ctypes.c_void_p(display), ctypes.c_ulong(0), ctypes.c_ulong(window), 0, 0, 0, 0,
                 int(sys.argv[3]), int(sys.argv[4]))
x11.XSetInputFocus(ctypes.c_void_p(display), ctypes.c_ulong(window), 1, ctypes.c_ulong(0))
code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(sys.argv[2].encode()))
for press in (1, 0):
    xtst.XTestFakeKeyEvent(ctypes.c_void_p(display), code, press, ctypes.c_ulong(0))
x11.XSync(ctypes.c_void_p(display), 0)
)";
    const QString info = runTool("xwininfo", {"-id", windowId});
    static const QRegularExpression width(R"(Width: (\d+))");
    static const QRegularExpression height(R"(Height: (\d+))");
    const int w = width.match(info).captured(1).toInt();
    const int h = height.match(info).captured(1).toInt();
    QProcess python;
    python.start("python3",
                 {"-c", script, windowId, keySym, QString::number(w / 2), QString::number(h / 3)});
    return python.waitForFinished(10000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

QImage PlayerProcess::screenshot(const QString& windowId, const QString& pngPath) {
    // Tests run side by side on one display without a window manager, so another program's
    // window may lie over this one, and an X server keeps no pixels of covered parts: the
    // window goes on top and gets a moment to draw what was uncovered.
    static const char* script = R"(
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
x11.XRaiseWindow(ctypes.c_void_p(display), ctypes.c_ulong(int(sys.argv[1], 16)))
x11.XSync(ctypes.c_void_p(display), 0)
)";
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
        QProcess python;
        python.start("python3", {"-c", script, windowId});
        if (python.waitForFinished(10000)) {
            QThread::msleep(300);
        }
        runTool("import", {"-window", windowId, pngPath});
        out = QImage(pngPath);
        if (!out.isNull() && !oneColour(out)) {
            break;
        }
    }
    return out;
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
    const QString command =
        QString("ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=%1:rate=24:duration=%2 "
                "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=%2 -c:v libx264 "
                "-preset veryfast -pix_fmt yuv420p -g 24 -c:a aac -shortest '%3'")
            .arg(size)
            .arg(seconds)
            .arg(path);
    return std::system(command.toUtf8().constData()) == 0 && QFile::exists(path);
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

} // namespace mirelo::processtest
