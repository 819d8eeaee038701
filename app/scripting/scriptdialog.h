#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <vector>

//! The script console. Until scripting is built: an empty window titled "Scripting" that
//! queues the scripts given to it; nothing runs them yet.
class ScriptDialog : public QDialog {
    Q_OBJECT

public:
    //! A script and the values it is given as data (its global "korvalaScriptArguments", a
    //! dict); a script that takes secrets gets them here, never in its text.
    struct QueuedScript {
        QString text;
        QJsonObject arguments;
    };

    //! Takes the core's script files (the command line's "run").
    explicit ScriptDialog(QWidget* parent = nullptr);
    ~ScriptDialog() override;

    //! Queues the text of the script file; false when it cannot be read.
    bool RunScriptFile(const QString& path);

    //! Queues a script for the embedded interpreter; its text is not written to the log.
    void RunScript(const QString& text, const QJsonObject& arguments = QJsonObject());

    //! Queues the script file named by "KORVALA_START_SCRIPT", when it is set and readable.
    void RunStartupScript();
    //! Starts the embedded interpreter afresh: the queued scripts are dropped.
    void resetPython();

    std::vector<QueuedScript> queued;
    //! How often the interpreter was started afresh.
    int resets = 0;
};

//! The script console (the main window's), created on first use.
ScriptDialog* GetScriptDialog();

//! Deletes the console, when there is one (the main window's destructor).
void ReleaseScriptDialog();

//! Test only: drops the console.
void ResetScriptDialogForTests();
