#include "app/dialogs/textentrydialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TextEntryDialog::TextEntryDialog(QWidget* parent)
    : QDialog(parent)
    , heading(new QLabel(this))
    , label(new QLabel(this))
    , edit(new QLineEdit(this)) {
    setObjectName("TextEntryDialog");
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    heading->setTextFormat(Qt::PlainText);
    label->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        cancelled = false;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void TextEntryDialog::setHeading(const QString& text) {
    heading->setText(text);
}

void TextEntryDialog::setLabel(const QString& text) {
    label->setText(text);
}

void TextEntryDialog::setPlaceholder(const QString& text) {
    edit->setPlaceholderText(text);
}

void TextEntryDialog::setText(const QString& text) {
    edit->setText(text);
}

QString TextEntryDialog::text() const {
    return edit->text();
}
