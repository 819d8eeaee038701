#pragma once

#include "engine/core/Observer.h"

#include <functional>
#include <memory>

namespace vl::observer {

template <typename T>
class ValueObserver;

//! The read-only interface of an observable value.
//!
//! A value lives in shared ownership; it keeps itself alive while it notifies, so a callback
//! may drop the last reference to it.
template <typename T>
class IValue : public std::enable_shared_from_this<IValue<T>> {
public:
    virtual ~IValue() = 0;

    //! The current value.
    virtual const T& get() const = 0;

    //! The number of entries in the observer list, expired ones included.
    std::size_t getObserversCount() const { return _observers.size(); }

protected:
    detail::ObserverList<ValueObserver<T>> _observers;

    friend class ValueObserver<T>;
};

//! An observable value. Observers are called synchronously by the setters, on the setting
//! thread, in the order in which they were created.
template <typename T>
class Value : public IValue<T> {
protected:
    Value() = default;
    explicit Value(const T& value)
        : _value(value) {}

public:
    static std::shared_ptr<Value<T>> create() { return std::shared_ptr<Value<T>>(new Value<T>); }
    static std::shared_ptr<Value<T>> create(const T& value) {
        return std::shared_ptr<Value<T>>(new Value<T>(value));
    }

    const T& get() const override { return _value; }

    //! Stores the value and notifies every observer, changed or not.
    void setAlways(const T& value) {
        _value = value;
        _notify();
    }

    //! Stores the value and notifies every observer when it differs from the stored one.
    bool setIfChanged(const T& value) {
        if (_value == value) {
            return false;
        }
        _value = value;
        _notify();
        return true;
    }

private:
    void _notify();

    T _value = T();
};

//! Calls a function whenever an observable value is set.
template <typename T>
class ValueObserver : public std::enable_shared_from_this<ValueObserver<T>> {
protected:
    void _init(const std::weak_ptr<IValue<T>>& value, const std::function<void(const T&)>& callback,
               CallbackAction action) {
        _value = value;
        _callback = callback;
        if (auto target = value.lock()) {
            target->_observers.add(this->shared_from_this());
            if (CallbackAction::CallNow == action) {
                _callback(target->get());
            }
        }
    }

    ValueObserver() = default;

public:
    ~ValueObserver() {
        if (auto target = _value.lock()) {
            target->_observers.prune();
        }
    }

    ValueObserver(const ValueObserver&) = delete;
    ValueObserver& operator=(const ValueObserver&) = delete;

    static std::shared_ptr<ValueObserver<T>>
    create(const std::weak_ptr<IValue<T>>& value, const std::function<void(const T&)>& callback,
           CallbackAction action = CallbackAction::CallNow) {
        auto out = std::shared_ptr<ValueObserver<T>>(new ValueObserver<T>);
        out->_init(value, callback, action);
        return out;
    }

    //! Calls the callback; used by the observed value.
    void doCallback(const T& value) { _callback(value); }

private:
    std::function<void(const T&)> _callback;
    std::weak_ptr<IValue<T>> _value;
};

template <typename T>
inline IValue<T>::~IValue() {}

template <typename T>
inline void Value<T>::_notify() {
    const auto self = this->weak_from_this().lock();
    this->_observers.notify([this](ValueObserver<T>& observer) { observer.doCallback(_value); });
}

} // namespace vl::observer
