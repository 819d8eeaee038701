#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>

class QLabel;

//! A one-line text entry of fixed size in the dark style: a heading ("label_Title"), a label
//! ("label_Desc") and a line edit ("lineEdit_Text") with "pushButton_Cancel" and "pushButton_OK"
//! (the standard buttons of its button box). It counts as cancelled unless its OK button closed
//! it, so closing the window cancels; each run counts afresh.
class TextEntryDialog : public QDialog {
    Q_OBJECT

public:
    explicit TextEntryDialog(QWidget* parent = nullptr);

    void setHeading(const QString& text);
    void setLabel(const QString& text);
    void setPlaceholder(const QString& text);
    void setEchoMode(QLineEdit::EchoMode mode);
    //! The line edit's text.
    void setText(const QString& text);
    QString text() const;
    bool wasCancelled() const { return cancelled; }
    int exec() override;

private:
    QLabel* heading = nullptr;
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    bool cancelled = true;
};
