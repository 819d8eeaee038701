/*
 * Builds a plain-text message box with two closing buttons, one of which also opens a mail to the
 * support address held in the application state.
 */
#include "app/dialogs/tobrikconnectionerrorbox.h"

#include "app/core/applicationstate.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

std::function<void(TobrikConnectionErrorBox& box)> TobrikConnectionErrorBox::shownForTests;

TobrikConnectionErrorBox::TobrikConnectionErrorBox(QWidget* parent, const QString& title,
                                                   const QString& text)
    : TobrikMessageBox(parent, title, text, false)
    , _title(title)
    , _text(text) {
    setObjectName("TobrikConnectionErrorBox");
    QPushButton* help = addButton(tr("Help"));
    // Runs after the base class's own click slot, which was connected first and has already
    // recorded the button and accepted the dialog, so Help closes the box as well.
    connect(help, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(
            QUrl("mailto:" + QString::fromStdString(GetApplicationState()->supportContactAddress)));
    });
    focusButton(addButton(tr("OK")));
}

int TobrikConnectionErrorBox::exec() {
    if (shownForTests) {
        shownForTests(*this);
        return Accepted;
    }
    return TobrikMessageBox::exec();
}
