/*
 * Turns the rate of a stored time into label text, refreshed at construction and on each change.
 */
#include "engine/qtwidget/SpeedLabel.h"

#include "engine/core/Time.h"

#include <QBoxLayout>
#include <QLabel>

#include <cmath>

namespace vl {
namespace qtwidget {

struct SpeedLabel::Private {
    opentime::RationalTime value = time::invalidTime;
    QLabel* label = nullptr;
};

SpeedLabel::SpeedLabel(QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    // Set on this widget; the label inherits the font once the layout makes it a child.
    setFont(QFont("Noto Mono"));
    _p->label = new QLabel;
    auto layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_p->label);
    setLayout(layout);
    _textUpdate();
}

SpeedLabel::~SpeedLabel() = default;

const opentime::RationalTime& SpeedLabel::value() const {
    return _p->value;
}

void SpeedLabel::setValue(const opentime::RationalTime& value) {
    // Value and rate are compared separately because RationalTime's == matches equal durations: 24
    // at 24 equals 48 at 48, yet the label must change from 24.00 to 48.00.
    if (value.value() == _p->value.value() && value.rate() == _p->value.rate()) {
        return;
    }
    _p->value = value;
    _textUpdate();
}

void SpeedLabel::_textUpdate() {
    const auto& v = _p->value;
    const bool valid = !std::isnan(v.value()) && !std::isnan(v.rate()) && v.rate() > 0.0;
    _p->label->setText(QString("%1").arg(valid ? v.rate() : 0.0, 0, 'f', 2));
}

} // namespace qtwidget
} // namespace vl
