/*
 * Asks a helper process whether the web engine starts and passes the answer to the callers. The
 * first `whenKnown` queues its caller and starts the helper, calls made meanwhile only join the
 * queue, and later ones are served from the stored answer. The single shared state has no lock, so
 * calls and the helper's answer belong on one thread.
 */
#include "app/scripting/webenginecheck.h"

#include "app/mainwindow/pdfprinter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace WebEngineCheck {

namespace {

// The `QPointer` becomes null when the receiver is destroyed, so a waiting entry never keeps a
// dangling pointer.
struct Waiting {
    QPointer<QObject> receiver;
    std::function<void(bool, const QString&)> done;
};

struct State {
    enum class Answer { Unknown, Asking, Starts, Fails } answer = Answer::Unknown;
    QString why;
    std::vector<Waiting> waiting;
    //! Tells the helper's answers apart across `forgetForTests`.
    int round = 0;
};

State& state() {
    static State s;
    return s;
}

//! A web engine start takes seconds on a loaded machine; one that takes a minute is not used.
constexpr int checkTimeoutMs = 60000;

void tell(const Waiting& waiting, bool starts, const QString& why) {
    // The receiver is guarded twice: one already gone gets no timer, and one destroyed before the
    // timer fires cancels it as its context object.
    if (QObject* receiver = waiting.receiver.data()) {
        QTimer::singleShot(0, receiver, [done = waiting.done, starts, why] { done(starts, why); });
    }
}

} // namespace

void whenKnown(QObject* receiver, std::function<void(bool, const QString&)> done) {
    State& s = state();
    const Waiting waiting{receiver, std::move(done)};
    if (State::Answer::Starts == s.answer || State::Answer::Fails == s.answer) {
        tell(waiting, State::Answer::Starts == s.answer, s.why);
        return;
    }
    // Queued before the helper is started, so that the answer finds this caller in the list
    // however soon it comes.
    s.waiting.push_back(waiting);
    if (State::Answer::Asking == s.answer) {
        return;
    }
    s.answer = State::Answer::Asking;
    const int round = s.round;
    PdfPrinter::runHelper(QCoreApplication::instance(), {"--check"}, checkTimeoutMs,
                          [round](bool starts, const QString& why) {
                              State& now = state();
                              // An answer from before a reset is dropped: asked in round 0, it no
                              // longer matches once `forgetForTests` has made the round 1.
                              if (round != now.round) {
                                  return;
                              }
                              now.answer = starts ? State::Answer::Starts : State::Answer::Fails;
                              now.why = why;
                              std::vector<Waiting> waiting = std::move(now.waiting);
                              now.waiting.clear();
                              for (const Waiting& w : waiting) {
                                  tell(w, starts, why);
                              }
                          });
}

void forgetForTests() {
    State& s = state();
    s.answer = State::Answer::Unknown;
    s.why.clear();
    // Callers still waiting are dropped and their `done` is never called.
    s.waiting.clear();
    ++s.round;
}

} // namespace WebEngineCheck
