#pragma once

#include <memory>

class MainWindow;
class QApplication;

namespace vl::system {
class Context;
}

//! The program between its Qt application and its event loop, built as `main` runs it and as
//! the wiring test proves it: one construction, so the test cannot drift from the start-up.
//!
//! Made after the instance lock and the command line: it starts reading the trusted
//! certificates on a worker, hands the engine context to the media layer (which also gives the
//! hooks their log), starts opening the command line's first movie on the engine's reader
//! threads, sets the style, makes the colour and compare controllers, the annotation store and
//! the frame-saving service (their hooks answer from the start), loads the language and the
//! window's geometry, and shows the main window, which builds its dialogs and the controllers
//! it reaches. When it goes, the window goes first (it saves the preferences) while the engine
//! holder still exists, then the viewer (while the hook tables it empties still exist), then
//! the engine holder.
class Program {
public:
    Program(QApplication& app, const std::shared_ptr<vl::system::Context>& context);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MainWindow& window() const { return *mainWindow; }

private:
    std::unique_ptr<MainWindow> mainWindow;
};
