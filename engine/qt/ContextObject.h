#pragma once

#include <QObject>

#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace qt {

//! Ticks an engine context every 5 ms from a precise Qt timer, on the thread that owns it.
class ContextObject : public QObject {
    Q_OBJECT

public:
    ContextObject(const std::shared_ptr<vl::system::Context>&, QObject* parent = nullptr);
    ~ContextObject() override;

    const std::shared_ptr<vl::system::Context>& context() const;

private:
    void _timerCallback();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qt
} // namespace vl
