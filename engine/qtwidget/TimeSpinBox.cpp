/*
 * Edits a time as text, with the stored RationalTime as the master and the text derived from it.
 * Steps and setValue() change the time and rewrite the text; typed text goes the other way, parsed
 * in _lineEditCallback() when editing ends. A change of units replaces the validator and the text
 * together, since both depend on them.
 */
#include "engine/qtwidget/TimeSpinBox.h"

#include "engine/qt/TimeObject.h"

#include "engine/otio/ErrorStatus.h"

#include "engine/core/Time.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace vl {
namespace qtwidget {

struct TimeSpinBox::Private {
    opentime::RationalTime value = time::invalidTime;
    timeline::TimeUnits timeUnits = timeline::TimeUnits::Timecode;
    QRegularExpressionValidator* validator = nullptr;
    QPointer<qt::TimeObject> timeObject;
};

TimeSpinBox::TimeSpinBox(QWidget* parent)
    : QAbstractSpinBox(parent)
    , _p(new Private) {
    setFont(QFont("Noto Mono"));
    _vaidatorUpdate();
    _textUpdate();
    // Enter makes the line edit emit both signals, so the slot can run twice. The second run emits
    // nothing when the rewritten text reads back as the same time.
    connect(lineEdit(), SIGNAL(returnPressed()), SLOT(_lineEditCallback()));
    connect(lineEdit(), SIGNAL(editingFinished()), SLOT(_lineEditCallback()));
}

TimeSpinBox::~TimeSpinBox() = default;

void TimeSpinBox::setTimeObject(qt::TimeObject* value) {
    auto& p = *_p;
    if (value == p.timeObject) {
        return;
    }
    if (p.timeObject) {
        disconnect(p.timeObject, SIGNAL(timeUnitsChanged(vl::timeline::TimeUnits)), this,
                   SLOT(setTimeUnits(vl::timeline::TimeUnits)));
    }
    p.timeObject = value;
    if (p.timeObject) {
        // Read directly because the signal announces only later changes. The refresh below runs
        // for a null object too, which leaves the last units in place.
        p.timeUnits = p.timeObject->timeUnits();
        connect(p.timeObject, SIGNAL(timeUnitsChanged(vl::timeline::TimeUnits)), this,
                SLOT(setTimeUnits(vl::timeline::TimeUnits)));
    }
    _vaidatorUpdate();
    _textUpdate();
    updateGeometry();
}

const opentime::RationalTime& TimeSpinBox::value() const {
    return _p->value;
}

timeline::TimeUnits TimeSpinBox::timeUnits() const {
    return _p->timeUnits;
}

void TimeSpinBox::stepBy(int steps) {
    auto& p = *_p;
    // One step is one unit at the value's own rate: 10 at 24 with steps of -1 becomes 9 at 24. The
    // rate is kept.
    p.value = p.value + opentime::RationalTime(steps, p.value.rate());
    Q_EMIT valueChanged(p.value);
    _textUpdate();
}

QValidator::State TimeSpinBox::validate(QString&, int&) const {
    // Accepts everything at the spin box level; the pattern check is done by the validator set on
    // the line edit.
    return QValidator::Acceptable;
}

QSize TimeSpinBox::minimumSizeHint() const {
    // Applies the style first, so that the font measured below is the final one.
    ensurePolished();
    const int h = lineEdit()->minimumSizeHint().height();
    const QFontMetrics metrics(font());
    // Measures the format pattern of the units, not the current text, so the width does not jump
    // as the time changes. The space and 2 pixels add slack: a pattern 80 pixels wide with its
    // space gives 82. The style then adds the frame and buttons.
    const QString text = " " + QString::fromUtf8(timeline::formatString(_p->timeUnits).c_str());
    const int w = metrics.horizontalAdvance(text) + 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(w, h), this);
}

void TimeSpinBox::setValue(const opentime::RationalTime& value) {
    if (value.value() == _p->value.value() && value.rate() == _p->value.rate()) {
        return;
    }
    _p->value = value;
    Q_EMIT valueChanged(_p->value);
    _textUpdate();
}

void TimeSpinBox::setTimeUnits(timeline::TimeUnits value) {
    if (value == _p->timeUnits) {
        return;
    }
    _p->timeUnits = value;
    // A slot run by this signal already gets the new units from timeUnits(), while the field still
    // shows the old text.
    Q_EMIT timeUnitsChanged(_p->timeUnits);
    _vaidatorUpdate();
    _textUpdate();
    updateGeometry();
}

QAbstractSpinBox::StepEnabled TimeSpinBox::stepEnabled() const {
    // No range is kept, so both arrows stay enabled whatever the value.
    return StepUpEnabled | StepDownEnabled;
}

void TimeSpinBox::_lineEditCallback() {
    auto& p = *_p;
    opentime::ErrorStatus error;
    const auto time = timeline::textToTime(lineEdit()->text().toUtf8().toStdString(),
                                           p.value.rate(), p.timeUnits, &error);
    // The parsed time is brought to the stored rate before comparing, so 96 at 48 counts as equal
    // to 48 at 24 and sends no signal.
    if (!opentime::is_error(error) && time.rescaled_to(p.value.rate()).value() != p.value.value()) {
        p.value = time;
        Q_EMIT valueChanged(p.value);
    }
    // Runs in every case: a failed parse puts the stored time's text back, and accepted input is
    // rewritten in standard form.
    _textUpdate();
}

void TimeSpinBox::_vaidatorUpdate() {
    auto& p = *_p;
    if (p.validator) {
        // Detached before deletion, so the line edit is not left holding a deleted validator.
        lineEdit()->setValidator(nullptr);
        delete p.validator;
    }
    p.validator = new QRegularExpressionValidator(
        QRegularExpression(QString::fromUtf8(timeline::validator(p.timeUnits).c_str())), this);
    lineEdit()->setValidator(p.validator);
}

void TimeSpinBox::_textUpdate() {
    lineEdit()->setText(QString::fromUtf8(timeline::timeToText(_p->value, _p->timeUnits).c_str()));
}

} // namespace qtwidget
} // namespace vl
