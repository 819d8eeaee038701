/*
 * Builds the preferences window from its generated form, fills the controls from the shared
 * ApplicationState and handles tab changes, folder choice, language, audio device and closing.
 * UpdateUI is the common refresh: construction, a tab change and a chosen folder all go through
 * it. The language, audio and folder code writes to the state at once, and reject() saves that
 * state before the window hides. Two timers serve the slower work: one ends a connection test that
 * takes too long, the other delays pushing a cache size to the engine.
 */
#include "app/preferences/preferencesdialog.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/embeddedstrings.h"
#include "app/core/filelog.h"
#include "app/core/filetransferaccount.h"
#include "app/core/platform.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/logdialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/transfer/alicloudtransferaccountwidget.h"
#include "app/transfer/ftptransferaccountwidget.h"
#include "app/transfer/s3transferaccountwidget.h"

#include "ui_preferencesdialog.h"

#include <QCloseEvent>
#include <QIntValidator>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QWebSocket>

PreferencesDialog::PreferencesDialog(QWidget* parent, Parts parts)
    : QDialog(parent)
    , ui(new Ui_PreferencesDialog) {
    ui->setupUi(this);
    // The theme's slider style on the sliders alone: a sheet on the window itself restyled every
    // widget of each tab page as the page joined the tabs (each combo box making its popup then).
    for (QSlider* slider : findChildren<QSlider*>()) {
        slider->setStyleSheet(MainWindow::GetThemeStyleSheet());
    }
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        box->setStyleSheet("QCheckBox:disabled { color: gray }");
    }

    testManager = new QNetworkAccessManager(this);
    connect(testManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &PreferencesDialog::onNetworkTestProxyAuthenticationRequired);
    syncTestTimer = new QTimer(this);
    syncTestTimer->setObjectName("syncConnectionTestTimer");
    syncTestTimer->setSingleShot(true);
    // Without a test socket a timeout does nothing; with one, the test is logged and counted as
    // failed.
    connect(syncTestTimer, &QTimer::timeout, this, [this] {
        if (testSocket) {
            FileLog::Get()->LogToNamedFile("connectiontest.txt",
                                           QString("Socket connection test timed out"));
            NetworkTestSocketCompeleted(false);
        }
    });
    // A dragged cache slider reaches the engine once it rests or is let go.
    cachePushTimer = new QTimer(this);
    cachePushTimer->setSingleShot(true);
    // Starting a running QTimer again begins its 200 ms anew, so a run of quick restarts ends in
    // one push.
    cachePushTimer->setInterval(200);
    connect(cachePushTimer, &QTimer::timeout, this, &PreferencesDialog::UpdateCacheSizeInVLR);
    for (QSlider* slider : {ui->horizontalSlider_framePlaybackMemoryCache,
                            ui->horizontalSlider_videoPlaybackMemoryCache,
                            ui->horizontalSlider_otioPlaybackMemoryCache}) {
        connect(slider, &QSlider::sliderReleased, this, [this] {
            // Stopped first, so a push still pending does not follow the one made on release.
            cachePushTimer->stop();
            UpdateCacheSizeInVLR();
        });
    }

    {
        // The first tab without the tab change's refresh and resize: the refresh at the end of
        // the construction fills every tab, and the window takes its size when shown.
        const QSignalBlocker blocker(ui->tabWidget);
        ui->tabWidget->setCurrentIndex(0);
    }
    ui->label_webConnectionTestResult->setText(tr("Unknown"));
    ui->label_syncConnectionTestResult->setText(tr("Unknown"));
    // Keeps tabs 0 to 7 and drops the rest from the end. removeTab does not delete the page
    // widget, so the ui pointers into a removed page stay valid.
    while (ui->tabWidget->count() > 8) {
        ui->tabWidget->removeTab(ui->tabWidget->count() - 1);
    }
    ui->groupBox_Servers->hide();
    ui->groupBox_TestConnection->hide();
    // A port is 1 to 65535; anything larger would be cut to 16 bits by the proxy.
    ui->lineEditProxyPort->setValidator(new QIntValidator(1, 65535, ui->lineEditProxyPort));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Stays fixed for the life of the window; the language handler compares against it to decide
    // whether a restart is worth asking about.
    startLanguage = LanguageIndex(GetApplicationState()->language);
    if (Parts::All == parts) {
        BuildFileTransferPage();
    }

    // Entries are added in language order, so an entry's index is the language number that gets
    // stored.
    ui->comboBox_Language->clear();
    for (int i = 0; i < EmbeddedStrings::getNumberOfLanguages(); ++i) {
        ui->comboBox_Language->addItem(EmbeddedStrings::getString_Language(i));
    }
    ui->comboBox_imageFilter->addItem(tr("Nearest"));
    ui->comboBox_imageFilter->addItem(tr("Linear"));

    // Made without a parent, so the destructor has to delete it.
    logReader = new LogDialog(nullptr);

    // The cast gives the braced list a single element type, without which the range-for could not
    // deduce it.
    for (QLabel* label :
         {ui->label_frameCountFirstFrame, ui->label_CheckboardSize, ui->labelAutosaveTimerMinutes,
          static_cast<QLabel*>(ui->labelAutosaveLocation)}) {
        label->setStyleSheet("QLabel:disabled { color: gray }");
    }

    QTableWidget* table = ui->tableWidget_keybaordShortcuts;
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->setShowGrid(false);

    ui->checkBox_native_colour_picker->hide();
    ui->label_native_colour_picker->hide();
    ui->groupBox_PDF->hide();
    ui->korvala5Frame->hide();
    ui->label_showAnnotationsDuringPlayback->hide();
    ui->checkBox_showAnnotationsDuringPlayback->hide();

    // Comes after the combo boxes are filled, because an entry must exist before it can be
    // selected.
    UpdateUI();

    QPalette disabled = palette();
    disabled.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    disabled.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(127, 127, 127));
    setPalette(disabled);
}

PreferencesDialog::~PreferencesDialog() {
    delete logReader;
    delete testManager;
    testManager = nullptr;
    if (testSocket) {
        // Disconnected before the abort, which can emit signals whose slots would otherwise run in
        // a dialog that is being destroyed.
        testSocket->disconnect(this);
        testSocket->abort();
        delete testSocket;
    }
    // The form object just holds pointers; the widgets are children of the dialog and go with the
    // QDialog base.
    delete ui;
}

void PreferencesDialog::UpdateUI() {
    // Blocks the signals the dialog itself emits, not those of its child controls. The earlier
    // state is put back afterwards, so a caller's own block survives this call.
    const bool wasBlocked = blockSignals(true);
    updateGeneralAndTimeline();
    updatePlaybackAndAudio();
    updateCaches();
    updateNetworkSaveAndDebug();
    // Follows the four update steps, so these rows end up hidden whatever those steps did to them.
    for (QWidget* row : std::initializer_list<QWidget*>{
             ui->label_AVFoundation, ui->comboBox_AVFoundation, ui->label_AudioDevice,
             ui->comboBox_AudioDevice, ui->label_DisableScreenSaver,
             ui->checkBox_DisableScreenSaver, ui->label_DisableHighDPI,
             ui->checkBox_DisableHighDPI}) {
        row->hide();
    }
    blockSignals(wasBlocked);
    // Tables are rebuilt just for the tab on show. File Transfers is recognised by its widget,
    // Shortcuts by index 6 counted from 0, so reordering the tabs means changing that number; -1
    // names no row to keep.
    if (ui->tabWidget->currentWidget() == ui->fileTransfers) {
        UpdateFileTransferTable();
        UpdateFileTransferWidgets();
    } else if (6 == ui->tabWidget->currentIndex()) {
        UpdateKeyboardShortcutTable(true, -1);
    }
}

void PreferencesDialog::SetTabCurrentIndex(int index) {
    // With eight tabs, 7 is accepted while 8 and -1 are ignored.
    if (index >= 0 && index < ui->tabWidget->count()) {
        ui->tabWidget->setCurrentIndex(index);
    }
}

int PreferencesDialog::AudioDeviceIndexForName(std::string& name) {
    for (std::size_t i = 0; i < audioDevices.size(); ++i) {
        // The match is exact, including case, and the first of several records with the same name
        // wins.
        if (audioDevices[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PreferencesDialog::showRestartMessage() {
    // The language handler stores the new choice before calling this, so the question appears in
    // the language just picked.
    const int language = GetApplicationState()->language;
    QString title = EmbeddedStrings::getString_restartTitle(language);
    QString message = EmbeddedStrings::getString_restartMessage(language);
    QString yes = EmbeddedStrings::getString_restartYes(language);
    QString no = EmbeddedStrings::getString_restartNo(language);
    // Any other answer leaves the new language stored, without a restart.
    if (MessageBoxes::DoubleButtonMessageBox(title, message, yes, no, true) != QMessageBox::Yes) {
        return;
    }
    // The window's close asks about unsaved work and clears the drawings only once the close
    // goes ahead; a cancelled close leaves no restart pending.
    if (MainWindow* window = getMainWindow()) {
        window->RestartApplication();
    }
}

void PreferencesDialog::reject() {
    GetApplicationState()->SavePreferences();
    QDialog::reject();
}

void PreferencesDialog::closeEvent(QCloseEvent* event) {
    for (TransferAccountWidget* panel :
         std::initializer_list<TransferAccountWidget*>{s3Panel, ftpPanel, aliCloudPanel}) {
        // A panel pointer is null until its panel is built, which Parts::FileTransfersLater puts
        // off.
        if (panel) {
            panel->closeColourDialog();
        }
    }
    // For a visible dialog QDialog's handler calls reject(), which is how closing the window saves
    // the preferences.
    QDialog::closeEvent(event);
}

void PreferencesDialog::on_tabWidget_currentChanged(int) {
    // Refreshed before adjustSize, so the window is measured with the new tab's content in place.
    // The test results then go back to "Unknown", so an earlier outcome does not linger.
    UpdateUI();
    adjustSize();
    ui->label_webConnectionTestResult->setText(tr("Unknown"));
    ui->label_syncConnectionTestResult->setText(tr("Unknown"));
}

void PreferencesDialog::chooseFolder(std::string& setting) {
    const QString folder = KVFileDialog::getExistingDirectory(
        this, tr("Select Directory"), QString(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks |
            QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string, and the setting keeps its old folder.
    if (folder.isEmpty()) {
        return;
    }
    // Writes through the reference into the caller's setting, as UTF-8; the refresh then shows it.
    setting = folder.toStdString();
    UpdateUI();
}

int PreferencesDialog::LanguageIndex(int language) {
    // A language never chosen (9999) starts as English.
    return language >= 0 && language < EmbeddedStrings::getNumberOfLanguages() ? language : 0;
}

void PreferencesDialog::on_comboBox_Language_activated(int index) {
    ApplicationState* state = GetApplicationState();
    // The activated signal also comes when the current entry is picked again. Both sides are list
    // indexes, so picking entry 0 while the language is unset counts as no change.
    if (index == LanguageIndex(state->language)) {
        return;
    }
    state->language = index;
    // Started in 0, picking 2 asks for a restart; going back to 0 stores it without asking, as the
    // program already runs in that language.
    if (index != startLanguage) {
        showRestartMessage();
    }
}

void PreferencesDialog::on_comboBox_AudioDevice_activated(int index) {
    ApplicationState* state = GetApplicationState();
    // Entry 0 stands for a default-constructed DeviceID rather than a listed device.
    if (0 == index) {
        state->audioDevice = vl::audio::DeviceID();
    } else {
        // The entry's text is stored as the device name and its item data as the number, so
        // whatever fills this list must supply both.
        state->audioDevice.name = ui->comboBox_AudioDevice->itemText(index).toStdString();
        state->audioDevice.number = ui->comboBox_AudioDevice->itemData(index).toInt();
    }
    // The name is held twice in the state; copying it here, after both branches, keeps the two in
    // step.
    state->audioDeviceName = state->audioDevice.name;
    GetMediaController()->SetAudioDevice(state->audioDevice);
    // The window is told last, once the state and the media controller have the new device.
    if (MainWindow* window = getMainWindow()) {
        window->UpdateActiveAudioDevice();
    }
}
