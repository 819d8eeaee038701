/*
 * Keeps one colour and shows it in a swatch and four sliders. A slider move goes through setColor,
 * which stores the new colour, refreshes the children from it and then emits colorChanged. Setting
 * an equal colour stops there, with no refresh and no signal.
 */
#include "engine/qtwidget/ColorWidget.h"

#include "engine/qtwidget/ColorSwatch.h"
#include "engine/qtwidget/FloatEditSlider.h"

#include <QBoxLayout>
#include <QSignalBlocker>

#include <array>

namespace vl {
namespace qtwidget {

namespace {

// The index must be 0 to 3; index 2 gives a reference to color.b, so assigning to it changes the
// caller's colour.
float& component(image::Color4f& color, size_t index) {
    std::array<float*, 4> c = {&color.r, &color.g, &color.b, &color.a};
    return *c[index];
}

} // namespace

struct ColorWidget::Private {
    image::Color4f color = image::Color4f(0.F, 0.F, 0.F, 0.F);
    ColorSwatch* swatch = nullptr;
    std::vector<FloatEditSlider*> sliders;
};

ColorWidget::ColorWidget(QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    auto& p = *_p;
    p.swatch = new ColorSwatch;
    p.swatch->setSwatchSize(40);
    for (size_t i = 0; i < 4; ++i) {
        p.sliders.push_back(new FloatEditSlider(Qt::Horizontal));
    }

    auto layout = new QHBoxLayout;
    layout->addWidget(p.swatch);
    auto sliders = new QVBoxLayout;
    for (auto slider : p.sliders) {
        sliders->addWidget(slider);
    }
    layout->addLayout(sliders);
    setLayout(layout);

    _widgetUpdate();

    for (size_t i = 0; i < p.sliders.size(); ++i) {
        connect(p.sliders[i], &FloatEditSlider::valueChanged, this, [this, i](float value) {
            // The edit is made on a copy: changed in place, the stored colour would already equal
            // the argument, and setColor would return without refreshing or signalling.
            image::Color4f color = _p->color;
            component(color, i) = value;
            setColor(color);
        });
    }
}

ColorWidget::~ColorWidget() = default;

const image::Color4f& ColorWidget::color() const {
    return _p->color;
}

void ColorWidget::setColor(const image::Color4f& value) {
    if (value == _p->color) {
        return;
    }
    _p->color = value;
    _widgetUpdate();
    Q_EMIT colorChanged(_p->color);
}

void ColorWidget::_widgetUpdate() {
    auto& p = *_p;
    {
        const QSignalBlocker blocker(p.swatch);
        p.swatch->setColor(p.color);
    }
    for (size_t i = 0; i < p.sliders.size(); ++i) {
        // Unblocked, a valueChanged from here would re-enter setColor while later sliders still
        // show the old colour.
        const QSignalBlocker blocker(p.sliders[i]);
        p.sliders[i]->setValue(component(p.color, i));
    }
}

} // namespace qtwidget
} // namespace vl
