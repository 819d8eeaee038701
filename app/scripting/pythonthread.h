#pragma once

#include "app/scripting/scriptdialog.h"

#include <QPointer>
#include <QRunnable>

//! One queued script on the console's one-thread pool: hands the script back to the GUI thread
//! and waits 100 ms before the pool takes the next. It never touches Python.
class PythonThread : public QRunnable {
public:
    PythonThread(ScriptDialog* console, quint64 id, ScriptDialog::Clock clock);
    void run() override;

    //! The wait after each hand-over, in milliseconds.
    static constexpr int handOverGap = 100;

private:
    QPointer<ScriptDialog> console;
    quint64 id;
    ScriptDialog::Clock clock;
};
