#pragma once

#include "engine/timeline/TimeUnits.h"

#include "engine/otio/RationalTime.h"

#include <QWidget>

#include <memory>

namespace vl {
namespace qt {
class TimeObject;
} // namespace qt

namespace qtwidget {

//! Shows a time as text in the time units, which may follow a time object.
class TimeLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(opentime::RationalTime value READ value WRITE setValue)
    Q_PROPERTY(vl::timeline::TimeUnits timeUnits READ timeUnits WRITE setTimeUnits)

public:
    TimeLabel(QWidget* parent = nullptr);
    ~TimeLabel() override;

    //! Follows the object's units; the object is not owned, and one destroyed first is
    //! simply dropped.
    void setTimeObject(qt::TimeObject*);

    const opentime::RationalTime& value() const;
    timeline::TimeUnits timeUnits() const;

public Q_SLOTS:
    void setValue(const opentime::RationalTime&);
    void setTimeUnits(vl::timeline::TimeUnits);

private:
    void _textUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
