/*
 * Prompts for one password and refuses an empty one. OK goes through okPressed(), which sets
 * accepted before closing, while Cancel goes to reject() and leaves it false. password() returns
 * the edit's current text however the dialog was closed, so a caller has to check accepted first.
 */
#include "app/dialogs/tobrikpassworddialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TobrikPasswordDialog::TobrikPasswordDialog(QString& heading, QString& password, QWidget* parent,
                                           bool showInvalid)
    : QDialog(parent) {
    setObjectName("TobrikPasswordDialog");
    setWindowTitle(QString());
    auto* title = new QLabel(heading, this);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    edit = new QLineEdit(password, this);
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(tr("Password"));
    toggle = new QToolButton(this);
    toggle->setCheckable(true);
    toggle->setText(tr("Show"));
    connect(toggle, &QToolButton::toggled, this, [this](bool shown) {
        // Only the display changes: text() returns the typed characters in both modes.
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        toggle->setText(shown ? tr("Hide") : tr("Show"));
    });
    invalid = new QLabel(tr("Invalid Password"), this);
    invalid->setStyleSheet("color: #e04040;");
    // A caller that asks again after a failed attempt can show the line from the start.
    invalid->setVisible(showInvalid);
    auto* row = new QHBoxLayout();
    row->addWidget(edit, 1);
    row->addWidget(toggle);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TobrikPasswordDialog::okPressed);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(row);
    layout->addWidget(invalid);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

QString TobrikPasswordDialog::password() const {
    return edit->text();
}

void TobrikPasswordDialog::okPressed() {
    // Only a zero-length entry is refused. The text is not trimmed, so a single space passes; once
    // shown, the invalid line stays visible while the user types.
    if (edit->text().isEmpty()) {
        invalid->setVisible(true);
        return;
    }
    accepted = true;
    accept();
}
