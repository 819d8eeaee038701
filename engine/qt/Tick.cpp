#include "engine/qt/Tick.h"

#include <QBasicTimer>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

namespace vl {
namespace qt {

namespace {

class Ticker : public QObject {
public:
    struct Entry {
        int id = 0;
        int passes = 1;    //!< the period in passes
        int countdown = 1; //!< passes until it runs next
        std::function<void()> run;
    };

    std::vector<Entry> entries;
    int lastId = 0;
    bool inPass = false;
    QBasicTimer timer;

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        inPass = true;
        // By index: a tick may add ticks (they run from the next pass on) or remove them (their
        // work is emptied and the entry goes once the pass ends).
        const size_t count = entries.size();
        for (size_t i = 0; i < count; ++i) {
            Entry& entry = entries[i];
            if (!entry.run || --entry.countdown > 0) {
                continue;
            }
            entry.countdown = entry.passes;
            const std::function<void()> run = entry.run;
            run();
        }
        inPass = false;
        std::erase_if(entries, [](const Entry& entry) { return !entry.run; });
        if (entries.empty()) {
            timer.stop();
        }
    }
};

//! Made on the first tick's thread and kept: the process's last ticks may be removed after the
//! application object has gone.
Ticker& ticker() {
    static Ticker* const instance = new Ticker;
    return *instance;
}

} // namespace

int addTick(std::function<void()> tick, int periodMs) {
    Ticker& t = ticker();
    const int passes = std::max(1, (periodMs + tickMs / 2) / tickMs);
    t.entries.push_back({++t.lastId, passes, passes, std::move(tick)});
    if (!t.timer.isActive()) {
        t.timer.start(tickMs, Qt::PreciseTimer, &t);
    }
    return t.lastId;
}

void removeTick(int id) {
    Ticker& t = ticker();
    const auto i = std::find_if(t.entries.begin(), t.entries.end(),
                                [id](const Ticker::Entry& entry) { return entry.id == id; });
    if (i == t.entries.end()) {
        return;
    }
    if (t.inPass) {
        i->run = nullptr;
        return;
    }
    t.entries.erase(i);
    if (t.entries.empty()) {
        t.timer.stop();
    }
}

} // namespace qt
} // namespace vl
