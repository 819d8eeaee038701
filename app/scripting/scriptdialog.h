#pragma once

#include "app/scripting/scriptmodules.h"

#include <QDialog>
#include <QJsonObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <vector>

class CodeEditor;
class CodeOutput;
class FindAndReplaceDialog;
class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;

//! The script console: owns the one embedded Python interpreter and runs every script of the
//! program in its main namespace, one after another, with the output shown in its pane.
class ScriptDialog : public QDialog {
    Q_OBJECT

public:
    //! A script waiting for its turn: a text, or the path of a file, never one taken for the
    //! other. Its values travel as data (the script's global dict "korvalaScriptArguments"); a
    //! script that takes secrets gets them here, never in its text.
    struct QueuedScript {
        enum class Kind { Text, File };
        QString text;
        QJsonObject arguments;
        Kind kind = Kind::Text;
        quint64 id = 0;
    };

    //! The clock of the queue: the time in milliseconds, and the wait between two hand-overs.
    struct Clock {
        std::function<qint64()> now;
        std::function<void(int milliseconds)> sleep;
    };

    //! Starts the interpreter and installs the core's script hooks.
    explicit ScriptDialog(QWidget* parent = nullptr);
    ~ScriptDialog() override;

    //! Queues a script file; when its turn comes and it cannot be read, the pane says so and
    //! nothing runs. False when the file cannot be read now.
    bool RunScriptFile(const QString& path);
    //! Queues a script text. With `logText` false the text never reaches the log file (the
    //! arguments never do).
    void RunScript(const QString& text, const QJsonObject& arguments = QJsonObject(),
                   bool logText = true);
    //! Queues the script file named by "KORVALA_START_SCRIPT", when it is set.
    void RunStartupScript();

    //! Finalises the interpreter (the scripts' exit handlers run), drops the queued scripts,
    //! starts a new interpreter and empties the pane.
    void resetPython();
    //! "Reset Python": asks first, resets on "Yes".
    void onResetPython(bool checked = false);
    //! The interpreter's first start, made after the window's first frame or by the first script,
    //! whichever comes first; nothing once it started.
    void startPython();
    //! Whether the interpreter was started (it may have failed).
    bool pythonStarted() const { return started; }
    //! Whether the interpreter runs; starts it first when it never was.
    bool pythonRunning();

    //! Run now, in the main namespace.
    void execScript(const QString& text, const QJsonObject& arguments = QJsonObject());
    void execFile(const QString& path, const QJsonObject& arguments = QJsonObject());

    //! Appends to the pane and, with "logPython" on, to "python.txt".
    void logPython(const QString& text);
    //! The same as `logPython`, for signals that carry script output.
    Q_SLOT void pythonOut(const QString& text) { logPython(text); }
    //! One time-stamped entry in "python.txt".
    void logPythonToFile(const QString& text);
    void onClearConsoleAction(bool checked = false);

    // The window: tabs of code editors over a row of tool buttons, the output pane on top.
    //! A new tab "New Tab" with an empty editor, made current.
    void addTab();
    //! The current tab's editor; a new tab is added first when there is none.
    CodeEditor* GetActiveCodeEditor();
    //! The editor of a tab, or null.
    CodeEditor* FindCodeEditor(int index);
    //! Loads a file into the active editor; false when it cannot be opened (the editor is then
    //! left empty).
    bool LoadScript(QString& path);
    //! Writes the editor's text; true when written.
    bool SaveCodeToFile(QString& path, CodeEditor* editor);
    //! "Save Script As" for a tab; true when written.
    bool SaveCodeEditor(int index);
    void SaveScript();
    void RebuildRecenScriptMenu();
    void setIndent(int size);
    //! Pushes the preferences into the menus, the pane and every editor.
    void updateUI();
    void showFindAndReplace();
    //! Whether the main window's save shortcut should save the script instead.
    bool ShouldSaveForKeybaordShortcut();

    void onShowWhiteSpace(bool checked);
    void onLoadScriptAction(bool checked = false);
    void onClearConsoleOnRunAction(bool checked);
    void onClearScriptAction(bool checked = false);
    void onSaveScriptAction(bool checked = false);
    void onSaveScriptActionAs(bool checked = false);
    void onTestScriptAction(bool checked = false);
    void onTetrisScriptAction(bool checked = false);
    void onFindAndReplace(bool checked = false);
    void addTabWithName(bool checked = false);
    void renameCurrentTab(bool checked = false);
    void on_pushButton_Run_clicked();
    void on_pushButton_font_clicked();
    void closeScriptTab(int index);
    void clearRecentScriptMenu(bool checked = false);
    void loadRecentFile(bool checked = false);

    QSplitter* splitter = nullptr;
    QTabWidget* tabWidget_scripts = nullptr;
    CodeEditor* scriptWindow = nullptr;
    QPushButton* pushButton_File = nullptr;
    QPushButton* pushButton_Edit = nullptr;
    QPushButton* pushButton_indent = nullptr;
    QPushButton* pushButton_font = nullptr;
    QPushButton* pushButton_Run = nullptr;
    QMenu* recentScriptsMenu = nullptr;
    FindAndReplaceDialog* findAndReplace = nullptr;

    //! The Python home the last start took; empty for the system's own.
    QString pythonHome() const { return home; }

    //! The console whose interpreter runs (the one that started it last); null when none. The
    //! script modules print and queue through it.
    static ScriptDialog* running();
    //! The instances of the seven script modules bound in the main namespace.
    scriptmodules::Instances modules;

    //! The scripts queued and not yet run, in queue order.
    std::vector<QueuedScript> queued;
    //! How often the interpreter was started afresh.
    int resets = 0;
    bool started = false;
    //! The queue's clock times at which each script was handed back to run, in order.
    std::vector<qint64> handOvers;

    CodeOutput* debugWindow = nullptr;
    //! Runs the current editor's script (the Run button); disabled while no interpreter runs.
    QAction* runAction = nullptr;

    // Test seams: the folder taken as the application's, the queue's clock, and a check run
    // just before the interpreter starts (an exception thrown there fails the start).
    QString applicationFolder;
    Clock clock;
    std::function<void()> beforeStart;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class PythonThread;
    friend void DropQueuedScriptsForTests();
    void buildWindow();
    void buildMenus();
    //! Asks whether a chosen script overwrites the active editor; false adds a tab.
    void prepareEditorForLoad(const QString& title);
    //! Every editor of every tab.
    std::vector<CodeEditor*> editors();

    void queue(QueuedScript script);
    void runQueued(quint64 id, qint64 handedOver);

    QThreadPool pool;
    QString home;
    quint64 lastId = 0;
};

//! The script console (the main window's), created on first use.
ScriptDialog* GetScriptDialog();

//! Deletes the console, when there is one (the main window's destructor), and empties the core's
//! script hooks.
void ReleaseScriptDialog();

//! Installs the core's two ways to run a script (`runScript`, `runScriptFile`) before the console
//! is made: each makes the main window's dialogs made after its first frame, the console among
//! them, so a script finds them all, then queues the script in the console. The console's own
//! construction installs them again, calling itself.
void InstallScriptHooksBeforeConsole();

//! Test only: drops the console.
void ResetScriptDialogForTests();

//! Test only: drops the console's queued scripts, none of which runs then, and waits until its
//! queue's thread ended the hand-over it was in; the hand-overs already made find no script.
void DropQueuedScriptsForTests();
