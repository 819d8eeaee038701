#pragma once

#include <QString>

// The one embedded Python interpreter of the process, driven from the GUI thread only. This
// header carries no Python types, so Qt code can include it freely.
namespace python {

//! The bundled Python home below the application folder ("lib/python3.11"), or an empty string
//! when that folder holds no standard library ("os.py" and "encodings" are checked).
QString BundledHome(const QString& applicationFolder);

//! Finalises the live interpreter, if any (its exit handlers run), and starts a new one. With a
//! home, "PYTHONHOME" and "PYTHONPATH" point at it and its library folders join "sys.path";
//! without one both are unset and the interpreter takes its own built-in prefix. Returns an
//! empty string on success, otherwise why the start failed (the interpreter is then not running).
QString Restart(const QString& home);

//! Finalises the live interpreter, if any.
void Stop();

//! Whether an interpreter is live.
bool Running();

//! The kind of a queued run: script text, or the path of a script file.
enum class RunKind { Text, File };

//! Runs a script text or file now, in the main namespace, with "korvalaScriptArguments" set to
//! the dict given as JSON text. Returns the run's report: the error description (if Python
//! raised), the captured standard output, "\n", and the captured standard error.
QString Run(RunKind kind, const QString& script, const QByteArray& argumentsJson);

} // namespace python
