/*
 * Edits the Flow settings held in ApplicationState through a form that works on its own copy of
 * the values. updateUI loads the settings into the controls, the slots keep dependent controls in
 * step while the user edits, and the Save button's slot writes everything back and stores the
 * preferences. Closing leads to reject, which compares the controls with the settings through
 * haveUnsavedSettings and asks before dropping edits. The watermark colour has no control that
 * holds it, so it lives in watermarkColour, shared by the colour button, the picker, saving and
 * the comparison.
 */
#include "app/shotgun/shotgunpreferencesdialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/colour/colourpickerbutton.h"
#include "app/colour/colourpickerdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Page sizes in the order of the first five entries of comboBox_UIEntitiesPerPage. The sixth
// entry, "All Results", has no element here and is stored as -1. The list and the combo box must
// be changed together, or the entry shown and the size saved drift apart.
constexpr std::array<int, 5> pageSizes = {25, 50, 75, 100, 200};

// Both saving and the check for unsaved edits use this cleaned form. Comparing the raw text
// instead would report an edit whenever the clean-up alone accounts for the difference.
std::string reducedServer(const QLineEdit* edit) {
    QString text = edit->text();
    return GetApplicationState()->CleanUrlForIntegrations(text);
}

} // namespace

ShotgunPreferencesDialog::ShotgunPreferencesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunPreferencesDialog");
    setWindowTitle(tr("Flow Preferences"));
    auto* verticalLayout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->setObjectName("formLayout");
    auto label = [this](const char* name, const QString& text) {
        auto* made = new QLabel(text, this);
        made->setObjectName(name);
        return made;
    };
    auto line = [this](const char* name, const QString& placeholder) {
        auto* made = new QLineEdit(this);
        made->setObjectName(name);
        made->setPlaceholderText(placeholder);
        return made;
    };
    auto check = [this](const char* name) {
        auto* made = new QCheckBox(this);
        made->setObjectName(name);
        return made;
    };
    auto combo = [this](const char* name, const QStringList& entries) {
        auto* made = new QComboBox(this);
        made->setObjectName(name);
        made->addItems(entries);
        return made;
    };
    lineEdit_ServerName = line("lineEdit_ServerName", tr("Server Name"));
    form->addRow(label("label", tr("Server:")), lineEdit_ServerName);
    label_UserOrScriptName = label("label_UserOrScriptName", tr("Username or script Name:"));
    lineEdit_UserOrScriptName = line("lineEdit_UserOrScriptName", tr("Username or Script name"));
    form->addRow(label_UserOrScriptName, lineEdit_UserOrScriptName);
    label_PasswordOrApiKey = label("label_PasswordOrApiKey", tr("Password or API key:"));
    lineEdit_PasswordOrApiKey = line("lineEdit_PasswordOrApiKey", tr("Password or API Key"));
    lineEdit_PasswordOrApiKey->setEchoMode(QLineEdit::Password);
    form->addRow(label_PasswordOrApiKey, lineEdit_PasswordOrApiKey);
    // The index of the entry is what gets saved as shotgunLoginMethod, and applyLoginStyleTexts
    // tests for 1 (API Key) and 2 (Legacy Login). Reordering the entries would change the meaning
    // of settings already stored.
    comboBox_LoginStyle = combo("comboBox_LoginStyle", {tr("Autodesk ID"), tr("API Key"),
                                                        tr("Legacy Login"), tr("Desktop App")});
    form->addRow(label("label_7", tr("Login Style:")), comboBox_LoginStyle);
    lineEdit_CustomSeachField = line("lineEdit_CustomSeachField", QString());
    form->addRow(label("label_4", tr("Custom Search Field")), lineEdit_CustomSeachField);
    comboBox_UIEntitiesPerPage = combo("comboBox_UIEntitiesPerPage",
                                       {tr("25 - Fastest"), tr("50 - Fast"), tr("75 - Medium"),
                                        tr("100 - Slow"), tr("200 - Slowest"), tr("All Results")});
    form->addRow(label("label_2", tr("Entities Per Page:")), comboBox_UIEntitiesPerPage);
    checkBox_DownloadOriginalFile = check("checkBox_DownloadOriginalFile");
    form->addRow(label("label_5", tr("Download Original File:")), checkBox_DownloadOriginalFile);
    checkBox_EnableLogging = check("checkBox_EnableLogging");
    form->addRow(label("label_3", tr("Enable Logging:")), checkBox_EnableLogging);
    checkBox_ignoreSSLWarnings = check("checkBox_ignoreSSLWarnings");
    QLabel* sslLabel = label("label_6", tr("Ignore SSL Warnings"));
    const QString sslTip = tr("Certificate checks stay on; extra trusted certificates come from "
                              "the file named by CA_BUNDLE.");
    sslLabel->setToolTip(sslTip);
    checkBox_ignoreSSLWarnings->setToolTip(sslTip);
    form->addRow(sslLabel, checkBox_ignoreSSLWarnings);
    checkBox_DoNotRefreshUrls = check("checkBox_DoNotRefreshUrls");
    form->addRow(label("label_DoNotRefreshUrls", tr("Do Not Refresh Web Hosted Urls")),
                 checkBox_DoNotRefreshUrls);
    // Here too the index itself is the stored setting, so new entries belong at the end.
    comboBox_playlistUpdate =
        combo("comboBox_playlistUpdate", {tr("Add  versions only"), tr("Add and remove versions")});
    form->addRow(label("label_8", tr("Playlist Updates")), comboBox_playlistUpdate);
    lineEdit_sequenceGroupName = line("lineEdit_sequenceGroupName", tr("Sequence Name"));
    form->addRow(label("label_sequenceGroupName", tr("Default Sequence Group Name")),
                 lineEdit_sequenceGroupName);
    checkBox_AutoDelete = check("checkBox_AutoDelete");
    form->addRow(label("label_AutoDeleteLabel", tr("Auto Delete Downloaded Files:")),
                 checkBox_AutoDelete);
    checkBox_EncryptFiles = check("checkBox_EncryptFiles");
    form->addRow(label("label_EncryptFiles", tr("Encrypt Downloaded Files:")),
                 checkBox_EncryptFiles);
    label_watermarkEncryptedFiles =
        label("label_watermarkEncryptedFiles", tr("Watermark Encrypted Files:"));
    checkBox_watermarkEncryptedFiles = check("checkBox_watermarkEncryptedFiles");
    form->addRow(label_watermarkEncryptedFiles, checkBox_watermarkEncryptedFiles);
    label_watermarkMessage = label("label_watermarkMessage", tr("Watermark Message:"));
    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    lineEdit_watermarkMessage = line("lineEdit_watermarkMessage", tr("Watermark Message"));
    pushButton_ColourPicker = new ColourPickerButton(this);
    pushButton_ColourPicker->setObjectName("pushButton_ColourPicker");
    horizontalLayout_2->addWidget(lineEdit_watermarkMessage);
    horizontalLayout_2->addStretch();
    horizontalLayout_2->addWidget(pushButton_ColourPicker);
    form->addRow(label_watermarkMessage, horizontalLayout_2);
    verticalLayout->addLayout(form);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    pushButton = new QPushButton(tr("Save"), this);
    pushButton->setObjectName("pushButton");
    buttons->addWidget(pushButton);
    verticalLayout->addLayout(buttons);
    verticalLayout->addStretch();
    resize(617, 572);
    setFixedSize(617, 572);
    // Finds the on_..._... slots by object name among the children that exist at this point, so
    // every control with such a slot has to be created and named above. The colour picker is made
    // later and is connected by hand.
    QMetaObject::connectSlotsByName(this);
    // Lets code outside the dialog ask for a reload of the form by emitting updateUINow.
    connect(this, &ShotgunPreferencesDialog::updateUINow, this,
            &ShotgunPreferencesDialog::updateUI);
    QPalette grey = palette();
    grey.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    grey.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    grey.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(127, 127, 127));
    setPalette(grey);
    label_watermarkEncryptedFiles->setStyleSheet("QLabel:disabled { color: gray }");
    label_watermarkMessage->setStyleSheet("QLabel:disabled { color: gray }");
    watermarkColour = static_cast<unsigned int>(GetApplicationState()->shotgunEncryptWaterMarkRgba);
    showColourOnButton();
    colourPicker = new ColourPickerDialog(this);
    colourPicker->setObjectName("ShotgunWatermarkColourPicker");
    // Connected after the picker is constructed, so nothing it emits while being set up can
    // overwrite watermarkColour.
    connect(colourPicker, &ColourPickerDialog::currentColorChanged, this,
            &ShotgunPreferencesDialog::currentColorHasChanged);
    closingWithoutConfirmation = false;
    // Must follow the creation of colourPicker. Setting the check boxes can fire their
    // stateChanged slots, and those call colourPicker->close() when the watermark is off, which
    // would go through a null pointer if the picker did not exist yet.
    updateUI();
}

// Unpacks the colour into the button's four channels, red in the lowest byte. For 0x80FF4020 the
// button gets red 32, green 64, blue 255 and alpha 128.
void ShotgunPreferencesDialog::showColourOnButton() {
    pushButton_ColourPicker->red = static_cast<int>(watermarkColour & 0xff);
    pushButton_ColourPicker->green = static_cast<int>((watermarkColour >> 8) & 0xff);
    pushButton_ColourPicker->blue = static_cast<int>((watermarkColour >> 16) & 0xff);
    pushButton_ColourPicker->alpha = static_cast<int>((watermarkColour >> 24) & 0xff);
    pushButton_ColourPicker->repaint();
}

// Adapts the two credential fields to the login style, given as the index in comboBox_LoginStyle.
// Only styles 1 and 2 have wording of their own; for the others the fields are disabled and keep
// whatever labels they had last. Going from 1 to 0, for example, leaves "Script User" and "API
// Key" in place, greyed out. The text typed into the fields is never touched.
void ShotgunPreferencesDialog::applyLoginStyleTexts(int style) {
    if (1 == style) {
        lineEdit_UserOrScriptName->setPlaceholderText(tr("Script User"));
        lineEdit_PasswordOrApiKey->setPlaceholderText(tr("API Key"));
        label_UserOrScriptName->setText(tr("Script User"));
        label_PasswordOrApiKey->setText(tr("API Key"));
    } else if (2 == style) {
        lineEdit_UserOrScriptName->setPlaceholderText(tr("Username"));
        lineEdit_PasswordOrApiKey->setPlaceholderText(tr("Password"));
        label_UserOrScriptName->setText(tr("Username"));
        label_PasswordOrApiKey->setText(tr("Password"));
    }
    const bool typed = 1 == style || 2 == style;
    lineEdit_UserOrScriptName->setEnabled(typed);
    lineEdit_PasswordOrApiKey->setEnabled(typed);
}

// Overwrites every control with the stored setting, so edits not yet saved are lost. A new setting
// needs a line here, one in on_pushButton_clicked and one in haveUnsavedSettings; if it is missing
// here, the form can show a wrong value and then save it.
void ShotgunPreferencesDialog::updateUI() {
    ApplicationState* state = GetApplicationState();
    watermarkColour = static_cast<unsigned int>(state->shotgunEncryptWaterMarkRgba);
    showColourOnButton();
    comboBox_LoginStyle->setCurrentIndex(state->shotgunLoginMethod);
    checkBox_EncryptFiles->setChecked(state->shotgunEncryptFiles);
    comboBox_playlistUpdate->setCurrentIndex(state->shotgunPlaylistUpdateMode);
    checkBox_ignoreSSLWarnings->setChecked(state->shotgunIgnoreSSLErrors);
    lineEdit_ServerName->setText(QString::fromStdString(state->shotgunUrl));
    lineEdit_UserOrScriptName->setText(QString::fromStdString(state->shotgunUsername));
    lineEdit_PasswordOrApiKey->setText(QString::fromStdString(state->shotgunApikey));
    lineEdit_CustomSeachField->setText(QString::fromStdString(state->shotgunCustomSearchField));
    // Setting the combo box from code does not emit activated, so the slot for the login style
    // does not run and the texts have to be applied directly.
    applyLoginStyleTexts(state->shotgunLoginMethod);
    // Starts at "All Results" and keeps that for -1 or any size not in the list. A stored 75
    // matches pageSizes[2] and selects "75 - Medium".
    int entry = 5;
    for (int i = 0; i < static_cast<int>(pageSizes.size()); ++i) {
        if (pageSizes[i] == state->shotgunEntitiesPerPage) {
            entry = i;
        }
    }
    comboBox_UIEntitiesPerPage->setCurrentIndex(entry);
    checkBox_DownloadOriginalFile->setChecked(state->shotgunDownloadOriginalFile);
    checkBox_EnableLogging->setChecked(state->shotgunEnableLogging);
    checkBox_DoNotRefreshUrls->setChecked(state->shotgunDontRefreshUrls);
    checkBox_AutoDelete->setChecked(state->shotgunAutoDeleteFiles);
    checkBox_watermarkEncryptedFiles->setChecked(state->shotgunEncryptWaterMarkEnabled);
    // Has to come after both check boxes are set. With encryption off but the watermark setting
    // on, ticking the watermark box runs its slot, which enables the message and colour controls
    // without looking at encryption; the lines below then disable them again.
    const bool encrypt = state->shotgunEncryptFiles;
    const bool watermark = encrypt && state->shotgunEncryptWaterMarkEnabled;
    checkBox_watermarkEncryptedFiles->setEnabled(encrypt);
    label_watermarkEncryptedFiles->setEnabled(encrypt);
    lineEdit_watermarkMessage->setEnabled(watermark);
    label_watermarkMessage->setEnabled(watermark);
    pushButton_ColourPicker->setEnabled(watermark);
    lineEdit_watermarkMessage->setText(
        QString::fromStdString(state->shotgunEncryptWaterMarkMessage));
    lineEdit_sequenceGroupName->setText(QString::fromStdString(state->shotgunSeqeuenceGroupName));
}

// The reverse of the lookup in updateUI: entry 2 gives 75, while entry 5 and an index of -1, which
// means no selection, both give -1. The range test keeps either from indexing outside the array.
int ShotgunPreferencesDialog::entitiesPerPageChosen() const {
    const int entry = comboBox_UIEntitiesPerPage->currentIndex();
    return entry >= 0 && entry < static_cast<int>(pageSizes.size()) ? pageSizes[entry] : -1;
}

// The activated signal comes from the user's choice only, so this does not run while updateUI
// fills the form.
void ShotgunPreferencesDialog::on_comboBox_LoginStyle_activated(int index) {
    applyLoginStyleTexts(index);
}

// Switching encryption off disables the watermark controls but leaves the watermark box ticked, so
// switching it on again brings back the earlier choice. The state is read from the box itself, not
// from the argument.
void ShotgunPreferencesDialog::on_checkBox_EncryptFiles_stateChanged(int) {
    const bool encrypt = checkBox_EncryptFiles->isChecked();
    const bool watermark = encrypt && checkBox_watermarkEncryptedFiles->isChecked();
    checkBox_watermarkEncryptedFiles->setEnabled(encrypt);
    label_watermarkEncryptedFiles->setEnabled(encrypt);
    lineEdit_watermarkMessage->setEnabled(watermark);
    label_watermarkMessage->setEnabled(watermark);
    pushButton_ColourPicker->setEnabled(watermark);
    // The button that opens the picker has just been disabled, so an open picker is closed along
    // with it.
    if (!watermark) {
        colourPicker->close();
    }
}

// Encryption is not consulted, because the user can only reach this box while it is enabled, that
// is, while encryption is on.
void ShotgunPreferencesDialog::on_checkBox_watermarkEncryptedFiles_stateChanged(int) {
    const bool watermark = checkBox_watermarkEncryptedFiles->isChecked();
    lineEdit_watermarkMessage->setEnabled(watermark);
    label_watermarkMessage->setEnabled(watermark);
    pushButton_ColourPicker->setEnabled(watermark);
    if (!watermark) {
        colourPicker->close();
    }
}

void ShotgunPreferencesDialog::on_pushButton_ColourPicker_clicked() {
    colourPicker->show();
    colourPicker->raise();
    QColor colour;
    // Widens each 8-bit channel to the 16 bits QRgba64 expects. Multiplying by 257 repeats the
    // byte, so 0 stays 0, 128 (0x80) becomes 0x8080 and 255 becomes 65535. QColor's 8-bit getters,
    // used in currentColorHasChanged, return the original byte, so the round trip loses nothing.
    colour.setRgba64(
        QRgba64::fromRgba64(static_cast<quint16>((watermarkColour & 0xff) * 257),
                            static_cast<quint16>(((watermarkColour >> 8) & 0xff) * 257),
                            static_cast<quint16>(((watermarkColour >> 16) & 0xff) * 257),
                            static_cast<quint16>(((watermarkColour >> 24) & 0xff) * 257)));
    colourPicker->setCurrentColor(colour);
    emit colourPicker->updateUINow();
}

// Packs the picker's colour in the layout showColourOnButton reads: red 32, green 64, blue 255 and
// alpha 128 become 0x80FF4020. Only the dialog's copy changes; the setting follows on Save. The
// casts come before the shifts because an alpha of 128 or more, shifted by 24, does not fit a
// signed int.
void ShotgunPreferencesDialog::currentColorHasChanged(const QColor& color) {
    watermarkColour = static_cast<unsigned int>(color.alpha()) << 24 |
                      static_cast<unsigned int>(color.blue()) << 16 |
                      static_cast<unsigned int>(color.green()) << 8 |
                      static_cast<unsigned int>(color.red());
    showColourOnButton();
}

// Writes the whole form to the application state. Disabled controls are saved as well, so a
// watermark message or credentials that are greyed out are kept.
void ShotgunPreferencesDialog::on_pushButton_clicked() {
    ApplicationState* state = GetApplicationState();
    state->shotgunUrl = reducedServer(lineEdit_ServerName);
    state->shotgunApikey = lineEdit_PasswordOrApiKey->text().toStdString();
    state->shotgunUsername = lineEdit_UserOrScriptName->text().toStdString();
    state->shotgunCustomSearchField = lineEdit_CustomSeachField->text().toStdString();
    state->shotgunEncryptWaterMarkRgba = watermarkColour;
    state->shotgunLoginMethod = comboBox_LoginStyle->currentIndex();
    state->shotgunPlaylistUpdateMode = comboBox_playlistUpdate->currentIndex();
    state->shotgunEntitiesPerPage = entitiesPerPageChosen();
    state->shotgunIgnoreSSLErrors = checkBox_ignoreSSLWarnings->isChecked();
    state->shotgunDownloadOriginalFile = checkBox_DownloadOriginalFile->isChecked();
    state->shotgunEncryptFiles = checkBox_EncryptFiles->isChecked();
    state->shotgunEnableLogging = checkBox_EnableLogging->isChecked();
    state->shotgunDontRefreshUrls = checkBox_DoNotRefreshUrls->isChecked();
    state->shotgunAutoDeleteFiles = checkBox_AutoDelete->isChecked();
    state->shotgunEncryptWaterMarkEnabled = checkBox_watermarkEncryptedFiles->isChecked();
    state->shotgunEncryptWaterMarkMessage = lineEdit_watermarkMessage->text().toStdString();
    state->shotgunSeqeuenceGroupName = lineEdit_sequenceGroupName->text().toStdString();
    // Closing passes through reject, which compares the controls with the state. That is why it
    // happens only after all the assignments above: any setting still unwritten would count as an
    // edit and raise the question during Save.
    close();
    state->SavePreferences();
}

bool ShotgunPreferencesDialog::haveUnsavedSettings() {
    MainWindow* window = getMainWindow();
    // A missing main window is accepted and simply does not suppress the check. A hidden dialog
    // reports no edits even if its controls still differ from the settings.
    if (closingWithoutConfirmation || (window && window->closing) || !isVisible()) {
        return false;
    }
    ApplicationState* state = GetApplicationState();
    // Each value is converted exactly as on_pushButton_clicked stores it, the server name through
    // reducedServer and the page size through entitiesPerPageChosen. A setting left out here would
    // have its edits dropped without a question.
    return reducedServer(lineEdit_ServerName) != state->shotgunUrl ||
           lineEdit_PasswordOrApiKey->text().toStdString() != state->shotgunApikey ||
           lineEdit_UserOrScriptName->text().toStdString() != state->shotgunUsername ||
           lineEdit_CustomSeachField->text().toStdString() != state->shotgunCustomSearchField ||
           watermarkColour != static_cast<unsigned int>(state->shotgunEncryptWaterMarkRgba) ||
           comboBox_LoginStyle->currentIndex() != state->shotgunLoginMethod ||
           comboBox_playlistUpdate->currentIndex() != state->shotgunPlaylistUpdateMode ||
           entitiesPerPageChosen() != state->shotgunEntitiesPerPage ||
           checkBox_ignoreSSLWarnings->isChecked() != state->shotgunIgnoreSSLErrors ||
           checkBox_DownloadOriginalFile->isChecked() != state->shotgunDownloadOriginalFile ||
           checkBox_EncryptFiles->isChecked() != state->shotgunEncryptFiles ||
           checkBox_EnableLogging->isChecked() != state->shotgunEnableLogging ||
           checkBox_DoNotRefreshUrls->isChecked() != state->shotgunDontRefreshUrls ||
           checkBox_AutoDelete->isChecked() != state->shotgunAutoDeleteFiles ||
           checkBox_watermarkEncryptedFiles->isChecked() != state->shotgunEncryptWaterMarkEnabled ||
           lineEdit_watermarkMessage->text().toStdString() !=
               state->shotgunEncryptWaterMarkMessage ||
           lineEdit_sequenceGroupName->text().toStdString() != state->shotgunSeqeuenceGroupName;
}

void ShotgunPreferencesDialog::closeEvent(QCloseEvent* event) {
    // The dialog's own close handling goes through reject(), which asks.
    QDialog::closeEvent(event);
}

void ShotgunPreferencesDialog::reject() {
    // Escape, the close box and Cancel all end here: edits not saved are only dropped when the
    // user says so.
    if (haveUnsavedSettings() && !MessageBoxes::UnsavedSettingsMessageBox()) {
        // Since QDialog::reject is not called, the dialog stays visible, and QDialog::closeEvent
        // then ignores the close event. The window remains open with the edits intact.
        return;
    }
    // Done only once the close is certain, so a user who chooses to go on editing keeps the picker
    // open.
    colourPicker->close();
    QDialog::reject();
}

// close() runs closeEvent, reject and haveUnsavedSettings before it returns, so the flag needs to
// be set only around this one call. Clearing it afterwards makes the next ordinary close ask
// again. The controls are not reset here; they keep the dropped edits until updateUI runs.
void ShotgunPreferencesDialog::closeWithoutSaveConfirmation() {
    closingWithoutConfirmation = true;
    close();
    closingWithoutConfirmation = false;
}
