/*
 * Shows and stores the settings for the tracking service and starts the sign-in. The method
 * updateUI copies the stored settings into the controls, on_buttonBox_accepted copies them back
 * and saves them, and haveUnsavedSettings compares the two before the dialog closes, so a new
 * setting has to be added to all three. The watermark colour is held in watermarkColour until it
 * is saved. Signing in first probes the address in the field; CalllbackFromLogin then stores the
 * credentials together with their address and restarts the client with them.
 */
#include "app/orvane/orvanedialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/scripting/webservercontroller.h"
#include "app/transfer/transferendings.h"
#include "app/colour/colourpickerbutton.h"
#include "app/colour/colourpickerdialog.h"

#include "ui_orvanedialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

//! The page-size items' numbers; the last item, "All Results", stores -1.
constexpr int orvanePageSizes[] = {50, 100, 150, 200, 250};

// Saving and the check for unsaved edits both use this, so a difference that
// CleanUrlForIntegrations removes does not count as an edit.
std::string orvaneCleanedServer(const QLineEdit* edit) {
    QString text = edit->text();
    return GetApplicationState()->CleanUrlForIntegrations(text);
}

// Trims the ends and reduces inner runs of blanks to one: " mov,   mp4 " is stored as "mov, mp4".
// Extra blanks alone are therefore no unsaved edit.
std::string orvaneSimplifiedNames(const QLineEdit* edit) {
    return edit->text().simplified().toStdString();
}

} // namespace

// Builds the form without loading the settings into it; updateUI does that when updateUINow is
// emitted. Only the watermark colour is read here, so that the button has its colour from the
// start.
OrvaneDialog::OrvaneDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_OrvaneDialog) {
    connect(this, &OrvaneDialog::updateUINow, this, &OrvaneDialog::updateUI);
    ui->setupUi(this);
    // The size comes from the form, so it can be fixed only after setupUi.
    setFixedSize(size());
    networkManager = new QNetworkAccessManager(this);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &OrvaneDialog::onProxyAuthenticationRequired);
    QPalette grey = palette();
    grey.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    grey.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(127, 127, 127));
    setPalette(grey);
    for (QLabel* label : {ui->label_hiresWebReviewMedia, ui->label_watermarkEncryptedFiles,
                          ui->label_watermarkMessage}) {
        label->setStyleSheet("QLabel:disabled { color: gray }");
    }
    watermarkColour = static_cast<unsigned int>(GetApplicationState()->orvaneEncryptWaterMarkRgba);
    showColourOnButton();
    colourPicker = new ColourPickerDialog(this);
    colourPicker->setObjectName("OrvaneWatermarkColourPicker");
    connect(colourPicker, &ColourPickerDialog::currentColorChanged, this,
            &OrvaneDialog::currentColorHasChanged);
    closingWithoutConfirmation = false;
    signInValidated = false;
}

OrvaneDialog::~OrvaneDialog() {
    delete ui;
    ui = nullptr;
    if (!WebServerController::instance) {
        WebServerController::instance = std::make_shared<WebServerController>();
    }
    WebServerController::instance->StopWebServer();
    // At the program's exit the manager outlives the application object: it is left to the
    // system then, as the sign-in dialog's is.
    if (QCoreApplication::instance()) {
        delete networkManager;
    } else if (networkManager) {
        // With the parent link left in place, the QObject destructor would delete the manager as a
        // child.
        networkManager->setParent(nullptr);
    }
    networkManager = nullptr;
}

// Red is in the lowest byte of watermarkColour, followed by green, blue and, in the highest,
// alpha. The value 0x80FF0010 gives red 16, green 0, blue 255 and alpha 128. The two picker
// methods below use the same order, so all three must change together.
void OrvaneDialog::showColourOnButton() {
    ColourPickerButton* button = ui->pushButton_colourPicker;
    button->red = static_cast<int>(watermarkColour & 0xff);
    button->green = static_cast<int>((watermarkColour >> 8) & 0xff);
    button->blue = static_cast<int>((watermarkColour >> 16) & 0xff);
    button->alpha = static_cast<int>((watermarkColour >> 24) & 0xff);
    button->repaint();
}

// The text of the item is the value: "100" gives 100, while text that is not a number gives -1,
// which pageClause takes as no paging.
int OrvaneDialog::entitiesPerPageChosen() const {
    bool number = false;
    const int value = ui->comboBoxEntities->currentText().toInt(&number, 10);
    return number ? value : -1;
}

// Overwrites what is in the controls, including a colour that was picked but not saved.
void OrvaneDialog::updateUI() {
    ApplicationState* state = GetApplicationState();
    watermarkColour = static_cast<unsigned int>(state->orvaneEncryptWaterMarkRgba);
    showColourOnButton();
    ui->comboBox_NoteStyle->setCurrentIndex(state->orvaneNoteStyle);
    ui->comboBox_reviewsAndListUpdate->setCurrentIndex(state->orvanePlaylistUpdateMode);
    ui->comboBoxorvaneServerComponentType->setCurrentIndex(state->orvaneComponentType);
    ui->orvaneServerComponent->setText(QString::fromStdString(state->orvaneComponentNames));
    ui->orvaneServerLineEdit->setText(QString::fromStdString(state->orvaneUrl));
    // Called directly because setCurrentIndex emits no signal when the index stays the same, and
    // the controls that depend on the type might then keep a wrong state.
    on_comboBoxorvaneServerComponentType_currentIndexChanged(
        ui->comboBoxorvaneServerComponentType->currentIndex());
    // Starts at the last item, so -1 and any size not in the table show as that item; 100 selects
    // item 1.
    int entry = 5;
    for (int i = 0; i < 5; ++i) {
        if (orvanePageSizes[i] == state->orvaneEntitiesPerPage) {
            entry = i;
        }
    }
    ui->comboBoxEntities->setCurrentIndex(entry);
    ui->checkBox_EncryptFiles->setChecked(state->orvaneEncryptFiles);
    ui->checkBox_showAllVersions->setChecked(state->orvaneShowAllVersions);
    ui->checkBox_EnableLogging->setChecked(state->orvaneEnableLogging);
    ui->checkBox_AutoDelete->setChecked(state->orvaneAutoDeleteFiles);
    ui->checkBox_DoNotRefreshUrls->setChecked(state->orvaneDontRefreshUrls);
    ui->checkBox_hiresWebReviewMedia->setChecked(state->orvaneHighResHostedMedia);
    ui->checkBox_watermarkEncryptedFiles->setChecked(state->orvaneEncryptWaterMarkEnabled);
    // Enabled states are set here from the stored values, since setChecked reaches the watermark
    // slots only when a box really changes. The message and the colour need both encryption and
    // the watermark switched on.
    const bool encrypt = state->orvaneEncryptFiles;
    const bool watermark = encrypt && state->orvaneEncryptWaterMarkEnabled;
    ui->checkBox_watermarkEncryptedFiles->setEnabled(encrypt);
    ui->label_watermarkEncryptedFiles->setEnabled(encrypt);
    ui->lineEdit_watermarkMessage->setText(
        QString::fromStdString(state->orvaneEncryptWaterMarkMessage));
    ui->label_watermarkMessage->setEnabled(watermark);
    ui->lineEdit_watermarkMessage->setEnabled(watermark);
    ui->pushButton_colourPicker->setEnabled(watermark);
}

// Only type 2 picks components by name, and only type 1 looks at the high-resolution setting, as
// getCurrentSelectedComponentForMovie shows; the other controls would have no effect.
void OrvaneDialog::on_comboBoxorvaneServerComponentType_currentIndexChanged(int index) {
    ui->orvaneServerComponent->setEnabled(2 == index);
    ui->label_hiresWebReviewMedia->setEnabled(1 == index);
    ui->checkBox_hiresWebReviewMedia->setEnabled(1 == index);
}

// Applies the same rule as the end of updateUI, but to the boxes as they stand, before anything is
// saved. Switching encryption off disables the watermark box without removing its tick, so the
// choice is back when encryption is switched on again.
void OrvaneDialog::enableWatermarkControls() {
    const bool encrypt = ui->checkBox_EncryptFiles->isChecked();
    const bool watermark = encrypt && ui->checkBox_watermarkEncryptedFiles->isChecked();
    ui->label_watermarkEncryptedFiles->setEnabled(encrypt);
    ui->checkBox_watermarkEncryptedFiles->setEnabled(encrypt);
    ui->label_watermarkMessage->setEnabled(watermark);
    ui->lineEdit_watermarkMessage->setEnabled(watermark);
    ui->pushButton_colourPicker->setEnabled(watermark);
    // The picker is a window of its own and could otherwise go on changing a colour whose button
    // is disabled.
    if (!watermark) {
        colourPicker->close();
    }
}

void OrvaneDialog::on_checkBox_EncryptFiles_stateChanged(int) {
    enableWatermarkControls();
}

void OrvaneDialog::on_checkBox_watermarkEncryptedFiles_stateChanged(int) {
    enableWatermarkControls();
}

void OrvaneDialog::on_pushButton_colourPicker_clicked() {
    colourPicker->show();
    colourPicker->raise();
    const QColor colour(static_cast<int>(watermarkColour & 0xff),
                        static_cast<int>((watermarkColour >> 8) & 0xff),
                        static_cast<int>((watermarkColour >> 16) & 0xff),
                        static_cast<int>((watermarkColour >> 24) & 0xff));
    // The picker is set to the present colour at each click. It reports changes through
    // currentColorHasChanged while it is open, so there is no separate step here to accept a
    // colour.
    colourPicker->setCurrentColor(colour);
    emit colourPicker->updateUINow();
}

// Packs the colour for showColourOnButton: red 255, green 128, blue 0 and alpha 255 give
// 0xFF0080FF. Each part is made unsigned before the shift, because an alpha of 128 or more moved
// up by 24 bits does not fit a signed int. The setting itself changes only on saving.
void OrvaneDialog::currentColorHasChanged(const QColor& color) {
    watermarkColour = static_cast<unsigned int>(color.alpha()) << 24 |
                      static_cast<unsigned int>(color.blue()) << 16 |
                      static_cast<unsigned int>(color.green()) << 8 |
                      static_cast<unsigned int>(color.red());
    showColourOnButton();
}

void OrvaneDialog::on_buttonBox_accepted() {
    ApplicationState* state = GetApplicationState();
    const std::string names = orvaneSimplifiedNames(ui->orvaneServerComponent);
    const int componentType = ui->comboBoxorvaneServerComponentType->currentIndex();
    // Worked out before the lines below overwrite the old values. These three settings decide
    // which component stands for a version and which versions are listed, so a change to one of
    // them needs the reload at the end.
    const bool reload = names != state->orvaneComponentNames ||
                        componentType != state->orvaneComponentType ||
                        ui->checkBox_showAllVersions->isChecked() != state->orvaneShowAllVersions;
    state->orvaneComponentNames = names;
    state->orvaneComponentType = componentType;
    state->orvaneUrl = orvaneCleanedServer(ui->orvaneServerLineEdit);
    state->orvaneEntitiesPerPage = entitiesPerPageChosen();
    if (ui->comboBox_NoteStyle->currentIndex() != state->orvaneNoteStyle) {
        state->orvaneNoteStyle = ui->comboBox_NoteStyle->currentIndex();
        MainWindow* window = getMainWindow();
        if (window && window->orvanePublishDialog && window->orvanePublishDialog->isVisible()) {
            // The notes are rebuilt later from the event loop and not inside this method. The main
            // window and the publish dialog are looked up again, since either may be gone by then,
            // and the style is read afresh from the settings.
            QTimer::singleShot(50, QCoreApplication::instance(), [] {
                MainWindow* main = getMainWindow();
                if (!main || !main->orvanePublishDialog) {
                    return;
                }
                std::vector<OrvanePreviewNote>& notes = main->orvanePublishDialog->previewNotes;
                if (0 != GetApplicationState()->orvaneNoteStyle) {
                    main->ExportOrvaneNotes1PerFrame(false, notes);
                } else {
                    main->ExportOrvaneNotes1PerMovie(false, notes);
                }
            });
        }
    }
    state->orvanePlaylistUpdateMode = ui->comboBox_reviewsAndListUpdate->currentIndex();
    state->orvaneShowAllVersions = ui->checkBox_showAllVersions->isChecked();
    state->orvaneEnableLogging = ui->checkBox_EnableLogging->isChecked();
    state->orvaneEncryptFiles = ui->checkBox_EncryptFiles->isChecked();
    state->orvaneAutoDeleteFiles = ui->checkBox_AutoDelete->isChecked();
    state->orvaneDontRefreshUrls = ui->checkBox_DoNotRefreshUrls->isChecked();
    state->orvaneHighResHostedMedia = ui->checkBox_hiresWebReviewMedia->isChecked();
    state->orvaneEncryptWaterMarkEnabled = ui->checkBox_watermarkEncryptedFiles->isChecked();
    state->orvaneEncryptWaterMarkMessage = ui->lineEdit_watermarkMessage->text().toStdString();
    state->orvaneEncryptWaterMarkRgba = watermarkColour;
    state->SavePreferences();
    if (state->orvaneUrl != state->orvaneUrlCredentials) {
        // The credentials belong to the other server: they are asked for again (the settings
        // file keeps them until its next save).
        state->orvaneUser.clear();
        state->orvaneApiKey.clear();
        // Also keeps the refresh just below from running without credentials.
        signInValidated = false;
        if (MainWindow* window = getMainWindow()) {
            window->closeBrowserWindows(true);
        }
    }
    if (signInValidated && OrvaneBrowserDialog::instance) {
        // Sends the query of the page shown again, so that settings read while querying, such as
        // the page size, take effect.
        TheOrvaneBrowserWindow().fullUpdate();
    }
    if (reload) {
        if (MainWindow* window = getMainWindow()) {
            window->SetupBrowserForValidation(0, false);
        }
    }
    // This ends in reject(), which does not ask, because the stored settings now equal the
    // controls.
    close();
}

void OrvaneDialog::on_buttonBox_rejected() {
    close();
}

// Tells whether a visible dialog holds edits that accepting would store. Each control must be read
// with the same conversion as in on_buttonBox_accepted, or the dialog would report edits nobody
// made. The answer is no while the main window is closing and during closeWithoutSaveConfirmation,
// so that no question holds up the closing.
bool OrvaneDialog::haveUnsavedSettings() {
    MainWindow* window = getMainWindow();
    if (closingWithoutConfirmation || (window && window->closing) || !isVisible()) {
        return false;
    }
    ApplicationState* state = GetApplicationState();
    return ui->checkBox_showAllVersions->isChecked() != state->orvaneShowAllVersions ||
           orvaneSimplifiedNames(ui->orvaneServerComponent) != state->orvaneComponentNames ||
           ui->comboBoxorvaneServerComponentType->currentIndex() != state->orvaneComponentType ||
           orvaneCleanedServer(ui->orvaneServerLineEdit) != state->orvaneUrl ||
           entitiesPerPageChosen() != state->orvaneEntitiesPerPage ||
           ui->comboBox_NoteStyle->currentIndex() != state->orvaneNoteStyle ||
           ui->comboBox_reviewsAndListUpdate->currentIndex() != state->orvanePlaylistUpdateMode ||
           ui->checkBox_EnableLogging->isChecked() != state->orvaneEnableLogging ||
           ui->checkBox_EncryptFiles->isChecked() != state->orvaneEncryptFiles ||
           ui->checkBox_AutoDelete->isChecked() != state->orvaneAutoDeleteFiles ||
           ui->checkBox_DoNotRefreshUrls->isChecked() != state->orvaneDontRefreshUrls ||
           ui->checkBox_hiresWebReviewMedia->isChecked() != state->orvaneHighResHostedMedia ||
           ui->checkBox_watermarkEncryptedFiles->isChecked() !=
               state->orvaneEncryptWaterMarkEnabled ||
           ui->lineEdit_watermarkMessage->text().toStdString() !=
               state->orvaneEncryptWaterMarkMessage ||
           watermarkColour != static_cast<unsigned int>(state->orvaneEncryptWaterMarkRgba);
}

// QDialog::closeEvent ignores the event if the dialog is still visible after reject(), so a user
// who chooses to go on editing keeps the window.
void OrvaneDialog::closeEvent(QCloseEvent* event) {
    // The dialog's own close handling goes through reject(), which asks.
    QDialog::closeEvent(event);
}

void OrvaneDialog::reject() {
    // Escape, the close box and Cancel all end here: edits not saved are only dropped when the
    // user says so.
    if (haveUnsavedSettings() && !MessageBoxes::UnsavedSettingsMessageBox()) {
        return;
    }
    // Comes after the question, so the picker stays open when the user returns to editing.
    colourPicker->close();
    QDialog::reject();
}

// close() runs through reject() before it returns, so the flag is needed for this one call only.
// Resetting it lets the next ordinary close ask again.
void OrvaneDialog::closeWithoutSaveConfirmation() {
    closingWithoutConfirmation = true;
    close();
    closingWithoutConfirmation = false;
}

// Probes the address as it stands in the field, saved or not. If no reply object comes back there
// is nothing to wait for.
void OrvaneDialog::on_pushButtonOrvaneLogin_clicked() {
    if (QNetworkReply* reply =
            StartOrvaneProbe(networkManager, ui->orvaneServerLineEdit->text(), timeoutMs)) {
        connect(reply, &QNetworkReply::finished, this, &OrvaneDialog::validateServerReply);
    }
}

void OrvaneDialog::validateServerReply() {
    // sender() is null unless a signal made the call, and the cast gives null for a sender that is
    // not a reply.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    if (AnswerOrvaneProbe(this, reply, listenerError)) {
        // Taken from the reply and not from the field, which can be edited while the probe is out.
        // It is kept only if AnswerOrvaneProbe returns true.
        probedAddress = reply->property("orvaneProbed").toString();
    }
}

// Stores the user and key handed over by the sign-in and restarts the client with them. The
// component names and type are taken from the controls first, because updateUI reloads every
// control and would undo edits to them; unsaved edits to the other settings are replaced by the
// stored values.
void OrvaneDialog::CalllbackFromLogin(std::string& user, std::string& apiKey) {
    ApplicationState* state = GetApplicationState();
    state->orvaneComponentNames = orvaneSimplifiedNames(ui->orvaneServerComponent);
    state->orvaneApiKey = apiKey;
    state->orvaneUser = user;
    state->orvaneComponentType = ui->comboBoxorvaneServerComponentType->currentIndex();
    // The address the key was issued for: the one probed, not the line as edited since. Its
    // path stays (the sign-in dialog keeps scheme, host and port only).
    QString address =
        (probedAddress.isEmpty() ? ui->orvaneServerLineEdit->text() : probedAddress).trimmed();
    // Takes off one trailing slash: "host/path/" becomes "host/path".
    if (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    state->orvaneUrl = address.toStdString();
    // Marks the credentials as belonging to this address; on_buttonBox_accepted clears them when
    // the two addresses differ.
    state->orvaneUrlCredentials = state->orvaneUrl;
    state->SavePreferences();
    if (WebServerController::instance) {
        WebServerController::instance->StopWebServer();
    }
    updateUI();
    Orvane* client = OrvaneInstance();
    // The order matters: the old session is reset first, then the new credentials are loaded, and
    // only then is the user id asked for with them.
    client->LogoutAndResetUI();
    client->UpdateCredentialsFromApplicationState();
    client->setupUserId(true);
}

// Qt uses the authenticator as soon as this slot returns, so the question has to be answered
// within it and the connection must stay direct. If the authenticator is left unfilled the request
// fails, and the busy dialog is taken down.
void OrvaneDialog::onProxyAuthenticationRequired(const QNetworkProxy&,
                                                 QAuthenticator* authenticator) {
    const bool answered = takeProxyCredentials(
        [this](const QString& message, QString& user, QString& password) {
            return askProxyCredentialsOver(this, message, user, password);
        },
        authenticator);
    if (!answered) {
        if (MainWindow* window = getMainWindow()) {
            window->hideBusyDialog();
        }
    }
}
