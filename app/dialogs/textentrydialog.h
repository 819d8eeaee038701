#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

//! A one-line text entry: a heading, a label and a line edit with OK and Cancel. It counts as
//! cancelled unless its OK button closed it.
class TextEntryDialog : public QDialog {
    Q_OBJECT

public:
    explicit TextEntryDialog(QWidget* parent = nullptr);

    void setHeading(const QString& text);
    void setLabel(const QString& text);
    void setPlaceholder(const QString& text);
    //! The line edit's text.
    void setText(const QString& text);
    QString text() const;
    bool wasCancelled() const { return cancelled; }

private:
    QLabel* heading = nullptr;
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    bool cancelled = true;
};
