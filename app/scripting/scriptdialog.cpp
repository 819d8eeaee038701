/*
 * Queues scripts, runs them one after another in the embedded interpreter and writes their results
 * to the pane and the log. RunScript and RunScriptFile give a script a fresh id, store it in
 * `queued` and start a PythonThread with that id in the pool; runQueued later takes the script out
 * by its id and passes it to execScript or execFile. resetPython makes every start of the
 * interpreter, the first one through startPython. The constructor points the core's hooks at this
 * console and the destructor empties them. The free functions at the end own the one console
 * GetScriptDialog makes on demand.
 */
#include "app/scripting/scriptdialog.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/localpath.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/deferreddialog.h"
#include "app/playlist/playlistneighbours.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/findandreplacedialog.h"
#include "app/scripting/pythoninterpreter.h"
#include "app/scripting/pythonthread.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>
#include <memory>

ScriptDialog::ScriptDialog(QWidget* parent)
    : QDialog(parent)
    , applicationFolder(QCoreApplication::applicationDirPath()) {
    setObjectName("ScriptDialog");
    setWindowTitle(tr("Scripting"));
    // With one thread the runnables take turns, so scripts are handed over in the order they were
    // queued.
    pool.setMaxThreadCount(1);
    clock.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    clock.sleep = [](int milliseconds) { QThread::msleep(milliseconds); };

    buildWindow();
    buildMenus();

    GetServiceHooks().runScriptFile = [this](const QString& path) { RunScriptFile(path); };
    GetApplicationHooks().runScript = [this](const QString& text) { RunScript(text); };
    GetApplicationHooks().rebuildRecentScriptMenu = [this] { RebuildRecenScriptMenu(); };
}

namespace {

ScriptDialog*& runningConsole() {
    static ScriptDialog* console = nullptr;
    return console;
}

} // namespace

ScriptDialog* ScriptDialog::running() {
    return runningConsole();
}

ScriptDialog::~ScriptDialog() {
    // The pool's runnables hold only a guarded pointer; the interpreter outlives the console.
    pool.clear();
    pool.waitForDone();
    // Another console may have started the interpreter since; its registration must stay.
    if (runningConsole() == this) {
        runningConsole() = nullptr;
    }
    GetServiceHooks().runScriptFile = nullptr;
    GetApplicationHooks().runScript = nullptr;
    GetApplicationHooks().rebuildRecentScriptMenu = nullptr;
}

void ScriptDialog::startPython() {
    if (!started) {
        resetPython();
    }
}

void ScriptDialog::resetPython() {
    // Runnables already in the pool still hand over their ids, and runQueued finds nothing for
    // them. `lastId` is not set back, so an old id cannot match a new script: if 4 and 5 are
    // dropped here, the next script is 6.
    queued.clear();
    ++resets;
    // Set before the outcome is known: after a failed start, startPython does not try again with
    // each script, and a new attempt takes a reset.
    started = true;
    home = python::BundledHome(applicationFolder);
    QString failure;
    python::Stop(); // its exit handlers run now, whatever becomes of the new start
    try {
        if (beforeStart) {
            beforeStart();
        }
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // From here each step runs only while `failure` is empty, so the first error is the one
    // reported and the later steps are skipped.
    if (failure.isEmpty()) {
        // The finalised interpreter took the script modules out of its table.
        failure = scriptmodules::Register();
    }
    if (failure.isEmpty()) {
        failure = python::Restart(home);
    }
    if (failure.isEmpty()) {
        // Registered before Bind, so the script modules can already reach this console through
        // running() while they are bound.
        runningConsole() = this;
        failure = scriptmodules::Bind(modules);
    }
    const QString taken = home.isEmpty() ? QString("the system's Python 3.11") : home;
    FileLog::Get()->LogToFile("Python home: " + taken);
    debugWindow->clear();
    runAction->setEnabled(failure.isEmpty());
    if (!failure.isEmpty()) {
        FileLog::Get()->LogToFile("Python did not start: " + failure);
        debugWindow->append(tr("The Python interpreter could not be started (%1). Scripts "
                               "cannot run; \"Reset Python\" tries again.\n")
                                .arg(failure));
    }
}

void ScriptDialog::onResetPython(bool) {
    QString title(tr("Reset Python"));
    QString text(tr("Are you sure you want to reset the python interpreter?"));
    QString yes(tr("Yes"));
    QString no(tr("No"));
    if (MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true) == QMessageBox::Yes) {
        resetPython();
    }
}

bool ScriptDialog::pythonRunning() {
    startPython();
    return python::Running();
}

bool ScriptDialog::RunScriptFile(const QString& path) {
    if (GetApplicationState()->logPython) {
        logPythonToFile("\n### Running file script Script: " + path);
    }
    // Queued even when the file cannot be read: execFile then reports it in the pane at its turn.
    // The return value tells only whether the file opens now, and the QFile closes itself on
    // return.
    queue({path, QJsonObject(), QueuedScript::Kind::File, 0});
    QFile file;
    return localpath::openForReading(file, path);
}

void ScriptDialog::RunScript(const QString& text, const QJsonObject& arguments, bool logText) {
    if (logText && GetApplicationState()->logPython) {
        logPythonToFile("\n### Script:\n\n" + text + "\n### Script end \n\n");
    }
    queue({text, arguments, QueuedScript::Kind::Text, 0});
}

void ScriptDialog::RunStartupScript() {
    const QString path = qEnvironmentVariable("KORVALA_START_SCRIPT");
    if (!path.isEmpty()) {
        RunScriptFile(path);
    }
}

void ScriptDialog::queue(QueuedScript script) {
    // Its first start empties the queue: it comes before anything is queued.
    startPython();
    script.id = ++lastId;
    queued.push_back(script);
    // The runnable carries the id, not the script, so removing the entry from `queued` is enough
    // to cancel it.
    pool.start(new PythonThread(this, script.id, clock), 0);
}

void ScriptDialog::runQueued(quint64 id, qint64 handedOver) {
    const auto found = std::find_if(queued.begin(), queued.end(),
                                    [id](const QueuedScript& script) { return script.id == id; });
    if (found == queued.end()) {
        return; // dropped by a reset
    }
    // Copied and erased before the run, because a script that queues another or resets Python
    // changes `queued`, which would leave `found` dangling.
    const QueuedScript script = *found;
    queued.erase(found);
    handOvers.push_back(handedOver);
    // Nothing repaints while the script runs: the windows its calls change refresh once, after.
    const playlistneighbours::GatheredRefreshes refreshes;
    if (script.kind == QueuedScript::Kind::File) {
        execFile(script.text, script.arguments);
    } else {
        execScript(script.text, script.arguments);
    }
}

void ScriptDialog::execScript(const QString& text, const QJsonObject& arguments) {
    if (!pythonRunning()) {
        logPython("Python is not running: the script was not run.\n");
        return;
    }
    // The arguments travel as compact JSON beside the text; without arguments that is "{}".
    logPython(python::Run(python::RunKind::Text, text,
                          QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

void ScriptDialog::execFile(const QString& path, const QJsonObject& arguments) {
    QFile file;
    // Opened only to find out whether it can be read and to get the error text; Python is given
    // the path, not this handle.
    if (!localpath::openForReading(file, path)) {
        logPython("The script file \"" + path + "\" cannot be read (" + file.errorString() +
                  "); nothing was run.\n");
        return;
    }
    file.close();
    if (!pythonRunning()) {
        logPython("Python is not running: the script was not run.\n");
        return;
    }
    logPython(python::Run(python::RunKind::File, path,
                          QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

void ScriptDialog::logPython(const QString& text) {
    if (GetApplicationState()->logPython) {
        logPythonToFile(text);
    }
    debugWindow->append(text);
}

void ScriptDialog::logPythonToFile(const QString& text) {
    const QString entry = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss ") + text;
    FileLog::Get()->LogToNamedFile("python.txt", entry);
}

void ScriptDialog::onClearConsoleAction(bool) {
    debugWindow->clear();
}

namespace {

std::unique_ptr<ScriptDialog>& instanceScriptDialog() {
    static std::unique_ptr<ScriptDialog> instance;
    return instance;
}

} // namespace

ScriptDialog* GetScriptDialog() {
    auto& instance = instanceScriptDialog();
    // Also true after a release or a test reset, so a later call makes a new console.
    if (!instance) {
        instance = std::make_unique<ScriptDialog>();
    }
    return instance.get();
}

void InstallScriptHooksBeforeConsole() {
    GetServiceHooks().runScriptFile = [](const QString& path) {
        makeDeferredDialogs();
        GetScriptDialog()->RunScriptFile(path);
    };
    GetApplicationHooks().runScript = [](const QString& text) {
        makeDeferredDialogs();
        GetScriptDialog()->RunScript(text);
    };
}

void ResetScriptDialogForTests() {
    instanceScriptDialog().reset();
}

void DropQueuedScriptsForTests() {
    ScriptDialog* console = instanceScriptDialog().get();
    if (!console) {
        return;
    }
    // The queue is emptied before the pool: a runnable already under way then finds no script for
    // its id.
    console->queued.clear();
    console->pool.clear();
    // Not `waitForDone`, which ends the pool's thread too: the next script would start another.
    while (console->pool.activeThreadCount() > 0) {
        QThread::yieldCurrentThread();
    }
}

void ReleaseScriptDialog() {
    // The destructor empties all three hooks. The lines below cover the two that
    // InstallScriptHooksBeforeConsole sets; it does not set `rebuildRecentScriptMenu`.
    instanceScriptDialog().reset();
    // The ways in installed before a console was made, when none was.
    GetServiceHooks().runScriptFile = nullptr;
    GetApplicationHooks().runScript = nullptr;
}
