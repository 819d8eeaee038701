/*
 * Runs real Python through a ScriptDialog and checks what reaches its output pane, its log and its
 * queue. Scripts go in by two routes: run() executes a text at once, while RunScript() and
 * RunScriptFile() queue work that drain() lets through by processing events. Scripts share one
 * namespace until resetPython() replaces the interpreter. Settings such as the application folder
 * or the current folder are therefore changed before a reset, so that the new start sees them.
 * Logging and the current folder belong to the whole process, and the tests that change them set
 * them back.
 */
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/scriptdialog.h"
#include "tests/app/support/apptestsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

// Gives every test a console of its own, with Python logging off.
class ScriptInterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetApplicationState()->logPython = false;
        console = std::make_unique<ScriptDialog>();
        // A new console has not started its interpreter yet, so asking whether Python runs is also
        // what brings it up here.
        ASSERT_TRUE(console->pythonRunning());
    }

    //! Runs a text now and returns what the pane gained.
    QString run(const QString& text, const QJsonObject& arguments = QJsonObject()) {
        // Clearing first makes the returned text this script's output alone. The call goes round
        // the queue, so the pane can be read straight after it.
        console->onClearConsoleAction();
        console->execScript(text, arguments);
        return console->debugWindow->toPlainText();
    }

    //! Lets the queue hand over every queued script.
    void drain() {
        // The queue moves on while events are processed. The limit of ten seconds turns a stuck
        // queue into a failure instead of a hang.
        QDeadlineTimer deadline(10000);
        while (!console->queued.empty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(console->queued.empty());
    }

    //! A clock that never waits: each sleep moves it on.
    void useFakeClock() {
        // Both functions hold a share of the counter, so it outlives this call. The clock belongs
        // to the present console, so a test that replaces the console has to call this again.
        auto now = std::make_shared<std::atomic<qint64>>(1000);
        console->clock.now = [now] { return now->load(); };
        console->clock.sleep = [now](int milliseconds) { *now += milliseconds; };
    }

    std::unique_ptr<ScriptDialog> console;
};

TEST_F(ScriptInterpreterTest, OutputKeepsErrorThenStdoutThenStderr) {
    struct Case {
        const char* script;
        QString expected;     // the whole pane, when not empty
        const char* contains; // else a part of it
    };
    // The pane holds the error, then stdout, a newline from the console, then stderr. "out\n" and
    // "err\n" thus give "out\n\nerr\n", and a script that prints nothing still leaves one newline.
    const Case cases[] = {
        {"print(\"word\")", "word\n\n", nullptr},
        {"pass", "\n", nullptr},
        {"import sys\nprint('out')\nprint('err', file=sys.stderr)", "out\n\nerr\n", nullptr},
        {"import sys\nsys.exit(3)", "", "SystemExit: 3"},
        {"def broken(:\n", "", "SyntaxError"},
    };
    for (const Case& c : cases) {
        const QString pane = run(c.script);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(pane, c.expected) << c.script;
        } else {
            EXPECT_TRUE(pane.contains(c.contains)) << c.script << ": " << pane.toStdString();
        }
    }
    // The print runs before the error is raised, yet the error comes first in the pane: the order
    // is by kind, not by time.
    const QString pane = run("print('before')\nundefined_name");
    EXPECT_TRUE(pane.startsWith("NameError")) << pane.toStdString();
    EXPECT_TRUE(pane.endsWith("before\n\n")) << pane.toStdString();
    // The program goes on after the exit exception.
    EXPECT_EQ(run("print(2 + 2)"), "4\n\n");
}

TEST_F(ScriptInterpreterTest, NamespaceIsSharedUntilResetWhichRunsExitHandlers) {
    QTemporaryDir folder;
    // The exit handler leaves a file behind, which shows from outside when the old interpreter was
    // really wound up. It must be absent after ordinary scripts and present after the reset.
    const QString mark = folder.filePath("atexit.txt");
    run("shared = 41\nimport atexit\natexit.register(lambda: open(r'" + mark +
        "', 'w').write('bye'))");
    EXPECT_EQ(run("print(shared + 1)"), "42\n\n");
    EXPECT_EQ(run("print(korvalaScriptArguments['who'])", {{"who", "data"}}), "data\n\n");
    EXPECT_FALSE(QFile::exists(mark));

    console->resetPython();
    EXPECT_TRUE(console->pythonRunning());
    EXPECT_EQ(mirelo::apptest::readTextFile(mark), "bye");
    EXPECT_TRUE(run("print(shared)").startsWith("NameError"));
}

TEST_F(ScriptInterpreterTest, QueueRunsInOrderHandedOverAtLeast100msApart) {
    useFakeClock();
    // Each script builds on the one before, so a wrong order would raise a NameError or spell
    // something other than "abc".
    console->RunScript("order = ['a']");
    console->RunScript("order.append('b')");
    console->RunScript("order.append(korvalaScriptArguments['c'])", {{"c", "c"}});
    EXPECT_EQ(console->queued.size(), 3u);
    drain();
    ASSERT_EQ(console->handOvers.size(), 3u);
    // Three hand-overs have two gaps between them. The times come from the fake clock, so the test
    // need not really wait.
    for (size_t i = 1; i < console->handOvers.size(); ++i) {
        EXPECT_GE(console->handOvers[i] - console->handOvers[i - 1], 100);
    }
    EXPECT_EQ(run("print(''.join(order))"), "abc\n\n");

    // The core's hook queues a text too.
    ASSERT_TRUE(GetApplicationHooks().runScript);
    console->onClearConsoleAction();
    GetApplicationHooks().runScript("print('hooked')");
    drain();
    EXPECT_EQ(console->debugWindow->toPlainText(), "hooked\n\n");
}

TEST_F(ScriptInterpreterTest, ScriptsQueuedBeforeTheFirstStartAllRun) {
    // A console starts its interpreter only when a script or the window asks.
    console.reset();
    console = std::make_unique<ScriptDialog>();
    EXPECT_FALSE(console->pythonStarted());
    useFakeClock();
    console->RunScript("early = ['a']");
    console->RunScript("early.append('b')");
    EXPECT_TRUE(console->pythonStarted());
    // The first start counts as a reset. A second one between the two scripts would lose the name
    // "early".
    EXPECT_EQ(console->resets, 1);
    EXPECT_EQ(console->queued.size(), 2u) << "the start came before the first was queued";
    drain();
    EXPECT_EQ(run("print(''.join(early))"), "ab\n\n");
}

TEST_F(ScriptInterpreterTest, TextAndFileKindsNeverSwap) {
    useFakeClock();
    QTemporaryDir folder;
    const QString path = folder.filePath("script.py");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("print('from file')\n");
    // Closing writes the buffered text out, so the script is complete on disk before the console
    // reads it.
    file.close();

    console->RunScriptFile(path);
    drain();
    EXPECT_EQ(console->debugWindow->toPlainText(), "from file\n\n");

    // A text naming a file runs as text.
    console->onClearConsoleAction();
    // An absolute path is not valid Python, so running it as text must end in an error and must
    // not open the file.
    console->RunScript(path);
    drain();
    EXPECT_FALSE(console->debugWindow->toPlainText().contains("from file"));
    EXPECT_TRUE(console->debugWindow->toPlainText().contains("Error"));

    // A missing file runs nothing, not even its path as code.
    console->onClearConsoleAction();
    EXPECT_FALSE(console->RunScriptFile(folder.filePath("missing.py")));
    drain();
    const QString pane = console->debugWindow->toPlainText();
    EXPECT_TRUE(pane.contains("cannot be read")) << pane.toStdString();
    // Python's own error names end in "Error", so its absence shows that the path was not tried as
    // code.
    EXPECT_FALSE(pane.contains("Error")) << pane.toStdString();
}

TEST_F(ScriptInterpreterTest, ModulesComeFromTheLibraryAndTheScriptsFolderNeverTheStartFolder) {
    useFakeClock();
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The folder the program runs in holds modules named as the standard library's and one of
    // its own; the script's folder holds a helper the script imports.
    QTemporaryDir start;
    QTemporaryDir scripts;
    const QString marker = start.filePath("ran.txt");
    // A planted module appends its own name to the marker file when imported, so a failure message
    // tells which one was picked up.
    const QByteArray plant = "open(r'" + marker.toUtf8() + "', 'a').write(__name__)\n";
    // The first three would hide standard modules if the start folder were searched. The last
    // exists nowhere else, so importing it has to fail.
    for (const char* name : {"json.py", "os.py", "string.py", "startonly.py"}) {
        write(start.filePath(name), plant);
    }
    write(scripts.filePath("helper.py"), "value = 'beside'\n");
    write(scripts.filePath("main.py"),
          "import helper, string, sys\n"
          "print(helper.value, bool(string.ascii_letters))\n"
          "try:\n    import startonly\nexcept ImportError:\n    print('not found')\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    // The interpreter is started again after the folder change, so that it comes up with the
    // planted modules in its current folder.
    console->resetPython();
    console->RunScriptFile(scripts.filePath("main.py"));
    drain();
    const QString pane = console->debugWindow->toPlainText();
    // Asked after the script has finished, so this also shows whether its folder was taken off the
    // path again.
    const QString paths = run("import sys, site\nprint(sys.flags.safe_path, site.ENABLE_USER_SITE, "
                              "'' in sys.path, sys.path)");
    // Put back before the checks, since the temporary folder is deleted when the test ends.
    QDir::setCurrent(before);
    EXPECT_EQ(pane, "beside True\nnot found\n\n");
    EXPECT_FALSE(QFile::exists(marker)) << mirelo::apptest::readTextFile(marker).toStdString();
    EXPECT_TRUE(paths.startsWith("True False False ")) << paths.toStdString();
    EXPECT_FALSE(paths.contains(start.path())) << paths.toStdString();
    EXPECT_FALSE(paths.contains(scripts.path())) << "the script's folder stayed on the path";
}

TEST_F(ScriptInterpreterTest, LogKeepsTextBetweenMarkersUnlessTextIsSecret) {
    useFakeClock();
    GetApplicationState()->logPython = true;
    const QString log = FileLog::GetLogFolder() + "/Mirelo Player/python.txt";
    QFile::remove(log);
    console->RunScript("logged_value = 1");
    // The last argument, false, keeps this script out of the log, both its text and its arguments.
    // The final check shows that it ran all the same.
    console->RunScript("token_value = 'pw-in-text'", {{"token", "pw-in-arguments"}}, false);
    drain();
    GetApplicationState()->logPython = false;
    const QString text = mirelo::apptest::readTextFile(log);
    EXPECT_TRUE(text.contains("\n### Script:\n\nlogged_value = 1\n### Script end \n\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("pw-in-text"));
    EXPECT_FALSE(text.contains("pw-in-arguments"));
    EXPECT_EQ(run("print(token_value)"), "pw-in-text\n\n");
}

TEST_F(ScriptInterpreterTest, PythonHomeIsBundledOnlyWithAStandardLibrary) {
    QTemporaryDir bundled;
    ASSERT_TRUE(QDir(bundled.path()).mkpath("lib"));
    // The link gives this folder a full standard library. The third folder has a directory of the
    // same name with nothing in it, so the name alone must not count as a library.
    ASSERT_TRUE(QFile::link("/usr/lib/python3.11", bundled.filePath("lib/python3.11")));
    QTemporaryDir bare;
    QTemporaryDir empty;
    ASSERT_TRUE(QDir(empty.path()).mkpath("lib/python3.11"));

    const QString logFile = FileLog::GetLogFolder() + "/Mirelo Player/duruvadeziralog.txt";
    struct Case {
        QString folder;
        QString home;
    };
    const Case cases[] = {{bundled.path(), bundled.filePath("lib/python3.11")},
                          {bare.path(), QString()},
                          {empty.path(), QString()}};
    for (const Case& c : cases) {
        // Removing the log for each case means the "Python home" line found below was written by
        // this start.
        QFile::remove(logFile);
        console->applicationFolder = c.folder;
        // The folder is looked at when the interpreter starts, so a change to it takes effect with
        // a reset.
        console->resetPython();
        ASSERT_TRUE(console->pythonRunning()) << c.folder.toStdString();
        EXPECT_EQ(console->pythonHome(), c.home);
        const QString prefix = c.home.isEmpty() ? QString("/usr") : c.home;
        // Importing json as well proves that the library behind the chosen home can be used,
        // beyond the prefix being right.
        EXPECT_EQ(run("import sys, json\nprint(sys.prefix)"), prefix + "\n\n");
        const QString taken = c.home.isEmpty() ? QString("the system's Python 3.11") : c.home;
        EXPECT_TRUE(mirelo::apptest::readTextFile(logFile).contains("Python home: " + taken));
    }
}

TEST_F(ScriptInterpreterTest, FailedStartDisablesRunAndKeepsTheProgram) {
    // The exception stands in for an interpreter that cannot start. It must end as a message in
    // the pane and a disabled Run action, and not leave resetPython().
    console->beforeStart = [] { throw std::runtime_error("no interpreter here"); };
    console->resetPython();
    EXPECT_FALSE(console->pythonRunning());
    EXPECT_FALSE(console->runAction->isEnabled());
    EXPECT_TRUE(console->debugWindow->toPlainText().contains(
        "The Python interpreter could not be started (no interpreter here)"));
    EXPECT_TRUE(run("print(1)").contains("Python is not running"));

    // With the obstacle gone, another reset is enough to recover; the same console goes on
    // working.
    console->beforeStart = nullptr;
    console->resetPython();
    EXPECT_TRUE(console->pythonRunning());
    EXPECT_TRUE(console->runAction->isEnabled());
    EXPECT_EQ(run("print(1)"), "1\n\n");
}

} // namespace
