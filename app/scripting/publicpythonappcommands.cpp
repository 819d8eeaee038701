// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include "app/scripting/publicpythonappcommands.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/scripting/scriptdialog.h"

namespace py = pybind11;

void PublicPythonAppCommands::PrintConsoleMessage(std::string text) {
    if (ScriptDialog* console = ScriptDialog::running()) {
        console->logPython(QString::fromStdString(text));
    }
}

void PublicPythonAppCommands::ClearDirectoryCache() {
    GetApplicationState()->locateDirectories.clear();
}

void PublicPythonAppCommands::AddMenuSeparator(std::string menuTitle) {
    GetApplicationController()->AddMenuSeparator(QString::fromStdString(menuTitle));
}

void PublicPythonAppCommands::AddMenuScript(std::string menuTitle, std::string itemText,
                                            std::string scriptPath) {
    GetApplicationController()->AddMenuItem(QString::fromStdString(menuTitle),
                                            QString::fromStdString(itemText),
                                            QString::fromStdString(scriptPath));
}

namespace scriptmodules {

PyObject* InitPublicPythonAppCommands() {
    static py::module_::module_def definition;
    return MakeModule("PublicPythonAppCommands", definition, [](py::module_& module) {
        py::class_<PublicPythonAppCommands, std::shared_ptr<PublicPythonAppCommands>>(
            module, "PublicPythonAppCommands")
            .def(py::init<>())
            .def("PrintConsoleMessage", &PublicPythonAppCommands::PrintConsoleMessage)
            .def("ClearDirectoryCache", &PublicPythonAppCommands::ClearDirectoryCache)
            .def("AddMenuSeparator", &PublicPythonAppCommands::AddMenuSeparator)
            .def("AddMenuScript", &PublicPythonAppCommands::AddMenuScript);
    });
}

} // namespace scriptmodules
