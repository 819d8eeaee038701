// The Network, Save and Debug pages of the preferences dialog.

#include "app/preferences/preferencesdialog.h"
#include "app/preferences/preferencesdialogsettings.h"

#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexacontroller.h"

#include "ui_preferencesdialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

using namespace preferences;

namespace {

// Keeps the controls and the shared ApplicationState in step, in both directions.
// updateNetworkSaveAndDebug copies the state into the controls with the signals of the input
// controls blocked, and the slots write a user's change back into the state. The blocking matters
// because some slots do more than store: they set up the proxy, update the autosave timer, reload
// media or call UpdateUI, and merely filling a page must not set that off. Follow-up calls that
// take no values, such as applyProxy, come after the state has been written.
void setText(QLineEdit* edit, const std::string& text) {
    const QSignalBlocker blocker(edit);
    edit->setText(QString::fromStdString(text));
}

} // namespace

void PreferencesDialog::updateNetworkSaveAndDebug() {
    ApplicationState* state = GetApplicationState();
    setChecked(ui->checkBoxConnectViaProxy, state->useProxy);
    setText(ui->lineEditProxyServer, state->proxyServer);
    // textChanged is also emitted for text set by code, so without the blocker in setText, filling
    // these four fields would store each value again and set up the proxy for each field that
    // changed.
    setText(ui->lineEditProxyPort, std::to_string(state->proxyPort));
    setText(ui->lineEditProxyUserName, state->proxyUsername);
    setText(ui->lineEditProxyPassword, state->proxyPassword);
    for (QLineEdit* edit : {ui->lineEditProxyServer, ui->lineEditProxyPort,
                            ui->lineEditProxyUserName, ui->lineEditProxyPassword}) {
        // The fields are filled even while the proxy is off, so the stored values stay visible but
        // locked.
        edit->setEnabled(state->useProxy);
    }

    setChecked(ui->checkBoxAltSyncServer, state->useAltSyncServer);
    setChecked(ui->checkBoxAltWebServer, state->useAltWebServer);
    setText(ui->lineEditAltSyncServer, state->altSyncServer);
    setValue(ui->spinBoxAltSyncPort, state->altSyncServerPort);
    // The protocol is stored as text, not as an index, so its entry has to be looked up. findText
    // gives -1 for a text the box does not list; the box then stays on its present entry and the
    // stored text is left alone.
    const int protocol =
        ui->comboBoxAltProtocol->findText(QString::fromStdString(state->altSyncServerProtocol));
    if (protocol >= 0) {
        setIndex(ui->comboBoxAltProtocol, protocol);
    }
    setText(ui->lineEditAltWebServer, state->altWebServer);
    ui->lineEditAltSyncServer->setEnabled(state->useAltSyncServer);
    ui->spinBoxAltSyncPort->setEnabled(state->useAltSyncServer);
    ui->comboBoxAltProtocol->setEnabled(state->useAltSyncServer);
    ui->lineEditAltWebServer->setEnabled(state->useAltWebServer);

    setIndex(ui->comboBox_SaveFrameFormat, state->saveFrameFormat);
    // The state holds a float and the spin box works in double, so the value is widened here and
    // narrowed again in the slot.
    setValue(ui->doubleSpinBox_saveFrameScale, static_cast<double>(state->saveFrameScale));
    ui->label_SaveFrameLocation->setText(QString::fromStdString(state->saveFrameFolder));
    ui->label_DownloadLocation->setText(QString::fromStdString(state->downloadFolder));
    setChecked(ui->checkBox_saveWithTracing, state->saveFrameWithTracing);
    setIndex(ui->comboBox_SaveFrameDateFormat, state->saveFrameDateFormat);

    setIndex(ui->comboBoxAutosaveMode, state->autoSaveMode);
    setIndex(ui->comboBoxAutosaveType, state->autoSaveType);
    // Blocked like the others: the slot of this box updates the autosave timer and calls UpdateUI,
    // which filling the page must not do.
    setValue(ui->spinBoxAutosaveInterval, state->autoSaveInterval);
    // Mode 0 means no autosave, and every other index enables the type, interval and folder
    // controls. The mode box itself is not in the list below, or autosave could not be turned on
    // again from here.
    const bool autosave = 0 != state->autoSaveMode;
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->comboBoxAutosaveType, ui->spinBoxAutosaveInterval, ui->labelAutosaveTimerMinutes,
             ui->labelAutosaveLocation, ui->pushButton_autoSaveChangeLocation}) {
        control->setEnabled(autosave);
    }
    // The unit follows the number beside it: an interval of 1 reads "Minute", while 5 reads
    // "Minutes".
    ui->labelAutosaveTimerMinutes->setText(1 == state->autoSaveInterval ? tr("Minute")
                                                                        : tr("Minutes"));
    ui->labelAutosaveLocation->setText(QString::fromStdString(state->autoSaveFolder));
    setChecked(ui->checkBox_includeTimecodeInPDF, state->showTimecodeInPDF);
    setChecked(ui->checkBox_includeFeetInPDF, state->showFeetInPDF);

    // The slot of this box reloads the current media, so an unblocked change here would reload it
    // just because the page was filled.
    setChecked(ui->checkBox_renderPDFUsingQT, state->useQtPDFRenderer);
    setChecked(ui->checkBox_encodePDFViaWebEngine, state->exportPDFViaWebEngine);
    setChecked(ui->checkBox_useCurlForAllTransfers, state->useCURLForAllTransfers);
    setChecked(ui->checkBox_disableMultipartUpload, state->disableMultiPartUploads);
    setChecked(ui->checkBox_disableMultipartDownload, state->disableMultiPartDownloads);
    setChecked(ui->checkBox_disableRandomAcessCipher, state->disableRandomAccessEncryptionCipher);
    setChecked(ui->checkBox_disableSaveFrame, state->disableSaveFrame);
    setChecked(ui->checkBox_disableBlackMagic, state->disableBlackMagic);
    setChecked(ui->checkBox_excludeWindowsFromScreenCapture,
               state->excludeWindowsFromScreenCapture);
    setChecked(ui->checkBox_showMireloErrorCodes, state->mireloShowErrorCodes);
}

// Network.

void PreferencesDialog::applyProxy() {
    // No settings are passed along, so a caller must store its change in the state before calling
    // this.
    MainWindow::SetupProxyServerSupport();
}

// Enables no field itself, unlike the slots for the alternative servers. The flag is stored first,
// so that both UpdateUI and the proxy setup find the new value.
void PreferencesDialog::on_checkBoxConnectViaProxy_stateChanged(int state) {
    GetApplicationState()->useProxy = ticked(state);
    UpdateUI();
    applyProxy();
}

// Runs for each edit of the text, not once at the end, so the proxy is set up again with every
// character typed.
void PreferencesDialog::on_lineEditProxyServer_textChanged(const QString& text) {
    GetApplicationState()->proxyServer = text.toStdString();
    applyProxy();
}

void PreferencesDialog::on_lineEditProxyPort_textChanged(const QString& text) {
    // The validator lets a too large number stand while it is typed: such a port is neither
    // stored nor applied.
    bool number = false;
    // Empty text is accepted and stored as 0. It never reaches toInt, so number stays false for
    // it, which is why the check below tests for empty text first. Typing 70000 stores 7, 70, 700
    // and 7000 in turn; the last digit takes it past 65535, so 7000 stays stored.
    const int port = text.isEmpty() ? 0 : text.toInt(&number);
    if (!text.isEmpty() && (!number || port < 1 || port > 65535)) {
        return;
    }
    GetApplicationState()->proxyPort = port;
    applyProxy();
}

void PreferencesDialog::on_lineEditProxyUserName_textChanged(const QString& text) {
    GetApplicationState()->proxyUsername = text.toStdString();
    applyProxy();
}

void PreferencesDialog::on_lineEditProxyPassword_textChanged(const QString& text) {
    GetApplicationState()->proxyPassword = text.toStdString();
    applyProxy();
}

// Switching this off only locks the three controls. The address, port and protocol stay in the
// state and come back into use when it is ticked again.
void PreferencesDialog::on_checkBoxAltSyncServer_stateChanged(int state) {
    const bool on = ticked(state);
    GetApplicationState()->useAltSyncServer = on;
    ui->lineEditAltSyncServer->setEnabled(on);
    ui->spinBoxAltSyncPort->setEnabled(on);
    ui->comboBoxAltProtocol->setEnabled(on);
}

// Runs when the field loses focus or Enter is pressed, so a half-typed address is neither checked
// nor stored.
void PreferencesDialog::on_lineEditAltSyncServer_editingFinished() {
    ApplicationState* state = GetApplicationState();
    QString address = ui->lineEditAltSyncServer->text().trimmed();
    // An address of this machine is refused: the field goes back to the last stored address and
    // the state is not touched.
    if (GetVexaController()->IsAddressForLoopBackOrLocalHost(address)) {
        setText(ui->lineEditAltSyncServer, state->altSyncServer);
        return;
    }
    state->altSyncServer = address.toStdString();
}

void PreferencesDialog::on_spinBoxAltSyncPort_valueChanged(int value) {
    GetApplicationState()->altSyncServerPort = value;
}

// Stores the entry's text, so reordering the entries does no harm, but renaming one means that a
// stored old name is no longer found when the page is filled.
void PreferencesDialog::on_comboBoxAltProtocol_currentTextChanged(const QString& text) {
    GetApplicationState()->altSyncServerProtocol = text.toStdString();
}

void PreferencesDialog::on_checkBoxAltWebServer_stateChanged(int state) {
    GetApplicationState()->useAltWebServer = ticked(state);
    ui->lineEditAltWebServer->setEnabled(ticked(state));
}

void PreferencesDialog::on_lineEditAltWebServer_editingFinished() {
    GetApplicationState()->altWebServer = ui->lineEditAltWebServer->text().trimmed().toStdString();
}

// Save.

void PreferencesDialog::on_comboBox_SaveFrameFormat_currentIndexChanged(int index) {
    GetApplicationState()->saveFrameFormat = index;
}

void PreferencesDialog::on_doubleSpinBox_saveFrameScale_valueChanged(double value) {
    GetApplicationState()->saveFrameScale = static_cast<float>(value);
}

void PreferencesDialog::on_button_changeSaveFrameLocation_clicked() {
    chooseFolder(GetApplicationState()->saveFrameFolder);
}

void PreferencesDialog::on_pushButton_changeDownloadLocation_clicked() {
    chooseFolder(GetApplicationState()->downloadFolder);
}

// ticked accepts Qt::Checked alone, so a partially checked box would be stored as false.
void PreferencesDialog::on_checkBox_saveWithTracing_stateChanged(int state) {
    GetApplicationState()->saveFrameWithTracing = ticked(state);
}

void PreferencesDialog::on_comboBox_SaveFrameDateFormat_currentIndexChanged(int index) {
    GetApplicationState()->saveFrameDateFormat = index;
    // Takes no argument, so the new format has to be in the state before this call.
    GetApplicationState()->SetupSaveFrameFolderDateStyle();
}

void PreferencesDialog::on_comboBoxAutosaveMode_currentIndexChanged(int index) {
    GetApplicationState()->autoSaveMode = index;
    // The mode decides whether the other autosave controls are enabled, so the dialog is refreshed
    // after the change.
    UpdateUI();
}

void PreferencesDialog::on_comboBoxAutosaveType_currentIndexChanged(int index) {
    GetApplicationState()->autoSaveType = index;
    UpdateUI();
}

void PreferencesDialog::on_spinBoxAutosaveInterval_valueChanged(int value) {
    GetApplicationState()->autoSaveInterval = value;
    // The timer update is given no interval, so it must follow the store. The refresh after it
    // lets the unit label switch between singular and plural.
    GetPlaylistController()->UpdateAutoSaveTimer();
    UpdateUI();
}

void PreferencesDialog::on_pushButton_autoSaveChangeLocation_clicked() {
    chooseFolder(GetApplicationState()->autoSaveFolder);
}

void PreferencesDialog::on_checkBox_includeTimecodeInPDF_stateChanged(int state) {
    GetApplicationState()->showTimecodeInPDF = ticked(state);
}

void PreferencesDialog::on_checkBox_includeFeetInPDF_stateChanged(int state) {
    GetApplicationState()->showFeetInPDF = ticked(state);
}

// Debug.

void PreferencesDialog::on_checkBox_renderPDFUsingQT_stateChanged(int state) {
    GetApplicationState()->useQtPDFRenderer = ticked(state);
    MediaController* media = GetMediaController();
    if (GetPlaylistController()->MovieIndexIsValid(media->currentMovieId)) {
        media->LoadMedia(media->currentMovieId, media->GetCurrentFrame());
    }
}

void PreferencesDialog::on_checkBox_encodePDFViaWebEngine_stateChanged(int state) {
    GetApplicationState()->exportPDFViaWebEngine = ticked(state);
}

// Like the other transfer switches below, this only records the choice; nothing is restarted from
// here.
void PreferencesDialog::on_checkBox_useCurlForAllTransfers_stateChanged(int state) {
    GetApplicationState()->useCURLForAllTransfers = ticked(state);
}

void PreferencesDialog::on_checkBox_disableMultipartUpload_stateChanged(int state) {
    GetApplicationState()->disableMultiPartUploads = ticked(state);
}

void PreferencesDialog::on_checkBox_disableMultipartDownload_stateChanged(int state) {
    GetApplicationState()->disableMultiPartDownloads = ticked(state);
}

void PreferencesDialog::on_checkBox_disableRandomAcessCipher_stateChanged(int state) {
    GetApplicationState()->disableRandomAccessEncryptionCipher = ticked(state);
}

void PreferencesDialog::on_checkBox_disableSaveFrame_stateChanged(int state) {
    GetApplicationState()->disableSaveFrame = ticked(state);
}

void PreferencesDialog::on_checkBox_disableBlackMagic_stateChanged(int state) {
    GetApplicationState()->disableBlackMagic = ticked(state);
}

// Stores the choice and also applies it at once to the windows that exist now.
void PreferencesDialog::on_checkBox_excludeWindowsFromScreenCapture_stateChanged(int state) {
    const bool on = ticked(state);
    GetApplicationState()->excludeWindowsFromScreenCapture = on;
    for (QWindow* window : QGuiApplication::allWindows()) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // setWindowExcludedForScreenCapture needs a widget, so each window is matched to the
            // top-level widget that owns it. A widget that has no native window yet returns a null
            // handle and matches nothing.
            if (widget->windowHandle() == window) {
                setWindowExcludedForScreenCapture(widget, on);
            }
        }
    }
}

void PreferencesDialog::on_checkBox_showMireloErrorCodes_stateChanged(int state) {
    GetApplicationState()->mireloShowErrorCodes = ticked(state);
}
