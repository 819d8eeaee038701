#include "engine/qt/TimeObject.h"

namespace vl {
namespace qt {

TimeObject::TimeObject(const std::shared_ptr<timeline::TimeUnitsModel>& model, QObject* parent)
    : QObject(parent)
    , _model(model) {}

timeline::TimeUnits TimeObject::timeUnits() const {
    return _model->getTimeUnits();
}

void TimeObject::setTimeUnits(timeline::TimeUnits value) {
    const timeline::TimeUnits before = _model->getTimeUnits();
    _model->setTimeUnits(value);
    const timeline::TimeUnits after = _model->getTimeUnits();
    if (after != before) {
        Q_EMIT timeUnitsChanged(after);
    }
}

} // namespace qt

namespace timeline {

QDataStream& operator<<(QDataStream& stream, const TimeUnits& value) {
    stream << static_cast<qint32>(value);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, TimeUnits& value) {
    qint32 tmp = 0;
    stream >> tmp;
    if (QDataStream::Ok != stream.status()) {
        return stream;
    }
    // A number that names no units marks the stream corrupt and leaves the value alone, so no
    // out-of-range units reach the label look-ups.
    if (tmp < 0 || tmp >= static_cast<qint32>(getTimeUnitsEnums().size())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    value = static_cast<TimeUnits>(tmp);
    return stream;
}

} // namespace timeline
} // namespace vl
