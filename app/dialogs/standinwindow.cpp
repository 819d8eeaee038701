/*
 * Fills a bare dialog with a line of plain text above a Close button.
 */
#include "app/dialogs/standinwindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

void SetUpStandInWindow(QDialog* window, const QString& line) {
    auto* label = new QLabel(line, window);
    label->setObjectName("standInLine");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    // The Close button has the reject role, so its click arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    // The window must not have a layout yet; Qt refuses a second one.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(buttons);
    window->setMinimumWidth(420);
}
