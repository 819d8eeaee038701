#include "app/scripting/pythonthread.h"

#include <QCoreApplication>
#include <QTimer>

PythonThread::PythonThread(ScriptDialog* console, quint64 id, ScriptDialog::Clock clock)
    : console(console)
    , id(id)
    , clock(std::move(clock)) {}

void PythonThread::run() {
    const qint64 handedOver = clock.now();
    QPointer<ScriptDialog> target = console;
    const quint64 script = id;
    QTimer::singleShot(0, qApp, [target, script, handedOver] {
        if (target) {
            target->runQueued(script, handedOver);
        }
    });
    clock.sleep(handOverGap);
}
