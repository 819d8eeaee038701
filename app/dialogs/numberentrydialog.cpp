/*
 * Builds a small modal-style prompt around one number box and remembers whether OK ended it.
 * Callers fill in the texts and the starting value, run the dialog, then check wasCancelled()
 * before they use getValue().
 */
#include "app/dialogs/numberentrydialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

NumberEntryDialog::NumberEntryDialog(QWidget* parent)
    : QDialog(parent)
    , title(new QLabel(this))
    , message(new QLabel(this))
    , box(new QDoubleSpinBox(this)) {
    setObjectName("NumberEntryDialog");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setTextFormat(Qt::PlainText);
    message->setTextFormat(Qt::PlainText);
    // The range spans every finite float. With the spin box's default range of 0 to 99.99,
    // setValue(-5) would come back as 0.
    box->setRange(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    // The box rounds to three decimals, so setValue(1.23456f) is shown and returned as 1.235.
    box->setDecimals(3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The flag is cleared before accept(), so code that reacts to the accepted or finished signal
    // already reads the right answer.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        cancelled = false;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(box);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void NumberEntryDialog::setTitle(const QString& text) {
    title->setText(text);
}

void NumberEntryDialog::setMessage(const QString& text) {
    message->setText(text);
}

void NumberEntryDialog::setValue(float value) {
    box->setValue(value);
}

float NumberEntryDialog::getValue() const {
    return static_cast<float>(box->value());
}
