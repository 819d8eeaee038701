#include "app/mirelo/mirelodomaindialog.h"

#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelologingdialog.h"

#include "ui_mirelodomaindialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

MireloDomainDialog::MireloDomainDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloDomainDialog) {
    ui->setupUi(this);
    setFixedSize(size());
}

MireloDomainDialog::~MireloDomainDialog() {
    delete ui;
}

void MireloDomainDialog::showEvent(QShowEvent* event) {
    ui->comboBox_Domains->clear();
    for (const MireloDomain& domain : domains) {
        ui->comboBox_Domains->addItem(domain.name);
    }
    reopenLoginOnClose = true;
    QDialog::showEvent(event);
    raise();
}

void MireloDomainDialog::on_pushButton_Login_clicked() {
    const int index = ui->comboBox_Domains->currentIndex();
    if (index < 0 || index >= static_cast<int>(domains.size())) {
        return;
    }
    MireloDomain chosen = domains[static_cast<std::size_t>(index)];
    Mirelo* service = MireloInstance();
    service->domainChoiceToken = chosen.token;
    service->DomainLogin(chosen.token, chosen.id);
    reopenLoginOnClose = false;
    close();
    if (MainWindow* window = getMainWindow()) {
        QString text = tr("Connecting to Mirelo domain");
        window->showBusyDialog(text, true);
    }
}

void MireloDomainDialog::on_pushButton_Cancel_clicked() {
    close();
}

void MireloDomainDialog::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    event->accept();
    MainWindow* window = getMainWindow();
    if (!reopenLoginOnClose || !window || window->closing) {
        return;
    }
    QTimer::singleShot(0, qApp, [] {
        MireloInstance()->Reset();
        MainWindow* main = getMainWindow();
        if (main && main->mireloLogingDialog) {
            main->mireloLogingDialog->showAndUpdate(false);
        }
    });
}
