#pragma once

#include <QDialog>
#include <QString>

class QDoubleSpinBox;
class QLabel;

//! A number prompt: a title, a message and a number box with OK and Cancel. It counts as
//! cancelled unless its OK button closed it.
class NumberEntryDialog : public QDialog {
    Q_OBJECT

public:
    explicit NumberEntryDialog(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    void setMessage(const QString& text);
    void setValue(float value);
    float getValue() const;
    bool wasCancelled() const { return cancelled; }

    QDoubleSpinBox* valueBox() const { return box; }

private:
    QLabel* title = nullptr;
    QLabel* message = nullptr;
    QDoubleSpinBox* box = nullptr;
    bool cancelled = true;
};
