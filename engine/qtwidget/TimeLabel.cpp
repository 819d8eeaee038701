/*
 * Formats a stored time in the stored units and puts it in a label. The units come from
 * setTimeUnits(), called directly or by the signal of a followed time object; each accepted change
 * rebuilds the text.
 */
#include "engine/qtwidget/TimeLabel.h"

#include "engine/qt/TimeObject.h"

#include "engine/core/Time.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace vl {
namespace qtwidget {

struct TimeLabel::Private {
    opentime::RationalTime value = time::invalidTime;
    timeline::TimeUnits timeUnits = timeline::TimeUnits::Timecode;
    QLabel* label = nullptr;
    // A QPointer becomes null when the object is destroyed, so the tests in setTimeObject() do not
    // touch a dead object.
    QPointer<qt::TimeObject> timeObject;
};

TimeLabel::TimeLabel(QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    setFont(QFont("Noto Mono"));
    _p->label = new QLabel;
    auto layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_p->label);
    setLayout(layout);
    _textUpdate();
}

TimeLabel::~TimeLabel() = default;

void TimeLabel::setTimeObject(qt::TimeObject* value) {
    auto& p = *_p;
    if (value == p.timeObject) {
        return;
    }
    if (p.timeObject) {
        // Without this the previous object would go on changing the units. These connections are
        // matched by signature text, so the names must stay spelled as in the declarations.
        disconnect(p.timeObject, SIGNAL(timeUnitsChanged(vl::timeline::TimeUnits)), this,
                   SLOT(setTimeUnits(vl::timeline::TimeUnits)));
    }
    p.timeObject = value;
    if (p.timeObject) {
        // The signal reports only later changes, so the current units are read now. With a null
        // object the last units stay.
        p.timeUnits = p.timeObject->timeUnits();
        connect(p.timeObject, SIGNAL(timeUnitsChanged(vl::timeline::TimeUnits)), this,
                SLOT(setTimeUnits(vl::timeline::TimeUnits)));
    }
    _textUpdate();
    updateGeometry();
}

const opentime::RationalTime& TimeLabel::value() const {
    return _p->value;
}

timeline::TimeUnits TimeLabel::timeUnits() const {
    return _p->timeUnits;
}

void TimeLabel::setValue(const opentime::RationalTime& value) {
    // Compared field by field, since RationalTime's == would call 24 at 24 and 48 at 48 equal and
    // keep the old rate.
    if (value.value() == _p->value.value() && value.rate() == _p->value.rate()) {
        return;
    }
    _p->value = value;
    _textUpdate();
}

void TimeLabel::setTimeUnits(timeline::TimeUnits value) {
    if (value == _p->timeUnits) {
        return;
    }
    _p->timeUnits = value;
    _textUpdate();
    // Text in other units can need a different width, so the layout is told to ask again.
    updateGeometry();
}

void TimeLabel::_textUpdate() {
    _p->label->setText(QString::fromUtf8(timeline::timeToText(_p->value, _p->timeUnits).c_str()));
}

} // namespace qtwidget
} // namespace vl
