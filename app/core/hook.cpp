/*
 * Keeps one process-wide, mutex-guarded list of the live hook slots and routes the core's log
 * lines to the function given to SetHookLog. Slots enter the list on construction and leave it on
 * destruction, so ListHookSlots reads the wiring as it stands. A report of an empty slot passes
 * through ReportNotConnected, which drops names already reported, to WriteEngineLog, which queues
 * lines until a log is installed.
 */
#include "app/core/hook.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const HookSlot*> live;
    std::set<std::string> reported;
    std::function<void(const std::string&, bool)> log;
    std::vector<std::pair<std::string, bool>> pending;
};

// Never destroyed: tables made on first use outlive every static of this file.
Registry& registry() {
    static auto* instance = new Registry();
    return *instance;
}

void add(const HookSlot* slot) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.push_back(slot);
}

} // namespace

HookSlot::HookSlot(const char* tableName, const char* slotName)
    : table(tableName)
    , slot(slotName) {
    add(this);
}

HookSlot::HookSlot(const HookSlot& other)
    : table(other.table)
    , slot(other.slot) {
    add(this);
}

HookSlot::~HookSlot() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Slots die mostly in the reverse order of their making.
    const auto found = std::find(r.live.rbegin(), r.live.rend(), this);
    if (found != r.live.rend()) {
        // A reverse iterator's base() points one past its element: with {a, b, c} and `found` at
        // b, found.base() is c and next(found).base() is b.
        r.live.erase(std::next(found).base());
    }
}

std::string HookSlot::name() const {
    return std::string(table) + "." + slot;
}

void HookSlot::reportNotConnected() const {
    ReportNotConnected(name());
}

void ReportNotConnected(const std::string& name) {
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.reported.insert(name).second) {
            return;
        }
    }
    // Called after the lock has ended, because WriteEngineLog takes the same non-recursive mutex.
    WriteEngineLog("not connected yet: " + name, false);
}

void WriteEngineLog(const std::string& line, bool error) {
    std::function<void(const std::string&, bool)> log;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.log) {
            r.pending.emplace_back(line, error);
            return;
        }
        // The copy lets the log run without the mutex, so it may itself write lines or list slots
        // without deadlock.
        log = r.log;
    }
    log(line, error);
}

std::vector<HookSlotState> ListHookSlots() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<HookSlotState> states;
    states.reserve(r.live.size());
    for (const HookSlot* slot : r.live) {
        states.push_back({slot->name(), slot->connected()});
    }
    return states;
}

void SetHookLog(std::function<void(const std::string& line, bool error)> log) {
    std::vector<std::pair<std::string, bool>> pending;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.log = log;
        // An empty function uninstalls the log: queued lines stay, and new ones queue again.
        if (log) {
            pending.swap(r.pending);
        }
    }
    for (const auto& [line, error] : pending) {
        log(line, error);
    }
}
