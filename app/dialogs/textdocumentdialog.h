#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

//! A read-only, scrollable text from the program's resources with a close button: the base of
//! the licence and the legal notices.
class TextDocumentDialog : public QDialog {
    Q_OBJECT

public:
    TextDocumentDialog(QWidget* parent, const QString& objectName, const QString& title,
                       const QString& resourcePath);

    QTextBrowser* browser() const { return text; }

private:
    QTextBrowser* text = nullptr;
};
