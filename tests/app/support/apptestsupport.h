#pragma once

// The application tests share the engine tests' helpers, MIRELO_SKIP_MISSING() among them.
#include "tests/support/TestSupport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QWidget;

namespace mirelo::apptest {

//! The fresh temporary folder this test program runs in: HOME, and the XDG_CONFIG_HOME,
//! XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR folders below it.
QString testHome();

//! The variables that give a program a test starts an empty home of its own below `root`, as a
//! new user has: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, TMPDIR and a private
//! XDG_RUNTIME_DIR (which also keeps its single-instance guard apart), the folders made.
QProcessEnvironment ownHomeEnvironment(const QString& root);

//! Reads a whole text file (empty when it cannot be read).
QString readTextFile(const QString& path);

//! The texts a person sees in `root` and its shown children: labels, buttons and check boxes,
//! group box titles, tab names, what line edits display (dots for a password) and combo boxes
//! show, text edits' plain text and the window title; each once, in the order found.
QStringList visibleTexts(const QWidget* root);

//! Records that the cases of this test suite load the web module (`MIRELO_SUITE_LOADS_WEB`).
bool markSuiteLoadingWebModule(const char* suite);

} // namespace mirelo::apptest

//! In an offscreen test program, marks a test suite whose cases load the web module: a process
//! running one of them shares OpenGL contexts from the start as the program does, which Qt
//! WebEngine needs. That loads the GL driver as the application object starts, a tenth of a
//! second, so the program's other cases go without it. GL programs always share contexts.
#define MIRELO_SUITE_LOADS_WEB(suite)                                                              \
    [[maybe_unused]] static const bool mirelo_suite_loads_web_##suite =                            \
        ::mirelo::apptest::markSuiteLoadingWebModule(#suite)
