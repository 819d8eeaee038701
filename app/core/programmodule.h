#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

#include <functional>

// Libraries of the program's own that it loads the first time they are needed, so that their
// dependencies cost no start-up time: the web module and the second PDF renderer. Each exports
// one function returning a table of entry points, whose first member is the version of the build
// that made it.
namespace ProgramModule {

//! Where the program looks for its library `fileName`, in this order: beside the program, then,
//! for a program inside the build folder, `builtPath` (where the build put it), so that the test
//! programs elsewhere in the build find it and an installed copy never loads from a build folder.
QStringList searchPaths(const QString& fileName, const QString& builtPath);

//! The first table that `call` makes of the function `entryName` of a library of `paths`, tried in
//! turn; null, and every path's reason in `error`, when none gives one. The library is never
//! unloaded.
const void* loadTable(const QStringList& paths, const char* entryName,
                      const std::function<const void*(QFunctionPointer)>& call, QString* error);

//! The `Table` that `entryName` returns in the first of `paths` holding a library made by this
//! build (its table's `version` is `Table::currentVersion`).
template <typename Table>
const Table* load(const QStringList& paths, const char* entryName, QString* error) {
    using Entry = const Table* (*)();
    return static_cast<const Table*>(loadTable(
        paths, entryName,
        [](QFunctionPointer entry) -> const void* {
            const Table* table = reinterpret_cast<Entry>(entry)();
            return table && table->version == Table::currentVersion ? table : nullptr;
        },
        error));
}

//! Says why a library could not be loaded, "<failure>: <every path's reason>": as a Qt warning
//! and in the engine log (Qt's own messages are discarded once the window exists).
void reportFailure(const QString& failure, const QString& reasons);

//! As `load`, saying why when no library fits.
template <typename Table>
const Table* loadOrReport(const QStringList& paths, const char* entryName, const QString& failure) {
    QString reasons;
    const Table* table = load<Table>(paths, entryName, &reasons);
    if (!table) {
        reportFailure(failure, reasons);
    }
    return table;
}

} // namespace ProgramModule
