#pragma once

#include "engine/timeline/TimeUnits.h"

#include <QDataStream>
#include <QObject>

#include <memory>

namespace vl {
namespace qt {

//! Gives Qt code the units of a time-units model. It does not observe the model: only changes
//! made through it are signalled.
class TimeObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        vl::timeline::TimeUnits timeUnits READ timeUnits WRITE setTimeUnits NOTIFY timeUnitsChanged)

public:
    TimeObject(const std::shared_ptr<vl::timeline::TimeUnitsModel>&, QObject* parent = nullptr);

    //! The model's current units.
    vl::timeline::TimeUnits timeUnits() const;

public Q_SLOTS:
    //! Sets the model's units; signals when they change.
    void setTimeUnits(vl::timeline::TimeUnits);

Q_SIGNALS:
    void timeUnitsChanged(vl::timeline::TimeUnits);

private:
    std::shared_ptr<vl::timeline::TimeUnitsModel> _model;
};

} // namespace qt

namespace timeline {

//! Time units travel in a data stream as one signed 32-bit integer, the enumeration's value.
//! Reading leaves the units unchanged when the stream ends early or holds a number that names
//! no units (the stream's status then says so).
QDataStream& operator<<(QDataStream&, const TimeUnits&);
QDataStream& operator>>(QDataStream&, TimeUnits&);

} // namespace timeline
} // namespace vl
