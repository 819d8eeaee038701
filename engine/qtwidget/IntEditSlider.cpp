#include "engine/qtwidget/IntEditSlider.h"

#include <QBoxLayout>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace vl {
namespace qtwidget {

struct IntEditSlider::Private {
    math::IntRange range = math::IntRange(0, 100);
    int value = 0;
    int defaultValue = -1;
    int singleStep = 1;
    int pageStep = 10;
    Qt::Orientation orientation = Qt::Horizontal;
    QSpinBox* spinBox = nullptr;
    QSlider* slider = nullptr;
    QToolButton* resetButton = nullptr;
    QBoxLayout* layout = nullptr;
};

IntEditSlider::IntEditSlider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    auto& p = *_p;
    p.orientation = orientation;

    p.spinBox = new QSpinBox;
    p.spinBox->setFont(QFont("Noto Mono"));

    p.resetButton = new QToolButton;
    p.resetButton->setAutoRaise(true);
    p.resetButton->setIcon(QIcon(":/Icons/Reset.svg"));
    p.resetButton->setToolTip(tr("Reset to the default value"));

    _layoutUpdate();
    _widgetUpdate();

    connect(p.spinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        _p->value = value;
        _widgetUpdate();
        Q_EMIT valueChanged(_p->value);
    });
    connect(p.resetButton, &QToolButton::clicked, this, [this] { setValue(_p->defaultValue); });
}

IntEditSlider::~IntEditSlider() = default;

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
    if (value == _p->range) {
        return;
    }
    _p->range = value;
    _widgetUpdate();
    Q_EMIT rangeChanged(_p->range);
}

void IntEditSlider::setValue(int value) {
    if (value == _p->value) {
        return;
    }
    _p->value = value;
    _widgetUpdate();
    Q_EMIT valueChanged(_p->value);
}

void IntEditSlider::setDefaultValue(int value) {
    if (value == _p->defaultValue) {
        return;
    }
    _p->defaultValue = value;
    _widgetUpdate();
}

void IntEditSlider::setSingleStep(int value) {
    if (value == _p->singleStep) {
        return;
    }
    _p->singleStep = value;
    _widgetUpdate();
}

void IntEditSlider::setPageStep(int value) {
    if (value == _p->pageStep) {
        return;
    }
    _p->pageStep = value;
    _widgetUpdate();
}

void IntEditSlider::setOrientation(Qt::Orientation value) {
    if (value == _p->orientation) {
        return;
    }
    _p->orientation = value;
    _layoutUpdate();
    _widgetUpdate();
}

void IntEditSlider::_layoutUpdate() {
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
        _p->value = value;
        _widgetUpdate();
        Q_EMIT valueChanged(_p->value);
    });
}

void IntEditSlider::_widgetUpdate() {
    auto& p = *_p;
    {
        const QSignalBlocker blocker(p.spinBox);
        p.spinBox->setRange(p.range.getMin(), p.range.getMax());
        p.spinBox->setValue(p.value);
        p.spinBox->setSingleStep(p.singleStep);
    }
    {
        const QSignalBlocker blocker(p.slider);
        p.slider->setRange(p.range.getMin(), p.range.getMax());
        p.slider->setValue(p.value);
        p.slider->setSingleStep(p.singleStep);
        p.slider->setPageStep(p.pageStep);
    }
    p.resetButton->setVisible(p.defaultValue >= p.range.getMin() &&
                              p.defaultValue <= p.range.getMax());
    p.resetButton->setEnabled(p.value != p.defaultValue);
}

} // namespace qtwidget
} // namespace vl
