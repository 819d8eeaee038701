/*
 * Preselects the stored uploader choice in the combo box; Retry writes the selection back before
 * accepting, while Cancel leaves the stored value alone.
 */
#include "app/mirelo/mireloagentnotrunningdialog.h"

#include "app/core/applicationstate.h"

#include "ui_mireloagentnotrunningdialog.h"

MireloAgentNotRunningDialog::MireloAgentNotRunningDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloAgentNotRunningDialog) {
    ui->setupUi(this);
    setFixedSize(size());
    ui->comboBox_uploadType->setCurrentIndex(GetApplicationState()->mireloPreferredUploader);
}

MireloAgentNotRunningDialog::~MireloAgentNotRunningDialog() {
    delete ui;
}

void MireloAgentNotRunningDialog::on_pushButton_Retry_clicked() {
    // The combo box index itself is stored, so reordering the entries changes what a stored value
    // means.
    GetApplicationState()->mireloPreferredUploader = ui->comboBox_uploadType->currentIndex();
    accept();
}

void MireloAgentNotRunningDialog::on_pushButton_Cancel_clicked() {
    reject();
}
