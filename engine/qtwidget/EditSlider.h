#pragma once

#include "engine/qtwidget/Util.h"

#include "engine/core/Range.h"

#include <QBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

namespace vl {
namespace qtwidget {

//! How the slider of an edit slider maps the value: an integer is the slider's own value, a
//! float runs over 10000 steps of the range, and a range without extent leaves it at 0.
inline void setSliderValues(QSlider* slider, const math::IntRange& range, int value, int singleStep,
                            int pageStep) {
    slider->setRange(range.getMin(), range.getMax());
    slider->setValue(value);
    slider->setSingleStep(singleStep);
    slider->setPageStep(pageStep);
}

inline int getSliderValue(const math::IntRange&, int value) {
    return value;
}

constexpr int floatSliderSteps = 10000;

//! The range's extent, or 0 when it has none or an end is not a number.
inline float floatExtent(const math::FloatRange& range) {
    const float extent = range.getMax() - range.getMin();
    return std::isfinite(extent) && extent > 0.F ? extent : 0.F;
}

inline void setSliderValues(QSlider* slider, const math::FloatRange& range, float value,
                            float singleStep, float pageStep) {
    const float extent = floatExtent(range);
    slider->setRange(0, floatSliderSteps);
    if (extent > 0.F) {
        slider->setValue(static_cast<int>((value - range.getMin()) / extent * floatSliderSteps));
        slider->setSingleStep(static_cast<int>(singleStep / extent * floatSliderSteps));
        slider->setPageStep(static_cast<int>(pageStep / extent * floatSliderSteps));
    } else {
        slider->setValue(0);
        slider->setSingleStep(0);
        slider->setPageStep(0);
    }
}

inline float getSliderValue(const math::FloatRange& range, int value) {
    const float extent = floatExtent(range);
    return extent > 0.F ? value / static_cast<float>(floatSliderSteps) * extent + range.getMin()
                        : range.getMin();
}

//! The state and the child widgets of `FloatEditSlider` and `IntEditSlider`: a spin box, a
//! slider and a reset button laid out in the owner along the orientation. The value is stored
//! as given; the spin box and the slider show it clamped to the range. The reset button is
//! shown while the default value lies in the range and enabled while the value differs from it.
//! A value typed into the spin box leaves the spin box's text as typed. The setters return
//! whether the value changed; a changed value, also from the children, is reported through
//! the callback.
template <typename T, typename SpinBox>
class EditSlider {
public:
    struct Values {
        math::Range<T> range;
        T defaultValue;
        T singleStep;
        T pageStep;
    };

    EditSlider(QWidget* owner, Qt::Orientation orientation, const Values& values,
               const QString& resetToolTip, std::function<void(T)> valueChanged)
        : _owner(owner)
        , _valueChanged(std::move(valueChanged))
        , range(values.range)
        , defaultValue(values.defaultValue)
        , singleStep(values.singleStep)
        , pageStep(values.pageStep)
        , orientation(orientation) {
        _spinBox = new SpinBox;
        _spinBox->setFont(QFont("Noto Mono"));

        _resetButton = new QToolButton;
        _resetButton->setAutoRaise(true);
        setPaletteIcon(_resetButton, "Reset");
        _resetButton->setToolTip(resetToolTip);

        _layoutUpdate();
        _widgetUpdate();

        using SpinValue = decltype(std::declval<SpinBox>().value());
        QObject::connect(_spinBox, qOverload<SpinValue>(&SpinBox::valueChanged), _owner,
                         [this](SpinValue value) {
                             this->value = static_cast<T>(value);
                             // The spin box already shows what is being typed: writing its
                             // value back would reformat the text under the cursor (a
                             // typed "0" becomes "0.00", and the "." after it is refused).
                             _changed(false);
                         });
        QObject::connect(_resetButton, &QToolButton::clicked, _owner,
                         [this] { setValue(defaultValue); });
    }

    bool setRange(const math::Range<T>& value) { return _set(range, value); }

    bool setValue(T value) {
        if (value == this->value) {
            return false;
        }
        this->value = value;
        _changed();
        return true;
    }

    bool setDefaultValue(T value) { return _set(defaultValue, value); }

    bool setSingleStep(T value) { return _set(singleStep, value); }

    bool setPageStep(T value) { return _set(pageStep, value); }

    bool setOrientation(Qt::Orientation value) {
        if (value == orientation) {
            return false;
        }
        orientation = value;
        _layoutUpdate();
        _widgetUpdate();
        return true;
    }

private:
    template <typename U>
    bool _set(U& member, const U& value) {
        if (value == member) {
            return false;
        }
        member = value;
        _widgetUpdate();
        return true;
    }

    void _changed(bool spinBoxUpdate = true) {
        _widgetUpdate(spinBoxUpdate);
        _valueChanged(value);
    }

    void _layoutUpdate() {
        if (_layout) {
            _layout->removeWidget(_spinBox);
            _layout->removeWidget(_slider);
            _layout->removeWidget(_resetButton);
            delete _slider;
            delete _layout;
        }
        _slider = new QSlider(orientation);
        if (Qt::Horizontal == orientation) {
            _layout = new QHBoxLayout;
        } else {
            _layout = new QVBoxLayout;
        }
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->addWidget(_spinBox);
        _layout->addWidget(_slider, 1);
        _layout->addWidget(_resetButton);
        _owner->setLayout(_layout);

        QObject::connect(_slider, &QSlider::valueChanged, _owner, [this](int value) {
            this->value = getSliderValue(range, value);
            _changed();
        });
    }

    void _widgetUpdate(bool spinBoxUpdate = true) {
        if (spinBoxUpdate) {
            const QSignalBlocker blocker(_spinBox);
            _spinBox->setRange(range.getMin(), range.getMax());
            _spinBox->setValue(value);
            _spinBox->setSingleStep(singleStep);
        }
        {
            const QSignalBlocker blocker(_slider);
            setSliderValues(_slider, range, value, singleStep, pageStep);
        }
        _resetButton->setVisible(defaultValue >= range.getMin() && defaultValue <= range.getMax());
        _resetButton->setEnabled(value != defaultValue);
    }

    QWidget* _owner = nullptr;
    std::function<void(T)> _valueChanged;
    SpinBox* _spinBox = nullptr;
    QSlider* _slider = nullptr;
    QToolButton* _resetButton = nullptr;
    QBoxLayout* _layout = nullptr;

public:
    math::Range<T> range;
    T value = T(0);
    T defaultValue;
    T singleStep;
    T pageStep;
    Qt::Orientation orientation;
};

} // namespace qtwidget
} // namespace vl
