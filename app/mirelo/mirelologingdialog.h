#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class BusyDialog;
class MireloPreferencesDialog;
class QCloseEvent;
class QShowEvent;

namespace Ui {
class MireloLogingDialog;
}

//! The asset-service sign-in window: web or password sign-in, the service's base address, the
//! asset-service preferences (the gear) and a share link opened without signing in. It stores
//! what is typed and starts the client's sign-in; the client's replies write into its status
//! line, hide its busy indicator and close it. The main window keeps one, without parent.
class MireloLogingDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloLogingDialog(QWidget* parent = nullptr);
    ~MireloLogingDialog() override;

    //! Fills the fields from the settings and shows the window application-modal; while it is
    //! shown, only refreshes it. Returns at once (0). `autoLogin`: the next show signs in by
    //! itself when the user name, the password and the base address are all stored.
    int showAndUpdate(bool autoLogin = false);
    //! A coloured line in the status label; the window is raised.
    void ShowStatusMessage(const QString& text, const QColor& colour);
    //! The busy indicator: this window's own while it is shown, else the main window's.
    void showBusyDialog(const QString& text, bool runModal);
    //! The busy indicator of a password sign-in: its "Cancel" and Escape end the sign-in.
    void showSignInBusy(const QString& text);
    void hideBusyDialog();
    //! Asks for a share link and opens it.
    void openShareLink();
    //! Asks for a share's password and signs in to the share again with it.
    void openShareLinkForPassword(QString shareUrl, QString hash, QString objectType,
                                  QString objectId);

    BusyDialog* busyDialog = nullptr;
    MireloPreferencesDialog* preferencesDialog = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_pushButtonLogin_clicked();
    void on_pushButtonCancel_clicked();
    void on_comboBox_activated(int index);
    void on_pushButton_Settings_clicked();
    void on_pushButton_OpenShare_clicked();

private:
    Ui::MireloLogingDialog* ui = nullptr;
    bool autoLoginOnShow = false;
    bool closingForShare = false;
};
