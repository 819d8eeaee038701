#pragma once

#include <QApplication>

namespace vl::qt::test {

//! The process's application object, made on first use. These tests draw nothing, so they
//! use the offscreen platform and need no display.
inline QApplication* app() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_engine_qt";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    return qApp;
}

} // namespace vl::qt::test
