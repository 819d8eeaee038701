/*
 * Wraps the EditSlider template for int and QSpinBox in a class that can carry Qt signals and
 * properties. The state is in Private, which inherits it from the template; the methods here only
 * read it or pass calls on.
 */
#include "engine/qtwidget/IntEditSlider.h"

#include "engine/qtwidget/EditSlider.h"

#include <QSpinBox>

namespace vl {
namespace qtwidget {

struct IntEditSlider::Private : EditSlider<int, QSpinBox> {
    using EditSlider::EditSlider;
};

// The range starts at 0 to 100. Private receives this widget and a callback, and the callback is
// the one place in this class that emits valueChanged.
IntEditSlider::IntEditSlider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , _p(new Private(this, orientation, {math::IntRange(0, 100), -1, 1, 10},
                     tr("Reset to the default value"),
                     [this](int value) { Q_EMIT valueChanged(value); })) {}

IntEditSlider::~IntEditSlider() = default;

// The reference points into Private, so it is valid only as long as the widget and shows later
// range changes.
const math::IntRange& IntEditSlider::range() const {
    return _p->range;
}

int IntEditSlider::value() const {
    return _p->value;
}

int IntEditSlider::defaultValue() const {
    return _p->defaultValue;
}

int IntEditSlider::singleStep() const {
    return _p->singleStep;
}

int IntEditSlider::pageStep() const {
    return _p->pageStep;
}

Qt::Orientation IntEditSlider::orientation() const {
    return _p->orientation;
}

void IntEditSlider::setRange(const math::IntRange& value) {
    // The signal is sent only if the template reports true, so the decision about what counts as a
    // change is made there.
    if (_p->setRange(value)) {
        Q_EMIT rangeChanged(_p->range);
    }
}

void IntEditSlider::setValue(int value) {
    _p->setValue(value);
}

void IntEditSlider::setDefaultValue(int value) {
    _p->setDefaultValue(value);
}

void IntEditSlider::setSingleStep(int value) {
    _p->setSingleStep(value);
}

void IntEditSlider::setPageStep(int value) {
    _p->setPageStep(value);
}

void IntEditSlider::setOrientation(Qt::Orientation value) {
    _p->setOrientation(value);
}

} // namespace qtwidget
} // namespace vl
