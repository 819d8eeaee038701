#pragma once

#include "engine/core/Range.h"

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! An integer edited with a spin box, a slider and a reset button. The value is stored
//! as given, also outside the range, which the spin box and the slider show it clamped to. The
//! reset button is shown while the default value lies in the range and enabled while the value
//! differs from it.
class IntEditSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(vl::math::IntRange range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int defaultValue READ defaultValue WRITE setDefaultValue)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)

public:
    IntEditSlider(Qt::Orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~IntEditSlider() override;

    const math::IntRange& range() const;
    int value() const;
    int defaultValue() const;
    int singleStep() const;
    int pageStep() const;
    Qt::Orientation orientation() const;

public Q_SLOTS:
    void setRange(const vl::math::IntRange&);
    void setValue(int);
    void setDefaultValue(int);
    void setSingleStep(int);
    void setPageStep(int);
    void setOrientation(Qt::Orientation);

Q_SIGNALS:
    void rangeChanged(const vl::math::IntRange&);
    void valueChanged(int);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
