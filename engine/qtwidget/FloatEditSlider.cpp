#include "engine/qtwidget/FloatEditSlider.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace vl {
namespace qtwidget {

namespace {

constexpr int floatSliderSteps = 10000;

//! The range's extent, or 0 when it has none or an end is not a number.
float floatExtent(const math::FloatRange& range) {
    const float extent = range.getMax() - range.getMin();
    return std::isfinite(extent) && extent > 0.F ? extent : 0.F;
}

} // namespace

struct FloatEditSlider::Private {
    math::FloatRange range = math::FloatRange(0.F, 1.F);
    float value = 0.F;
    float defaultValue = -1.F;
    float singleStep = .01F;
    float pageStep = .1F;
    Qt::Orientation orientation = Qt::Horizontal;
    QDoubleSpinBox* spinBox = nullptr;
    QSlider* slider = nullptr;
    QToolButton* resetButton = nullptr;
    QBoxLayout* layout = nullptr;
};

FloatEditSlider::FloatEditSlider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    auto& p = *_p;
    p.orientation = orientation;

    p.spinBox = new QDoubleSpinBox;
    p.spinBox->setFont(QFont("Noto Mono"));

    p.resetButton = new QToolButton;
    p.resetButton->setAutoRaise(true);
    p.resetButton->setIcon(QIcon(":/Icons/Reset.svg"));
    p.resetButton->setToolTip(tr("Reset to the default value"));

    _layoutUpdate();
    _widgetUpdate();

    connect(p.spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this](double value) {
                _p->value = static_cast<float>(value);
                _widgetUpdate();
                Q_EMIT valueChanged(_p->value);
            });
    connect(p.resetButton, &QToolButton::clicked, this, [this] { setValue(_p->defaultValue); });
}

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
    if (value == _p->range) {
        return;
    }
    _p->range = value;
    _widgetUpdate();
    Q_EMIT rangeChanged(_p->range);
}

void FloatEditSlider::setValue(float value) {
    if (value == _p->value) {
        return;
    }
    _p->value = value;
    _widgetUpdate();
    Q_EMIT valueChanged(_p->value);
}

void FloatEditSlider::setDefaultValue(float value) {
    if (value == _p->defaultValue) {
        return;
    }
    _p->defaultValue = value;
    _widgetUpdate();
}

void FloatEditSlider::setSingleStep(float value) {
    if (value == _p->singleStep) {
        return;
    }
    _p->singleStep = value;
    _widgetUpdate();
}

void FloatEditSlider::setPageStep(float value) {
    if (value == _p->pageStep) {
        return;
    }
    _p->pageStep = value;
    _widgetUpdate();
}

void FloatEditSlider::setOrientation(Qt::Orientation value) {
    if (value == _p->orientation) {
        return;
    }
    _p->orientation = value;
    _layoutUpdate();
    _widgetUpdate();
}

void FloatEditSlider::_layoutUpdate() {
    auto& p = *_p;
    if (p.layout) {
        p.layout->removeWidget(p.spinBox);
        p.layout->removeWidget(p.slider);
        p.layout->removeWidget(p.resetButton);
        delete p.slider;
        delete p.layout;
    }
    p.slider = new QSlider(p.orientation);
    if (Qt::Horizontal == p.orientation) {
        p.layout = new QHBoxLayout;
    } else {
        p.layout = new QVBoxLayout;
    }
    p.layout->setContentsMargins(0, 0, 0, 0);
    p.layout->addWidget(p.spinBox);
    p.layout->addWidget(p.slider, 1);
    p.layout->addWidget(p.resetButton);
    setLayout(p.layout);

    connect(p.slider, &QSlider::valueChanged, this, [this](int value) {
        auto& p = *_p;
        const float extent = floatExtent(p.range);
        p.value = extent > 0.F
                      ? value / static_cast<float>(floatSliderSteps) * extent + p.range.getMin()
                      : p.range.getMin();
        _widgetUpdate();
        Q_EMIT valueChanged(p.value);
    });
}

void FloatEditSlider::_widgetUpdate() {
    auto& p = *_p;
    {
        const QSignalBlocker blocker(p.spinBox);
        p.spinBox->setRange(p.range.getMin(), p.range.getMax());
        p.spinBox->setValue(p.value);
        p.spinBox->setSingleStep(p.singleStep);
    }
    {
        const QSignalBlocker blocker(p.slider);
        const float extent = floatExtent(p.range);
        p.slider->setRange(0, floatSliderSteps);
        if (extent > 0.F) {
            p.slider->setValue(
                static_cast<int>((p.value - p.range.getMin()) / extent * floatSliderSteps));
            p.slider->setSingleStep(static_cast<int>(p.singleStep / extent * floatSliderSteps));
            p.slider->setPageStep(static_cast<int>(p.pageStep / extent * floatSliderSteps));
        } else {
            p.slider->setValue(0);
            p.slider->setSingleStep(0);
            p.slider->setPageStep(0);
        }
    }
    p.resetButton->setVisible(p.defaultValue >= p.range.getMin() &&
                              p.defaultValue <= p.range.getMax());
    p.resetButton->setEnabled(p.value != p.defaultValue);
}

} // namespace qtwidget
} // namespace vl
