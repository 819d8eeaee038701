#include "app/mirelo/mirelopreferencesdialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelomountpointdialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/transfer/downloadcontroller.h"

#include "ui_mirelopreferencesdialog.h"

#include <QScopedValueRollback>
#include <QCloseEvent>
#include <QIcon>
#include <QPalette>
#include <QSignalBlocker>

#include <algorithm>

MireloPreferencesDialog::MireloPreferencesDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloPreferencesDialog) {
    ui->setupUi(this);
    connect(this, &MireloPreferencesDialog::updateUINow, this, &MireloPreferencesDialog::updateUI,
            Qt::DirectConnection);
    setFixedSize(size());
    QPalette disabled = palette();
    disabled.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    disabled.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(127, 127, 127));
    setPalette(disabled);
    ui->label_preferredNSG->setStyleSheet("QLabel:disabled { color: gray }");
}

MireloPreferencesDialog::~MireloPreferencesDialog() {
    delete ui;
}

void MireloPreferencesDialog::closeEvent(QCloseEvent* event) {
    // The dialog's own close handling goes through reject(), which asks.
    QDialog::closeEvent(event);
}

void MireloPreferencesDialog::reject() {
    if (haveUnsavedSettings() && !MessageBoxes::UnsavedSettingsMessageBox()) {
        return;
    }
    QDialog::reject();
}

bool MireloPreferencesDialog::haveUnsavedSettings() {
    MainWindow* window = getMainWindow();
    if ((window && window->closing) || !isVisible() || saving) {
        return false;
    }
    ApplicationState* state = GetApplicationState();
    Mirelo* service = MireloInstance();
    bool storageChanged = false;
    if (!service->authToken.empty()) {
        const std::string& stored = state->mireloPreferredNSGForOrginalFiles;
        const int index = ui->comboBox_PreferredNSG->currentIndex();
        const std::string chosen = index >= 0 && index < static_cast<int>(storageIds.size())
                                       ? storageIds[static_cast<std::size_t>(index)]
                                       : std::string();
        // A stored storage the service no longer lists shows as "Not Set" without an edit.
        const bool listed = stored.empty() || std::find(storageIds.begin(), storageIds.end(),
                                                        stored) != storageIds.end();
        storageChanged = listed && chosen != stored;
    }
    QString base = ui->lineEdit_BaseUrl->text();
    return storageChanged || ui->comboBox_searchScope->currentIndex() != state->mireloSearchScope ||
           ui->comboBox_preferredUploader->currentIndex() != state->mireloPreferredUploader ||
           ui->lineEdit_Username->text().trimmed().toStdString() != state->mireloUsername ||
           ui->lineEdit_Password->text().toStdString() != service->GetLoginPassword() ||
           ui->comboBox_preferredUI->currentIndex() != state->preferredMireloBrowserUI ||
           state->CleanUrlForIntegrations(base) != state->mireloBaseUrl ||
           ui->checkBox_EnableLogging->isChecked() != state->mireloEnableLogging ||
           ui->checkBox_AutoDownload->isChecked() != state->mireloEncryptAndAutoDeleteFiles ||
           ui->comboBox_MediaType->currentIndex() != state->mireloVersionType ||
           ui->spinBox_itemsPerPage->value() != state->mireloItemsPerPage ||
           ui->checkBox_showAllFileTypes->isChecked() != state->mireloShowAllTypes;
}

void MireloPreferencesDialog::updateUI() {
    ApplicationState* state = GetApplicationState();
    Mirelo* service = MireloInstance();
    {
        const QSignalBlocker blocker(ui->comboBox_PreferredNSG);
        if (!service->authToken.empty()) {
            ui->pushButton_MountPoint->setToolTip(QString());
            ui->label_preferredNSG->setToolTip(QString());
            ui->comboBox_PreferredNSG->setToolTip(QString());
            ui->label_preferredNSG->setEnabled(true);
            ui->comboBox_PreferredNSG->setEnabled(true);
            ui->pushButton_MountPoint->setEnabled(false);
            ui->comboBox_PreferredNSG->clear();
            storageIds.clear();
            int selected = -1;
            for (const MireloStorage& storage : service->storages) {
                if ("FILES" != storage.purpose) {
                    continue;
                }
                const bool gateway = "FILE" == storage.method;
                const QIcon icon(MainWindow::GetGraphicForMode(gateway ? ":/Resources/storage.svg"
                                                                       : ":/Resources/cloud.svg"));
                ui->comboBox_PreferredNSG->addItem(icon, storage.name);
                storageIds.push_back(storage.id.toStdString());
                if (storage.id.toStdString() == state->mireloPreferredNSGForOrginalFiles) {
                    ui->pushButton_MountPoint->setEnabled(gateway);
                    selected = ui->comboBox_PreferredNSG->count() - 1;
                }
            }
            ui->comboBox_PreferredNSG->addItem(tr("Not Set"));
            storageIds.emplace_back();
            ui->comboBox_PreferredNSG->setCurrentIndex(
                selected >= 0 ? selected : ui->comboBox_PreferredNSG->count() - 1);
        } else {
            const QString tip =
                tr("You must be connected to your instance of Mirelo to set this preference.");
            ui->pushButton_MountPoint->setEnabled(false);
            ui->label_preferredNSG->setEnabled(false);
            ui->pushButton_MountPoint->setToolTip(tip);
            ui->label_preferredNSG->setToolTip(tip);
            ui->comboBox_PreferredNSG->setEnabled(false);
            ui->comboBox_PreferredNSG->clear();
            storageIds.clear();
            ui->comboBox_PreferredNSG->addItem(tr("Connection to Mirelo required"));
            ui->comboBox_PreferredNSG->setToolTip(tip);
        }
    }
    {
        const QSignalBlocker blocker(ui->comboBox_preferredUI);
        ui->comboBox_preferredUI->setCurrentIndex(state->preferredMireloBrowserUI);
    }
    ui->comboBox_searchScope->setCurrentIndex(state->mireloSearchScope);
    ui->lineEdit_Username->setText(QString::fromStdString(state->mireloUsername));
    ui->comboBox_preferredUploader->setCurrentIndex(state->mireloPreferredUploader);
    ui->lineEdit_Password->setText(QString::fromStdString(service->GetLoginPassword()));
    ui->lineEdit_BaseUrl->setText(QString::fromStdString(state->mireloBaseUrl));
    ui->comboBox_MediaType->setCurrentIndex(state->mireloVersionType);
    ui->checkBox_AutoDownload->setChecked(state->mireloEncryptAndAutoDeleteFiles);
    ui->checkBox_EnableLogging->setChecked(state->mireloEnableLogging);
    ui->spinBox_itemsPerPage->setValue(state->mireloItemsPerPage);
    ui->checkBox_showAllFileTypes->setChecked(state->mireloShowAllTypes);
    const QString folder = QString::fromStdString(state->downloadFolder);
    ui->label_DownloadLocation->setText(folder);
    ui->label_DownloadLocation->setToolTip(folder);
}

void MireloPreferencesDialog::on_comboBox_PreferredNSG_currentIndexChanged(int index) {
    const MireloStorage* storage = nullptr;
    if (index >= 0 && index < static_cast<int>(storageIds.size())) {
        storage = MireloInstance()->getStorage(
            QString::fromStdString(storageIds[static_cast<std::size_t>(index)]));
    }
    ui->pushButton_MountPoint->setEnabled(storage && "FILE" == storage->method);
}

void MireloPreferencesDialog::on_pushButton_MountPoint_clicked() {
    const int index = ui->comboBox_PreferredNSG->currentIndex();
    if (index < 0 || index >= static_cast<int>(storageIds.size())) {
        return;
    }
    MireloMountPointDialog dialog(
        this, QString::fromStdString(storageIds[static_cast<std::size_t>(index)]));
    dialog.exec();
    raise();
}

void MireloPreferencesDialog::on_pushButton_changeDownloadLocation_clicked() {
    const QString folder = KVFileDialog::getExistingDirectory(
        this, tr("Select Directory"), QString(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks |
            MainWindow::GetFileDialogOptions());
    if (folder.isEmpty()) {
        return;
    }
    GetApplicationState()->downloadFolder = folder.toStdString();
    updateUI();
}

void MireloPreferencesDialog::on_pushButton_clicked() {
    // The sign-out of a changed address closes this dialog midway: what is being saved is not
    // asked about.
    const QScopedValueRollback<bool> savingNow(saving, true);
    ApplicationState* state = GetApplicationState();
    Mirelo* service = MireloInstance();
    MainWindow* window = getMainWindow();
    const bool signedIn = !service->authToken.empty();
    if (signedIn) {
        const int index = ui->comboBox_PreferredNSG->currentIndex();
        state->mireloPreferredNSGForOrginalFiles =
            index >= 0 && index < static_cast<int>(storageIds.size())
                ? storageIds[static_cast<std::size_t>(index)]
                : std::string();
    }
    state->mireloSearchScope = ui->comboBox_searchScope->currentIndex();
    state->mireloPreferredUploader = ui->comboBox_preferredUploader->currentIndex();
    state->mireloUsername = ui->lineEdit_Username->text().trimmed().toStdString();
    // Kept as typed: blanks at either end may belong to the password.
    service->SetLoginPassword(ui->lineEdit_Password->text().toStdString());
    if (ui->comboBox_preferredUI->currentIndex() != state->preferredMireloBrowserUI) {
        state->preferredMireloBrowserUI = ui->comboBox_preferredUI->currentIndex();
        if (window) {
            window->SetupPreferredMireloBrowserUI();
        }
    }
    QString base = ui->lineEdit_BaseUrl->text();
    const std::string baseUrl = state->CleanUrlForIntegrations(base);
    // Another service: the session ends before its address changes, so the old service's
    // token never goes to the new one.
    const bool otherService = signedIn && baseUrl != state->mireloBaseUrl;
    if (otherService) {
        service->LogOut();
    }
    state->mireloBaseUrl = baseUrl;
    state->mireloEnableLogging = ui->checkBox_EnableLogging->isChecked();
    state->mireloEncryptAndAutoDeleteFiles = ui->checkBox_AutoDownload->isChecked();
    if (ui->comboBox_MediaType->currentIndex() != state->mireloVersionType) {
        service->userSelectedStorages.clear();
        GetDownloadController()->clearAllCachedMireloVersion();
        state->mireloVersionType = ui->comboBox_MediaType->currentIndex();
    }
    state->mireloItemsPerPage = ui->spinBox_itemsPerPage->value();
    if (ui->checkBox_showAllFileTypes->isChecked() != state->mireloShowAllTypes) {
        service->assetListPage = 1;
        state->mireloShowAllTypes = ui->checkBox_showAllFileTypes->isChecked();
    }
    close();
    state->SavePreferences();
    if (!window) {
        return;
    }
    if (otherService) {
        // The rest of signing out: the windows of the session close and the sign-in comes up.
        window->LogoutMirelo();
        return;
    }
    if (window->mireloLogingDialog && window->mireloLogingDialog->isVisible()) {
        window->mireloLogingDialog->showAndUpdate(false);
    }
    if (0 != state->preferredMireloBrowserUI) {
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->UpdateUserInterface();
        }
    } else if (Sidebar* sidebar = window->getSidebar()) {
        sidebar->UpdateUserInterface();
    }
}
