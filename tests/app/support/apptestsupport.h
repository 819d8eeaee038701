#pragma once

// The application tests share the engine tests' helpers, MIRELO_SKIP_MISSING() among them.
#include "tests/support/TestSupport.h"

#include <QString>

namespace mirelo::apptest {

//! The fresh temporary folder this test program runs in: HOME, and the XDG_CONFIG_HOME,
//! XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR folders below it.
QString testHome();

//! Reads a whole text file (empty when it cannot be read).
QString readTextFile(const QString& path);

} // namespace mirelo::apptest
