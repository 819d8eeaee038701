/*
 * Stacks a header button over a slot for one content widget. The open state lives only in the
 * button; its signal leads to `_openCallback`, which shows or hides the content and passes the
 * signal on.
 */
#include "engine/qtwidget/BellowsWidget.h"

#include "engine/qtwidget/BellowsButton.h"

#include <QBoxLayout>
#include <QPointer>

namespace vl {
namespace qtwidget {

struct BellowsWidget::Private {
    BellowsButton* button = nullptr;
    // Becomes null by itself if the content is deleted elsewhere, so later uses do not touch a
    // dead widget.
    QPointer<QWidget> widget;
    QVBoxLayout* layout = nullptr;
};

BellowsWidget::BellowsWidget(QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    auto& p = *_p;
    p.button = new BellowsButton;
    p.layout = new QVBoxLayout;
    auto layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(p.button);
    layout->addLayout(p.layout);
    setLayout(layout);
    _widgetUpdate();
    connect(p.button, SIGNAL(openChanged(bool)), SLOT(_openCallback()));
}

BellowsWidget::~BellowsWidget() = default;

QString BellowsWidget::title() const {
    return _p->button->text();
}

bool BellowsWidget::isOpen() const {
    return _p->button->isOpen();
}

void BellowsWidget::setWidget(QWidget* value) {
    auto& p = *_p;
    delete p.widget;
    p.widget = value;
    if (p.widget) {
        // Adding it to the layout makes it a child of this section, which then owns it.
        p.layout->addWidget(p.widget);
    }
    _widgetUpdate();
}

void BellowsWidget::setTitle(const QString& value) {
    _p->button->setText(value);
}

void BellowsWidget::setOpen(bool value) {
    _p->button->setOpen(value);
}

void BellowsWidget::_openCallback() {
    // Visibility changes first, so receivers of the signal find the content already shown or
    // hidden.
    _widgetUpdate();
    Q_EMIT openChanged(_p->button->isOpen());
}

void BellowsWidget::_widgetUpdate() {
    if (_p->widget) {
        _p->widget->setVisible(_p->button->isOpen());
    }
}

} // namespace qtwidget
} // namespace vl
