#pragma once

#include "engine/core/Observer.h"

#include <functional>
#include <memory>
#include <vector>

namespace vl::observer {

template <typename T>
class ListObserver;

//! The read-only interface of an observable list.
//!
//! A list lives in shared ownership; it keeps itself alive while it notifies, so a callback
//! may drop the last reference to it.
template <typename T>
class IList : public std::enable_shared_from_this<IList<T>> {
public:
    virtual ~IList() = 0;

    //! The items.
    virtual const std::vector<T>& get() const = 0;

    virtual std::size_t getSize() const = 0;
    virtual bool isEmpty() const = 0;

    //! The item at the index, which must be below the size.
    virtual const T& getItem(std::size_t index) const = 0;

    virtual bool contains(const T& item) const = 0;

    //! The index of the first equal item, or the all-bits-set size when there is none.
    virtual std::size_t indexOf(const T& item) const = 0;

    //! The number of entries in the observer list, expired ones included.
    std::size_t getObserversCount() const { return _observers.size(); }

protected:
    detail::ObserverList<ListObserver<T>> _observers;

    friend class ListObserver<T>;
};

//! An observable list. Observers receive the whole list, synchronously, on the setting thread,
//! in the order in which they were created.
template <typename T>
class List : public IList<T> {
protected:
    List() = default;
    explicit List(const std::vector<T>& items)
        : _items(items) {}

public:
    static std::shared_ptr<List<T>> create() { return std::shared_ptr<List<T>>(new List<T>); }
    static std::shared_ptr<List<T>> create(const std::vector<T>& items) {
        return std::shared_ptr<List<T>>(new List<T>(items));
    }

    const std::vector<T>& get() const override { return _items; }
    std::size_t getSize() const override { return _items.size(); }
    bool isEmpty() const override { return _items.empty(); }
    const T& getItem(std::size_t index) const override { return _items[index]; }
    bool contains(const T& item) const override {
        return indexOf(item) != static_cast<std::size_t>(-1);
    }
    std::size_t indexOf(const T& item) const override {
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (_items[i] == item) {
                return i;
            }
        }
        return static_cast<std::size_t>(-1);
    }

    //! Stores the items and notifies every observer, changed or not.
    void setAlways(const std::vector<T>& items) {
        _items = items;
        _notify();
    }
    void setAlways(std::vector<T>&& items) {
        _items = std::move(items);
        _notify();
    }

    //! Stores the items and notifies every observer when they differ from the stored ones
    //! (another length, or an item that is not equal at the same index).
    bool setIfChanged(const std::vector<T>& items) {
        if (_items == items) {
            return false;
        }
        _items = items;
        _notify();
        return true;
    }

private:
    void _notify();

    std::vector<T> _items;
};

//! Calls a function whenever an observable list is set.
template <typename T>
class ListObserver : public std::enable_shared_from_this<ListObserver<T>> {
protected:
    void _init(const std::weak_ptr<IList<T>>& list,
               const std::function<void(const std::vector<T>&)>& callback, CallbackAction action) {
        _list = list;
        _callback = callback;
        if (auto target = list.lock()) {
            target->_observers.add(this->shared_from_this());
            if (CallbackAction::CallNow == action) {
                _callback(target->get());
            }
        }
    }

    ListObserver() = default;

public:
    ~ListObserver() {
        if (auto target = _list.lock()) {
            target->_observers.prune();
        }
    }

    ListObserver(const ListObserver&) = delete;
    ListObserver& operator=(const ListObserver&) = delete;

    static std::shared_ptr<ListObserver<T>>
    create(const std::weak_ptr<IList<T>>& list,
           const std::function<void(const std::vector<T>&)>& callback,
           CallbackAction action = CallbackAction::CallNow) {
        auto out = std::shared_ptr<ListObserver<T>>(new ListObserver<T>);
        out->_init(list, callback, action);
        return out;
    }

    //! Calls the callback; used by the observed list.
    void doCallback(const std::vector<T>& items) { _callback(items); }

private:
    std::function<void(const std::vector<T>&)> _callback;
    std::weak_ptr<IList<T>> _list;
};

template <typename T>
inline IList<T>::~IList() {}

template <typename T>
inline void List<T>::_notify() {
    const auto self = this->weak_from_this().lock();
    this->_observers.notify([this](ListObserver<T>& observer) { observer.doCallback(_items); });
}

} // namespace vl::observer
