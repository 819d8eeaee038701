#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

//! One slot of a hook table: a call into a neighbour that its own construction installs.
//!
//! A slot carries the name "Table.slot" (given by MIRELO_HOOK), registers itself while it lives
//! so the wiring of the whole program can be listed, and, when it is called while nothing is
//! installed, writes "not connected yet: <name>" once to the engine log and answers an empty
//! value. Copying a table copies the installed functions; each slot keeps its own name.
class HookSlot {
public:
    HookSlot(const char* table, const char* slot);
    HookSlot(const HookSlot& other);
    HookSlot& operator=(const HookSlot&) { return *this; }
    virtual ~HookSlot();

    //! "Table.slot".
    std::string name() const;
    virtual bool connected() const = 0;

    //! Writes "not connected yet: <name>" to the engine log, the first time for this name.
    void reportNotConnected() const;

private:
    const char* table;
    const char* slot;
};

template <typename Signature>
class Hook;

template <typename R, typename... Args>
class Hook<R(Args...)> : public HookSlot {
public:
    using Function = std::function<R(Args...)>;
    using Result = R;

    Hook(const char* table, const char* slot)
        : HookSlot(table, slot) {}
    Hook(const Hook& other) = default;
    Hook& operator=(const Hook& other) {
        function = other.function;
        return *this;
    }
    Hook& operator=(std::nullptr_t) {
        function = nullptr;
        return *this;
    }
    template <typename F,
              typename = std::enable_if_t<!std::is_base_of_v<HookSlot, std::decay_t<F>> &&
                                          std::is_constructible_v<Function, F&&>>>
    Hook& operator=(F&& call) {
        function = Function(std::forward<F>(call));
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(function); }
    bool connected() const override { return static_cast<bool>(function); }
    bool operator==(std::nullptr_t) const { return !function; }

    //! Calls the installed function; without one, reports the slot once and answers R().
    R operator()(Args... args) const {
        if (!function) {
            reportNotConnected();
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R();
            }
        }
        return function(std::forward<Args>(args)...);
    }

    //! The installed function (empty when none).
    const Function& get() const { return function; }

private:
    Function function;
};

//! Names a hook table: `struct PlaylistHooks { MIRELO_HOOK_TABLE(PlaylistHooks); ... };`.
#define MIRELO_HOOK_TABLE(Table) static constexpr const char* hookTableName = #Table
//! Declares a slot of the table: `MIRELO_HOOK(loadMedia, void(unsigned int id, int frame));`
//! is the slot "PlaylistHooks.loadMedia".
#define MIRELO_HOOK(name, ...)                                                                     \
    Hook<__VA_ARGS__> name {                                                                       \
        hookTableName, #name                                                                       \
    }

//! Calls a hook when it is installed; answers `fallback` (and reports the slot once) when not.
template <typename R, typename... Args, typename... CallArgs>
R callHook(const Hook<R(Args...)>& hook, std::type_identity_t<R> fallback, CallArgs&&... args) {
    if (hook) {
        return hook(std::forward<CallArgs>(args)...);
    }
    hook.reportNotConnected();
    return fallback;
}
template <typename... Args, typename... CallArgs>
void callHook(const Hook<void(Args...)>& hook, CallArgs&&... args) {
    hook(std::forward<CallArgs>(args)...);
}

//! A slot as the registry lists it.
struct HookSlotState {
    std::string name;
    bool connected = false;
};

//! Every hook slot alive now, in the order they were made (a name can appear more than once
//! when a table is copied or has several instances).
std::vector<HookSlotState> ListHookSlots();

//! Writes "not connected yet: <name>" to the engine log, the first time for this name: for
//! calls that reach a neighbour by other means (a slot invoked by name) and find nothing.
void ReportNotConnected(const std::string& name);

//! Writes a line of the application core to the engine log (as an error or a message): the core
//! reaches the log without including the layer that holds the engine context.
void WriteEngineLog(const std::string& line, bool error);

//! Where the core's log lines go: the holder of the engine context installs its log. Lines
//! written before that are kept and handed over when it is installed.
void SetHookLog(std::function<void(const std::string& line, bool error)> log);
