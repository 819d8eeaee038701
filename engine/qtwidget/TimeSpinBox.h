#pragma once

#include "engine/timeline/TimeUnits.h"

#include "engine/otio/RationalTime.h"

#include <QAbstractSpinBox>

#include <memory>

namespace vl {
namespace qt {
class TimeObject;
} // namespace qt

namespace qtwidget {

//! Edits a time as text in the time units; the steps move it by whole frames at its own rate,
//! without limits. Text that does not read as a time is replaced by the current value.
class TimeSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(opentime::RationalTime value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(
        vl::timeline::TimeUnits timeUnits READ timeUnits WRITE setTimeUnits NOTIFY timeUnitsChanged)

public:
    TimeSpinBox(QWidget* parent = nullptr);
    ~TimeSpinBox() override;

    //! Follows the object's units; the object is not owned, and one destroyed first is
    //! simply dropped.
    void setTimeObject(qt::TimeObject*);

    const opentime::RationalTime& value() const;
    timeline::TimeUnits timeUnits() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString&, int& pos) const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setValue(const opentime::RationalTime&);
    void setTimeUnits(vl::timeline::TimeUnits);

Q_SIGNALS:
    void valueChanged(const opentime::RationalTime&);
    void timeUnitsChanged(vl::timeline::TimeUnits);

protected:
    StepEnabled stepEnabled() const override;

private Q_SLOTS:
    void _lineEditCallback();

private:
    void _vaidatorUpdate();
    void _textUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
