// The part of the player's start-up that comes with its libraries and Qt: a program linked
// with every library the player is linked with (so the loader does the same work before
// `main`), making the Qt application as the player does (desktop OpenGL, OpenGL contexts shared,
// the player's default surface) and showing a main window that holds one OpenGL window, as the
// main window holds the viewer. It writes "first paint" to standard output from that window's
// first paint and ends (with "--stay" it stays open, repainting only when asked, as an idle
// window does). bench_startup and bench_idle start it beside the player, in the same way.

#include "app/core/surfaceformat.h"

#include <QApplication>
#include <QMainWindow>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QOpenGLWindow, protected QOpenGLFunctions {
public:
    explicit FirstPaint(bool stay)
        : _stay(stay) {}

protected:
    void initializeGL() override { initializeOpenGLFunctions(); }

    void paintGL() override {
        glClearColor(0.F, 0.F, 0.F, 1.F);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!_painted) {
            _painted = true;
            std::printf("first paint\n");
            std::fflush(stdout);
            if (!_stay) {
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
    }

private:
    bool _stay = false;
    bool _painted = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("Mirelo Player start-up floor");
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(true));

    QApplication app(argc, argv);
    const bool stay = QCoreApplication::arguments().contains("--stay");
    QMainWindow window;
    window.setCentralWidget(QWidget::createWindowContainer(new FirstPaint(stay)));
    window.resize(1440, 900); // the player's default size, with no saved geometry
    window.show();
    return QApplication::exec();
}
