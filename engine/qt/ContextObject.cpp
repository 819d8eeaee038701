/*
 * Drives an engine context from the Qt event loop: a repeating timer calls back into the object,
 * which ticks the context it shares ownership of.
 */
#include "engine/qt/ContextObject.h"

#include "engine/core/Context.h"

#include <QTimer>

namespace vl {
namespace qt {

namespace {

//! How often the context ticks its systems, in milliseconds.
const int contextTickMs = 5;

} // namespace

struct ContextObject::Private {
    std::shared_ptr<system::Context> context;
    std::unique_ptr<QTimer> timer;
};

ContextObject::ContextObject(const std::shared_ptr<system::Context>& context, QObject* parent)
    : QObject(parent)
    , _p(new Private) {
    _p->context = context;
    _p->timer.reset(new QTimer);
    _p->timer->setTimerType(Qt::PreciseTimer);
    connect(_p->timer.get(), &QTimer::timeout, this, &ContextObject::_timerCallback);
    _p->timer->start(contextTickMs);
}

ContextObject::~ContextObject() {
    // The timer goes first, so no further timeout can ask for a tick once the context is released.
    _p->timer.reset();
    _p->context.reset();
}

const std::shared_ptr<system::Context>& ContextObject::context() const {
    return _p->context;
}

void ContextObject::_timerCallback() {
    if (_p->context) {
        _p->context->tick();
    }
}

} // namespace qt
} // namespace vl
