#pragma once

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTimer>

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace mirelo::test::qtwidget {

//! The process's application object, made on first use on the platform the environment names
//! (the GL tests run on Xvfb's "xcb", the others choose "offscreen").
inline QApplication* app() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_engine_qtwidget";
        static char* argv[] = {name, nullptr};
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) {
            qputenv("QT_QPA_PLATFORM", qgetenv("DISPLAY").isEmpty() ? "offscreen" : "xcb");
        }
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    return qApp;
}

//! The application object on the offscreen platform, for cases that need no OpenGL: they
//! leave the display to the cases that do.
inline QApplication* offscreenApp() {
    if (!QCoreApplication::instance() && qgetenv("QT_QPA_PLATFORM").isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return app();
}

//! Calls `answer` with the next modal window of type T once it is up, looking every 10 ms from
//! the event loop (the modal window's own loop, once it runs).
template <typename T>
void answerModalWhenUp(std::function<void(T*)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            answer(window);
        } else {
            QTimer::singleShot(10, [answer] { answerModalWhenUp<T>(answer); });
        }
    });
}

//! The log items since the log system's last tick.
inline std::vector<vl::log::Item> logItems(const std::shared_ptr<vl::system::Context>& context) {
    std::vector<vl::log::Item> out;
    auto logSystem = context->getSystem<vl::log::System>();
    auto observer = vl::observer::ListObserver<vl::log::Item>::create(
        logSystem->observeLog(),
        [&out](const std::vector<vl::log::Item>& items) {
            out.insert(out.end(), items.begin(), items.end());
        },
        vl::observer::CallbackAction::SkipNow);
    logSystem->tick();
    return out;
}

} // namespace mirelo::test::qtwidget
