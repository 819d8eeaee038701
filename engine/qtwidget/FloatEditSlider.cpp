/*
 * Gives the EditSlider template, here with float and QDoubleSpinBox, a QObject face. Qt's
 * meta-object compiler does not support templates with signals or properties, so those live in
 * this plain class. Getters read the fields of Private and setters forward to it.
 */
#include "engine/qtwidget/FloatEditSlider.h"

#include "engine/qtwidget/EditSlider.h"

#include <QDoubleSpinBox>

namespace vl {
namespace qtwidget {

// Inheriting the constructors lets Private be built directly with the template's arguments.
struct FloatEditSlider::Private : EditSlider<float, QDoubleSpinBox> {
    using EditSlider::EditSlider;
};

// The QWidget base is complete before _p is initialised, so this can be handed on here. The range
// starts at 0 to 1. The lambda is how a new value gets out as valueChanged.
FloatEditSlider::FloatEditSlider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , _p(new Private(this, orientation, {math::FloatRange(0.F, 1.F), -1.F, .01F, .1F},
                     tr("Reset to the default value"),
                     [this](float value) { Q_EMIT valueChanged(value); })) {}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
FloatEditSlider::~FloatEditSlider() = default;

const math::FloatRange& FloatEditSlider::range() const {
    return _p->range;
}

float FloatEditSlider::value() const {
    return _p->value;
}

float FloatEditSlider::defaultValue() const {
    return _p->defaultValue;
}

float FloatEditSlider::singleStep() const {
    return _p->singleStep;
}

float FloatEditSlider::pageStep() const {
    return _p->pageStep;
}

Qt::Orientation FloatEditSlider::orientation() const {
    return _p->orientation;
}

void FloatEditSlider::setRange(const math::FloatRange& value) {
    // rangeChanged depends on the returned flag and carries the stored range, not the argument.
    // setValue() has no such step, since its signal comes through the constructor's callback.
    if (_p->setRange(value)) {
        Q_EMIT rangeChanged(_p->range);
    }
}

void FloatEditSlider::setValue(float value) {
    _p->setValue(value);
}

void FloatEditSlider::setDefaultValue(float value) {
    _p->setDefaultValue(value);
}

void FloatEditSlider::setSingleStep(float value) {
    _p->setSingleStep(value);
}

void FloatEditSlider::setPageStep(float value) {
    _p->setPageStep(value);
}

void FloatEditSlider::setOrientation(Qt::Orientation value) {
    _p->setOrientation(value);
}

} // namespace qtwidget
} // namespace vl
