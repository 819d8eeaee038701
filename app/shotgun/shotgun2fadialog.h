#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

//! Asks for the two-factor code of a password sign-in. Made on the caller's stack and run with
//! exec(); the caller then reads `accepted` and `code`. Closing the window counts as Cancel.
class Shotgun2FADialog : public QDialog {
    Q_OBJECT

public:
    explicit Shotgun2FADialog(QWidget* parent = nullptr);

    //! True once OK was pressed.
    bool accepted = false;
    //! The code field's text when OK was pressed.
    QString code;

    QLineEdit* lineEdit = nullptr;
    QPushButton* pushButtonOK = nullptr;
    QPushButton* pushButtonCancel = nullptr;

private slots:
    void on_pushButtonOK_clicked();
    void on_pushButtonCancel_clicked();
};
