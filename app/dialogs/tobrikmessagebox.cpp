/*
 * Lays out a modal form whose buttons are added after construction. A click stores the button and
 * accepts the dialog, so the result code is the same for each button, and callers tell them apart
 * by comparing clickedButton() with the pointer addButton() returned. The rich-text flag switches
 * text format, link opening and mouse interaction together.
 */
#include "app/dialogs/tobrikmessagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TobrikMessageBox::TobrikMessageBox(QWidget* parent, const QString& titleText,
                                   const QString& bodyText, bool richText)
    : QDialog(parent) {
    setObjectName("TobrikMessageBox");
    setWindowTitle(QString());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    title = new QLabel(titleText, this);
    title->setObjectName("titleLabel");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    text = new QLabel(bodyText, this);
    text->setObjectName("textLabel");
    text->setWordWrap(true);
    text->setMinimumWidth(300);
    // A label left to itself guesses rich text: names and server texts must show as typed.
    const Qt::TextFormat format = richText ? Qt::RichText : Qt::PlainText;
    title->setTextFormat(format);
    text->setTextFormat(format);
    text->setOpenExternalLinks(richText);
    text->setTextInteractionFlags(richText ? Qt::TextBrowserInteraction
                                           : Qt::TextSelectableByMouse);
    layout->addWidget(title);
    layout->addWidget(text);
    // Still empty, but already placed between text and buttons, so controls added later keep that
    // position.
    extras = new QVBoxLayout();
    layout->addLayout(extras);
    buttons = new QHBoxLayout();
    // Added before the buttons, the stretch takes the spare width and pushes them to the right.
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

QPushButton* TobrikMessageBox::addButton(const QString& label) {
    auto* button = new QPushButton(label, this);
    button->setAutoDefault(true);
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, button] {
        // Stored before accept(), whose signals may run code that already asks for
        // clickedButton().
        clicked = button;
        accept();
    });
    return button;
}

void TobrikMessageBox::focusButton(QPushButton* button) {
    if (!button) {
        return;
    }
    button->setDefault(true);
    button->setFocus(Qt::OtherFocusReason);
}

int TobrikMessageBox::getTextSpaceWidth() const {
    // For example, a width of 400 with side margins of 11 each leaves 378.
    const QMargins margins = layout()->contentsMargins();
    return width() - margins.left() - margins.right();
}
