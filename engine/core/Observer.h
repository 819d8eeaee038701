#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vl::observer {

//! Whether a new observer is called at once with the current content.
enum class CallbackAction { CallNow, SkipNow };

namespace detail {

//! The observer list of an observable value or list.
//!
//! A notification walks the entries present when it began, by index, so observers added by
//! a callback are only reached by later notifications. Expired entries are erased when an
//! observer goes away; while a notification runs the erasing waits until the outermost walk
//! has ended, so the indices of the walk stay valid without copying the list.
template <typename O>
class ObserverList {
public:
    void add(const std::weak_ptr<O>& observer) { _observers.push_back(observer); }

    //! Erases the expired entries, keeping the order of the others.
    void prune() {
        if (_walks > 0) {
            _prunePending = true;
            return;
        }
        std::erase_if(_observers, [](const std::weak_ptr<O>& o) { return o.expired(); });
    }

    //! Calls f with every live observer present when the walk began, in registration order.
    template <typename F>
    void notify(F&& f) {
        Walk walk(*this);
        const std::size_t size = _observers.size();
        for (std::size_t i = 0; i < size; ++i) {
            if (auto observer = _observers[i].lock()) {
                f(*observer);
            }
        }
    }

    std::size_t size() const { return _observers.size(); }

private:
    struct Walk {
        explicit Walk(ObserverList& list)
            : list(list) {
            ++list._walks;
        }
        ~Walk() {
            if (--list._walks == 0 && list._prunePending) {
                list._prunePending = false;
                list.prune();
            }
        }
        ObserverList& list;
    };

    std::vector<std::weak_ptr<O>> _observers;
    std::size_t _walks = 0;
    bool _prunePending = false;
};

} // namespace detail
} // namespace vl::observer
