#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <string>
#include <vector>

//! The asset-service sign-in dialog. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled "Mirelo
//! Login".
class MireloLogingDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloLogingDialog(QWidget* parent = nullptr);

    //! Shows the sign-in; `shareOnly` asks only for a share. Recorded until the dialog is built.
    void showAndUpdate(bool shareOnly = false) {
        calls.push_back(shareOnly ? "showAndUpdate(true)" : "showAndUpdate(false)");
        show();
        raise();
    }
    //! Asks for a share address and opens it; recorded until the dialog is built.
    void openShareLink() { calls.push_back("openShareLink"); }
    //! Closes the busy indicator of a running sign-in; recorded until the dialog is built.
    void hideBusyDialog() { calls.push_back("hideBusyDialog"); }
    //! Shows a text in the dialog's status line; recorded until the dialog is built.
    void ShowStatusMessage(const QString& text, const QColor& colour) {
        static_cast<void>(colour);
        calls.push_back("ShowStatusMessage");
        statusMessages.push_back(text);
    }
    std::vector<std::string> calls;
    std::vector<QString> statusMessages;
};
