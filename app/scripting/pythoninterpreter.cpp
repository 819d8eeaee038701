// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include <pybind11/embed.h>
#include <pybind11/eval.h>

#include "app/scripting/pythoninterpreter.h"

#include "app/core/localpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace {

//! A path as Python's own file names are: its bytes decoded with the file system's encoding and
//! "surrogateescape".
py::str fileName(const QString& path) {
    const QByteArray bytes = localpath::native(path);
    PyObject* name = PyUnicode_DecodeFSDefaultAndSize(bytes.constData(), bytes.size());
    if (!name) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(name);
}

//! Runs the script file in the globals, read by its bytes (pybind11's file runner takes only
//! names of valid UTF-8); its name is the code's file name in tracebacks and, the first time,
//! the globals' "__file__".
void runFile(const QString& script, py::object& globals) {
    QFile file;
    if (!localpath::openForReading(file, script)) {
        throw std::runtime_error("File \"" + script.toStdString() + "\" could not be opened!");
    }
    const QByteArray source = file.readAll();
    const py::str name = fileName(script);
    if (!globals.contains("__file__")) {
        globals["__file__"] = name;
    }
    py::module_ builtins = py::module_::import("builtins");
    const py::object code = builtins.attr("compile")(
        py::bytes(source.constData(), static_cast<size_t>(source.size())), name, "exec");
    builtins.attr("exec")(code, globals, globals);
}

std::unique_ptr<py::scoped_interpreter>& pythonGuard() {
    static std::unique_ptr<py::scoped_interpreter> guard;
    return guard;
}

//! Captures Python's standard output and standard error for as long as it lives.
class PyStdErrOutStreamRedirect {
public:
    PyStdErrOutStreamRedirect() {
        py::module_ sys = py::module_::import("sys");
        savedStdout = sys.attr("stdout");
        savedStderr = sys.attr("stderr");
        py::module_ io = py::module_::import("io");
        stdoutBuffer = io.attr("StringIO")();
        stderrBuffer = io.attr("StringIO")();
        sys.attr("stdout") = stdoutBuffer;
        sys.attr("stderr") = stderrBuffer;
    }
    ~PyStdErrOutStreamRedirect() {
        py::module_ sys = py::module_::import("sys");
        sys.attr("stdout") = savedStdout;
        sys.attr("stderr") = savedStderr;
    }
    PyStdErrOutStreamRedirect(const PyStdErrOutStreamRedirect&) = delete;
    PyStdErrOutStreamRedirect& operator=(const PyStdErrOutStreamRedirect&) = delete;

    //! The standard output, a line break, and the standard error captured so far.
    std::string allStrings() {
        stdoutBuffer.attr("seek")(0);
        stderrBuffer.attr("seek")(0);
        return py::str(stdoutBuffer.attr("read")()).cast<std::string>() + "\n" +
               py::str(stderrBuffer.attr("read")()).cast<std::string>();
    }

private:
    py::object savedStdout;
    py::object savedStderr;
    py::object stdoutBuffer;
    py::object stderrBuffer;
};

} // namespace

namespace python {

QString BundledHome(const QString& applicationFolder) {
    const QString home = applicationFolder + "/lib/python3.11";
    if (QFileInfo(home + "/os.py").isFile() && QFileInfo(home + "/encodings").isDir()) {
        return home;
    }
    return QString();
}

QString Restart(const QString& home) {
    pythonGuard().reset();
    if (home.isEmpty()) {
        qunsetenv("PYTHONHOME");
        qunsetenv("PYTHONPATH");
    } else {
        qputenv("PYTHONHOME", QFile::encodeName(home));
        qputenv("PYTHONPATH", QFile::encodeName(home));
    }
    try {
        PyConfig config;
        PyConfig_InitPythonConfig(&config);
        config.install_signal_handlers = 1;
        // Only the standard library, the program's own modules and (for a file) the script's
        // own folder are searched: never the folder the program was started in, which may be a
        // delivered archive or a shared shot folder, nor the user's site folder.
        config.safe_path = 1;
        config.user_site_directory = 0;
        // The interpreter keeps the paths of its last start for the next one in the process, so
        // every start names its prefix and library whole: the bundled home holds the standard
        // library itself (no prefix layout below it); the system's is the one built in.
        const std::wstring prefix =
            (home.isEmpty() ? QString(MIRELO_PYTHON_PREFIX) : home).toStdWString();
        const std::wstring library =
            (home.isEmpty() ? QString(MIRELO_PYTHON_STDLIB) : home).toStdWString();
        PyStatus status = PyConfig_SetString(&config, &config.home, prefix.c_str());
        for (wchar_t** field : {&config.prefix, &config.exec_prefix}) {
            if (!PyStatus_Exception(status)) {
                status = PyConfig_SetString(&config, field, prefix.c_str());
            }
        }
        if (!PyStatus_Exception(status)) {
            status = PyConfig_SetString(&config, &config.stdlib_dir, library.c_str());
        }
        if (!home.isEmpty()) {
            config.module_search_paths_set = 1;
            for (const QString& folder : {home, home + "/lib-dynload", home + "/site-packages"}) {
                if (!PyStatus_Exception(status)) {
                    status = PyWideStringList_Append(&config.module_search_paths,
                                                     folder.toStdWString().c_str());
                }
            }
        }
        if (PyStatus_Exception(status)) {
            PyConfig_Clear(&config);
            return "the Python paths cannot be set";
        }
        pythonGuard() = std::make_unique<py::scoped_interpreter>(&config, 0, nullptr, false);
        py::module_::import("__main__");
    } catch (const std::exception& error) {
        // A start that failed half way leaves no usable interpreter behind.
        if (pythonGuard()) {
            pythonGuard().reset();
        }
        return QString::fromStdString(error.what());
    }
    return QString();
}

void Stop() {
    pythonGuard().reset();
}

bool Running() {
    return pythonGuard() != nullptr;
}

QString Run(RunKind kind, const QString& script, const QByteArray& argumentsJson) {
    py::gil_scoped_acquire gil;
    std::string result;
    PyStdErrOutStreamRedirect capture;
    try {
        py::object globals = py::globals();
        globals["korvalaScriptArguments"] =
            py::module_::import("json").attr("loads")(py::str(argumentsJson.toStdString()));
        if (kind == RunKind::File) {
            // The script's own folder is searched first while it runs, as for a script Python
            // itself is given. Both names reach Python as its own file names do (decoded with
            // "surrogateescape"), so a name that is not UTF-8 keeps its bytes.
            const py::str folderEntry = fileName(QFileInfo(script).absolutePath());
            py::list path = py::module_::import("sys").attr("path");
            path.insert(0, folderEntry);
            const auto takeFolderOff = [&path, &folderEntry] {
                if (path.contains(folderEntry)) {
                    path.attr("remove")(folderEntry);
                }
            };
            try {
                runFile(script, globals);
            } catch (...) {
                takeFolderOff();
                throw;
            }
            takeFolderOff();
        } else {
            py::exec(py::str(script.toStdString()), globals, globals);
        }
    } catch (const py::error_already_set& error) {
        result = error.what();
    } catch (const std::exception& error) {
        // The file runner fails outside Python when it cannot open the file.
        result = error.what();
    }
    result += capture.allStrings();
    return QString::fromStdString(result);
}

} // namespace python
