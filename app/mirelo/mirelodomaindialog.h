#pragma once

#include "app/mirelo/mirelo.h"

#include <QDialog>

#include <vector>

class QCloseEvent;
class QShowEvent;

namespace Ui {
class MireloDomainDialog;
}

//! The choice among the system domains a password sign-in answered with. A choice signs in to
//! that domain; a close without one drops the half-done sign-in and brings the sign-in window
//! back. The main window keeps one, without parent; the client fills `domains` and shows it.
class MireloDomainDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloDomainDialog(QWidget* parent = nullptr);
    ~MireloDomainDialog() override;

    //! The domains to choose from, in the sign-in reply's order.
    std::vector<MireloDomain> domains;
    //! Set by every show: a close without a choice hands back to the sign-in window.
    bool reopenLoginOnClose = true;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_pushButton_Login_clicked();
    void on_pushButton_Cancel_clicked();

private:
    Ui::MireloDomainDialog* ui = nullptr;
};
