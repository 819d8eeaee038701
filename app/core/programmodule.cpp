/*
 * Finds the program's own libraries and fetches their tables on demand. The paths are tried in
 * order, and each failure adds a reason to a list that reaches the caller only when no path
 * succeeds.
 */
#include "app/core/programmodule.h"

#include "app/core/hook.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace ProgramModule {

QStringList searchPaths(const QString& fileName, const QString& builtPath) {
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList paths{folder + "/" + fileName};
#if defined(MIRELO_BUILD_DIR)
    // The slash after the build folder keeps a sibling out: with /b/out as build folder,
    // /b/out-old/bin does not match.
    if (!builtPath.isEmpty() && folder.startsWith(QStringLiteral(MIRELO_BUILD_DIR "/")) &&
        !paths.contains(builtPath)) {
        paths << builtPath;
    }
#else
    (void)builtPath;
#endif
    return paths;
}

const void* loadTable(const QStringList& paths, const char* entryName,
                      const std::function<const void*(QFunctionPointer)>& call, QString* error) {
    QStringList reasons;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            reasons << QCoreApplication::translate("ProgramModule", "%1: no such file").arg(path);
            continue;
        }
        // Destroying a QLibrary does not unload it, so the returned table stays valid after this
        // object goes.
        QLibrary library(path);
        // Loads the library first if needed, so a null entry means either a failed load or a
        // missing function; errorString tells which.
        const QFunctionPointer entry = library.resolve(entryName);
        if (!entry) {
            reasons << library.errorString();
            continue;
        }
        const void* table = call(entry);
        if (!table) {
            reasons << QCoreApplication::translate("ProgramModule",
                                                   "%1: made by another build of the program")
                           .arg(path);
            continue;
        }
        return table;
    }
    // After a success the caller's string is left untouched.
    if (error) {
        *error = reasons.join("; ");
    }
    return nullptr;
}

void reportFailure(const QString& failure, const QString& reasons) {
    const QString text = failure + ": " + reasons;
    qWarning().noquote() << text;
    WriteEngineLog(text.toStdString(), true);
}

} // namespace ProgramModule
