/*
 * Draws a clickable header from an icon label and a text label, and keeps the open flag. A press
 * and a call from code both go through `setOpen`, which stores the flag, changes the icon and then
 * signals.
 */
#include "engine/qtwidget/BellowsButton.h"

#include "engine/qtwidget/Util.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace vl {
namespace qtwidget {

struct BellowsButton::Private {
    QLabel* iconLabel = nullptr;
    QLabel* textLabel = nullptr;
    bool open = false;
};

BellowsButton::BellowsButton(QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_MouseTracking);

    _p->iconLabel = new QLabel;
    _p->textLabel = new QLabel;
    auto layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_p->iconLabel);
    layout->addWidget(_p->textLabel, 1);
    setLayout(layout);

    _widgetUpdate();
}

// Defined here because `unique_ptr` needs the complete `Private` to delete it.
BellowsButton::~BellowsButton() = default;

QString BellowsButton::text() const {
    return _p->textLabel->text();
}

bool BellowsButton::isOpen() const {
    return _p->open;
}

void BellowsButton::setText(const QString& value) {
    _p->textLabel->setText(value);
}

void BellowsButton::setOpen(bool value) {
    // Setting the same state again emits nothing, which also ends any loop between two connected
    // objects.
    if (value == _p->open) {
        return;
    }
    _p->open = value;
    _widgetUpdate();
    Q_EMIT openChanged(_p->open);
}

void BellowsButton::mousePressEvent(QMouseEvent*) {
    setOpen(!_p->open);
}

// The empty handlers leave the event accepted; the base class would ignore it and pass it to the
// parent.
void BellowsButton::mouseReleaseEvent(QMouseEvent*) {}

void BellowsButton::mouseMoveEvent(QMouseEvent*) {}

void BellowsButton::_widgetUpdate() {
    setPalettePixmap(_p->iconLabel, _p->open ? "BellowsOpen" : "BellowsClosed");
}

} // namespace qtwidget
} // namespace vl
