/*
 * Loads the web library through `ProgramModule` and hands out its entry table. Normal callers use
 * `entries`, which takes its paths from `searchPaths` and keeps the result.
 */
#include "app/scripting/webmodule.h"

#include "app/core/programmodule.h"

namespace WebModule {

QString fileName() {
    return QStringLiteral("libmirelo_web.so");
}

QStringList searchPaths() {
#if defined(MIRELO_WEB_MODULE_BUILD_PATH)
    return ProgramModule::searchPaths(fileName(), QStringLiteral(MIRELO_WEB_MODULE_BUILD_PATH));
#else
    return ProgramModule::searchPaths(fileName(), QString());
#endif
}

const WebModuleEntries* load(const QStringList& paths, QString* error) {
    // Never unloaded: the web engine it brings stays for the rest of the run.
    return ProgramModule::load<WebModuleEntries>(paths, MIRELO_WEB_MODULE_ENTRY, error);
}

QStringList& pathsForTests() {
    static QStringList paths;
    return paths;
}

const WebModuleEntries* entries() {
    const QString failure =
        "Could not load the web module " + fileName() + " (web pages stay empty)";
    // Checked ahead of the static below, so a test's load neither uses nor fills the kept result.
    if (!pathsForTests().isEmpty()) {
        return ProgramModule::loadOrReport<WebModuleEntries>(pathsForTests(),
                                                             MIRELO_WEB_MODULE_ENTRY, failure);
    }
    // Initialised once, even when the result is null: a failed load is not tried again in this
    // run.
    static const WebModuleEntries* const loaded = ProgramModule::loadOrReport<WebModuleEntries>(
        searchPaths(), MIRELO_WEB_MODULE_ENTRY, failure);
    return loaded;
}

} // namespace WebModule
