// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include "app/scripting/scriptmodules.h"

#include "app/scripting/privatepythoncommands.h"
#include "app/scripting/publicpythonannotationcommands.h"
#include "app/scripting/publicpythonappcommands.h"
#include "app/scripting/publicpythonmediaitem.h"
#include "app/scripting/publicpythonorvanecommands.h"
#include "app/scripting/publicpythonplaylistcommands.h"
#include "app/scripting/publicpythonsessioncommands.h"

#include <cstring>

namespace py = pybind11;

namespace scriptmodules {

namespace {

// One row ties an import name to its alias in `__main__` and its init function. The names are
// string literals because Python's table keeps the pointer, not a copy of the text, so they must
// outlive the interpreter.
struct Module {
    const char* name;
    const char* alias;
    PyObject* (*init)();
};

// In import order.
const Module modulesTable[] = {
    {"PrivatePythonCommands", "korvalaPrivate", InitPrivatePythonCommands},
    {"PublicPythonAppCommands", "korvalaApp", InitPublicPythonAppCommands},
    {"PublicPythonPlaylistCommands", "vadidozAvarlist", InitPublicPythonPlaylistCommands},
    {"PublicPythonMediaItem", "korvalaMediaItem", InitPublicPythonMediaItem},
    {"PublicPythonSessionCommands", "korvalaSession", InitPublicPythonSessionCommands},
    {"PublicPythonAnnotationCommands", "korvalaAnnotation", InitPublicPythonAnnotationCommands},
    {"PublicPythonOrvaneCommands", "korvalaOrvane", InitPublicPythonOrvaneCommands},
};

// Python's table has no stored length: an entry with a null name ends it, which is what stops the
// loop.
bool inTable(const char* name) {
    for (const _inittab* entry = PyImport_Inittab; entry && entry->name; ++entry) {
        if (std::strcmp(entry->name, name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

QString Register() {
    // `PyImport_AppendInittab` must be called before the interpreter is initialised, so a running
    // one is refused before anything is touched.
    if (Py_IsInitialized() != 0) {
        return "the script modules cannot be added while Python runs";
    }
    for (const Module& module : modulesTable) {
        // The name is looked up first, so a repeated call adds no duplicates: with all seven
        // present, nothing is appended. After a failure partway, the rows already added stay, and
        // another call goes on with the missing ones.
        if (!inTable(module.name) && PyImport_AppendInittab(module.name, module.init) == -1) {
            return "insufficient memory to add the script module " + QString(module.name);
        }
    }
    return QString();
}

// The caller must hold the GIL. The instances are replaced before Python is involved, so when an
// import fails, `instances` still holds all seven new objects.
QString Bind(Instances& instances) {
    instances.privateCommands = std::make_shared<PrivatePythonCommands>();
    instances.appCommands = std::make_shared<PublicPythonAppCommands>();
    instances.playlistCommands = std::make_shared<PublicPythonPlaylistCommands>();
    instances.mediaItem = std::make_shared<PublicPythonMediaItem>();
    instances.sessionCommands = std::make_shared<PublicPythonSessionCommands>();
    instances.annotationCommands = std::make_shared<PublicPythonAnnotationCommands>();
    instances.orvaneCommands = std::make_shared<PublicPythonOrvaneCommands>();
    try {
        py::module_ main = py::module_::import("__main__");
        auto bind = [&main](const Module& module, auto& instance) {
            // The import must come before the cast: it runs the module's init function, and
            // `py::cast` throws for a class that pybind11 has not had registered.
            py::module_::import(module.name);
            main.attr(module.alias) = py::cast(instance);
        };
        // The instances differ in type, so the rows are picked by index instead of in a loop. Each
        // index must match its instance: swapping rows 3 and 4 of the table would still compile,
        // but would put the media item under `korvalaSession`.
        bind(modulesTable[0], instances.privateCommands);
        bind(modulesTable[1], instances.appCommands);
        bind(modulesTable[2], instances.playlistCommands);
        bind(modulesTable[3], instances.mediaItem);
        bind(modulesTable[4], instances.sessionCommands);
        bind(modulesTable[5], instances.annotationCommands);
        bind(modulesTable[6], instances.orvaneCommands);
    } catch (const std::exception& error) {
        // Python errors arrive here too, since pybind11 throws them as a class derived from
        // `std::exception`. Aliases set before the failure remain: if the fourth import fails, the
        // first three stay bound.
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace scriptmodules
