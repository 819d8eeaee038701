#include "app/scripting/webmodule.h"

#include "app/media/vlrcontroller.h"

#include <engine/core/Context.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace WebModule {

QString fileName() {
    return QStringLiteral("libmirelo_web.so");
}

QStringList searchPaths() {
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList paths{folder + "/" + fileName()};
#if defined(MIRELO_WEB_MODULE_BUILD_PATH) && defined(MIRELO_BUILD_DIR)
    // Where the build put it, for the test programs elsewhere in the build; only for programs
    // inside the build, so that an installed copy never loads code from a build folder.
    const QString built = QStringLiteral(MIRELO_WEB_MODULE_BUILD_PATH);
    if (folder.startsWith(QStringLiteral(MIRELO_BUILD_DIR "/")) && !paths.contains(built)) {
        paths << built;
    }
#endif
    return paths;
}

const WebModuleEntries* load(const QStringList& paths, QString* error) {
    using Entry = const WebModuleEntries* (*)();
    QStringList reasons;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            reasons << path + ": no such file";
            continue;
        }
        // Never unloaded: the web engine it brings stays for the rest of the run.
        QLibrary library(path);
        const auto entry = reinterpret_cast<Entry>(library.resolve(MIRELO_WEB_MODULE_ENTRY));
        if (!entry) {
            reasons << library.errorString();
            continue;
        }
        const WebModuleEntries* entries = entry();
        if (!entries || entries->version != WebModuleEntries::currentVersion) {
            reasons << path + ": made by another build of the program";
            continue;
        }
        return entries;
    }
    if (error) {
        *error = reasons.join("; ");
    }
    return nullptr;
}

QStringList& pathsForTests() {
    static QStringList paths;
    return paths;
}

namespace {

const WebModuleEntries* loadAndReport(const QStringList& paths) {
    QString error;
    const WebModuleEntries* found = load(paths, &error);
    if (!found) {
        // Qt's own messages are discarded once the window exists: the engine log keeps it.
        const QString text =
            "Could not load the web module " + fileName() + " (web pages stay empty): " + error;
        qWarning().noquote() << text;
        if (auto context = GetVlrController()->GetContext()) {
            context->log("Mirelo Player", text.toStdString(), vl::log::Type::Error);
        }
    }
    return found;
}

} // namespace

const WebModuleEntries* entries() {
    if (!pathsForTests().isEmpty()) {
        return loadAndReport(pathsForTests());
    }
    static const WebModuleEntries* const loaded = loadAndReport(searchPaths());
    return loaded;
}

} // namespace WebModule
