/*
 * Wires a line edit to a clear button. The text lives only in the line edit: typing and clear()
 * both reach searchChanged through its textChanged signal.
 */
#include "engine/qtwidget/SearchWidget.h"

#include "engine/qtwidget/Util.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vl {
namespace qtwidget {

struct SearchWidget::Private {
    QLineEdit* lineEdit = nullptr;
    QToolButton* clearButton = nullptr;
};

SearchWidget::SearchWidget(QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    auto& p = *_p;
    p.lineEdit = new QLineEdit;
    p.lineEdit->setToolTip(tr("Search"));

    p.clearButton = new QToolButton;
    setPaletteIcon(p.clearButton, "Clear");
    p.clearButton->setAutoRaise(true);
    p.clearButton->setToolTip(tr("Clear the search"));

    auto layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(p.lineEdit);
    layout->addWidget(p.clearButton);
    setLayout(layout);

    // Nothing is connected yet, so the button's first state is set by hand: disabled, as the field
    // is empty.
    _widgetUpdate();

    connect(p.lineEdit, &QLineEdit::textChanged, this, [this](const QString& value) {
        Q_EMIT searchChanged(value);
        _widgetUpdate();
    });
    connect(p.clearButton, &QToolButton::clicked, this, [this] { clear(); });
}

SearchWidget::~SearchWidget() = default;

void SearchWidget::clear() {
    // Emits nothing itself; the line edit reports the change. Clearing an empty field changes no
    // text and so sends no searchChanged.
    _p->lineEdit->clear();
}

void SearchWidget::_widgetUpdate() {
    _p->clearButton->setEnabled(!_p->lineEdit->text().isEmpty());
}

} // namespace qtwidget
} // namespace vl
