#pragma once

#include <QDialog>

#include <vector>

//! The tracking-service sign-in dialog. Until its subsystem is built: an empty dialog titled
//! "Orvane Login".
class OrvaneLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneLoginDialog(QWidget* parent = nullptr);

    //! Asks the server to confirm the credentials for the purpose; until the dialog is built,
    //! the purposes asked are recorded.
    void validateWithServer(int purpose) { validationsAsked.push_back(purpose); }
    std::vector<int> validationsAsked;
};
