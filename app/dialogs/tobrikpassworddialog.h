#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

//! A password prompt: the heading, a password line with a show/hide button and the "Invalid
//! Password" line. OK with an empty password shows that line instead of closing.
class TobrikPasswordDialog : public QDialog {
    Q_OBJECT

public:
    TobrikPasswordDialog(QString& heading, QString& password, QWidget* parent, bool showInvalid);

    QString password() const;
    //! Set once OK closed the dialog.
    bool accepted = false;

    QLineEdit* passwordEdit() const { return edit; }
    QLabel* invalidLabel() const { return invalid; }
    QToolButton* showButton() const { return toggle; }

private:
    void okPressed();

    QLineEdit* edit = nullptr;
    QLabel* invalid = nullptr;
    QToolButton* toggle = nullptr;
};
