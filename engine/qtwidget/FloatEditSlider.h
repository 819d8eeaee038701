#pragma once

#include "engine/core/Range.h"

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! A float edited with a spin box, a slider and a reset button. The slider runs over 10000 steps
//! of the range; a range without extent leaves it at 0. The value is stored
//! as given, also outside the range, which the spin box and the slider show it clamped to. The
//! reset button is shown while the default value lies in the range and enabled while the value
//! differs from it.
class FloatEditSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(vl::math::FloatRange range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(float value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(float defaultValue READ defaultValue WRITE setDefaultValue)
    Q_PROPERTY(float singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(float pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)

public:
    FloatEditSlider(Qt::Orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~FloatEditSlider() override;

    const math::FloatRange& range() const;
    float value() const;
    float defaultValue() const;
    float singleStep() const;
    float pageStep() const;
    Qt::Orientation orientation() const;

public Q_SLOTS:
    void setRange(const vl::math::FloatRange&);
    void setValue(float);
    void setDefaultValue(float);
    void setSingleStep(float);
    void setPageStep(float);
    void setOrientation(Qt::Orientation);

Q_SIGNALS:
    void rangeChanged(const vl::math::FloatRange&);
    void valueChanged(float);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
