#pragma once

#include "engine/otio/RationalTime.h"

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! Shows the rate of a time with two decimals, 0.00 for an invalid time.
class SpeedLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(opentime::RationalTime value READ value WRITE setValue)

public:
    SpeedLabel(QWidget* parent = nullptr);
    ~SpeedLabel() override;

    const opentime::RationalTime& value() const;

public Q_SLOTS:
    void setValue(const opentime::RationalTime&);

private:
    void _textUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
