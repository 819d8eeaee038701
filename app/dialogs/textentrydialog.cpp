/*
 * Asks for one line of text and keeps track of whether OK ended the current run. Callers set the
 * texts, call exec(), and read text() only after wasCancelled() has returned false. The widgets'
 * object names serve as handles for finding them, while the style sheet selects by class.
 */
#include "app/dialogs/textentrydialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextEntryDialog::TextEntryDialog(QWidget* parent)
    : QDialog(parent)
    , heading(new QLabel(this))
    , label(new QLabel(this))
    , edit(new QLineEdit(this)) {
    setObjectName("TextEntryDialog");
    heading->setObjectName("label_Title");
    label->setObjectName("label_Desc");
    edit->setObjectName("lineEdit_Text");
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    // Headings and labels are shown literally, so a name containing "<b>" appears as typed and
    // isn't read as markup.
    heading->setTextFormat(Qt::PlainText);
    label->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName("pushButton_OK");
    ok->setText(tr("OK"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName("pushButton_Cancel");
    cancel->setText(tr("Cancel"));
    // The only place that clears the flag. Cancel, Escape and closing the window go through
    // reject() and leave it true.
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
    // Fixed size: as wide as a share link or a name needs, as tall as its rows.
    edit->setMinimumWidth(400);
    // The layout holds the dialog at its size hint, so a longer label or heading makes the window
    // grow by itself and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The first selector names the class to colour only the dialog's own background. The
    // ":default" rule marks the button that Return presses, which is OK: the button box makes its
    // first accepting button the default when no other is set.
    setStyleSheet("TextEntryDialog { background-color: rgb(45, 45, 45); }"
                  "QLabel { color: rgb(220, 220, 220); }"
                  "QLineEdit { background-color: rgb(30, 30, 30); color: rgb(235, 235, 235); "
                  "border: 1px solid rgb(85, 85, 85); border-radius: 3px; padding: 3px; "
                  "selection-background-color: rgb(70, 110, 160); }"
                  "QPushButton { background-color: rgb(65, 65, 65); color: rgb(220, 220, 220); "
                  "border: 1px solid rgb(90, 90, 90); border-radius: 3px; padding: 4px 16px; }"
                  "QPushButton:default { border-color: rgb(120, 150, 190); }"
                  "QPushButton:pressed { background-color: rgb(85, 85, 85); }");
}

int TextEntryDialog::exec() {
    // Resets the flag left by an earlier run; otherwise an accepted run followed by a cancelled
    // one would still count as accepted. Only exec() does this, so a reused dialog has to be run
    // through it.
    cancelled = true;
    return QDialog::exec();
}

void TextEntryDialog::setEchoMode(QLineEdit::EchoMode mode) {
    // Changes only what is displayed: with the Password mode text() still returns the characters
    // typed.
    edit->setEchoMode(mode);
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

QString TextEntryDialog::text() const {
    // The edit keeps its content when the dialog is cancelled, so the text alone doesn't tell
    // whether it was confirmed.
    return edit->text();
}

void TextEntryDialog::setText(const QString& text) {
    edit->setText(text);
}
