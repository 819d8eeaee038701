#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace mirelo::apptest {

//! Starts a left-button drag on the test's display through the XTest extension, in the
//! coordinates of the X window `windowId` (hexadecimal): the button down at `from`, the pointer
//! through twenty steps of 20 ms, a rest of `restMs` (a drop target answers the last move), the
//! button up at `to`. It answers at once: the caller waits for `python`, and a program that
//! drags over itself keeps its event loop running meanwhile.
inline void startXTestDrag(QProcess& python, const QString& windowId, const QPoint& from,
                           const QPoint& to, int restMs = 0) {
    static const char* script = R"(
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
window = ctypes.c_ulong(int(sys.argv[1], 16))
x0, y0, x1, y1, rest = (int(v) for v in sys.argv[2:7])
def move(x, y):
    x11.XWarpPointer(ctypes.c_void_p(display), ctypes.c_ulong(0), window, 0, 0, 0, 0, x, y)
    x11.XSync(ctypes.c_void_p(display), 0)
    time.sleep(0.02)
move(x0, y0)
xtst.XTestFakeButtonEvent(ctypes.c_void_p(display), 1, 1, ctypes.c_ulong(0))
x11.XSync(ctypes.c_void_p(display), 0)
for step in range(1, 21):
    move(x0 + (x1 - x0) * step // 20, y0 + (y1 - y0) * step // 20)
time.sleep(rest / 1000.0)
xtst.XTestFakeButtonEvent(ctypes.c_void_p(display), 1, 0, ctypes.c_ulong(0))
x11.XSync(ctypes.c_void_p(display), 0)
)";
    python.start("python3",
                 {"-c", script, windowId, QString::number(from.x()), QString::number(from.y()),
                  QString::number(to.x()), QString::number(to.y()), QString::number(restMs)});
}

} // namespace mirelo::apptest
