/*
 * Loads a text once, in the constructor, and shows it in a read-only browser with a Close button.
 */
#include "app/dialogs/textdocumentdialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

TextDocumentDialog::TextDocumentDialog(QWidget* parent, const QString& objectName,
                                       const QString& title, const QString& resourcePath)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    text = new QTextBrowser(this);
    text->setReadOnly(true);
    text->setOpenLinks(false);
    QFile file(resourcePath);
    // If the file can't be opened, the dialog still appears, with an empty browser. The bytes are
    // read as UTF-8 and set as plain text, so any markup in them is shown literally.
    if (file.open(QIODevice::ReadOnly)) {
        text->setPlainText(QString::fromUtf8(file.readAll()));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(640, 480);
}
