// The colour dialog's colour management: configuration, colour spaces, secondary LUT, profiles
// and their files, presets and drops.
#include "app/colour/colourgluedialog.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/dialogs/tobrikmessagebox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewerlinks.h"
#include "app/colour/colourgluedialogform.h"
#include "app/colour/colourgluelineedit.h"

#include <engine/timeline/LUTOptions.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>

namespace {

//! Whether the controller uses a configuration the user chose (else its no-configuration lists
//! are shown).
bool configLoaded() {
    return !GetOcioController()->configPath.empty();
}

//! The secondary LUT suffixes a drop is taken for.
bool isLutSuffix(const QString& suffix) {
    // The list is in lower case and the comparison is exact, so the caller has to lower the suffix
    // first, as dropEvent does.
    static const QStringList suffixes = {
        "3dl", "cc",  "ccc", "cdl", "clf",  "ctf", "csp", "cube",  "cub",   "lut",    "hdl",
        "icc", "icm", "pf",  "itx", "look", "mga", "m3d", "spi1d", "spi3d", "spimtx", "vf"};
    return suffixes.contains(suffix);
}

//! The entry the lists add for no colour space or look: shown translated, known by its data.
const QString noneEntry = QStringLiteral("None");

//! A preset's name as the window shows it: the built-in one's in the interface language.
QString shownPresetName(const QString& name) {
    // For display only. Lookups go by the untranslated name, which the boxes and menus keep as the
    // data of their entries.
    return name == QLatin1String("Default") ? ColourGlueDialog::tr("Default") : name;
}

//! The data of the entry, else its text (an entry of the configuration itself).
QString entryName(const QComboBox* box, int index) {
    // With nothing selected (index -1) the data is invalid and the text is empty, so the result is
    // an empty name.
    const QVariant data = box->itemData(index);
    return data.isValid() ? data.toString() : box->itemText(index);
}

} // namespace

// The profile selected in the presets box. The current media's record may name another one, which
// is why handlers ask recordUsesProfile before they load a file into the controller.
OCIOProfile* ColourGlueDialog::currentProfile() {
    QComboBox* box = ui->comboBox_Profiles;
    return GetOcioController()->GetOcioProfile(entryName(box, box->currentIndex()));
}

std::string ColourGlueDialog::currentItemPath() {
    MediaController* media = GetMediaController();
    // With no current media the path is empty; saveConfig relies on this to know that there is no
    // folder to resolve a relative path against.
    if (MovieIndex_Invalid == media->currentMovieId) {
        return std::string();
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // The path is copied while the playlist is locked, so the result stays valid after the movie
    // can change again.
    const std::string path = playlist->GetMovie(media->currentMovieId)->filePath;
    playlist->UnLock();
    return path;
}

// Tells whether the current colour settings name this profile. The names are compared exactly,
// under the playlist lock that guards the record.
bool ColourGlueDialog::recordUsesProfile(const QString& name) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool uses = QString::fromStdString(GetCurrentColourSettings()->ocioProfile) == name;
    playlist->UnLock();
    return uses;
}

void ColourGlueDialog::buildConfigurationMenu() {
    configurationMenu = new QMenu(this);
    const std::pair<const char*, int> entries[] = {{QT_TR_NOOP("Load OCIO Profile"), 0},
                                                   {QT_TR_NOOP("Save OCIO Profile"), 1},
                                                   {QT_TR_NOOP("Save OCIO Profile As..."), 2},
                                                   {QT_TR_NOOP("Clear OCIO Profile"), 3}};
    // The texts are only marked for translation in the table and translated here. The number
    // stored with each action selects the case in onConfigurationMenu, so the two must be changed
    // together.
    for (const auto& [text, data] : entries) {
        QAction* action = configurationMenu->addAction(tr(text));
        action->setData(data);
    }
    ui->pushButton_SaveLoadPreset->setMenu(configurationMenu);
    connect(configurationMenu, &QMenu::triggered, this, &ColourGlueDialog::onConfigurationMenu);
}

// Refills the box and selects the entry that equals the current name without regard to case, or
// the first entry if none does. For the entries "A" and "B", a current "b" selects index 1, while
// an empty one adds "None" at index 2 and selects that.
void ColourGlueDialog::UpdateComboBox(QComboBox* box, std::vector<std::string>& entries,
                                      std::string& current, bool offerNone) {
    box->clear();
    if (entries.empty()) {
        box->addItem(tr("None"), noneEntry);
        box->setCurrentIndex(0);
        return;
    }
    int selected = 0;
    bool hasNone = false;
    const QString wanted = QString::fromStdString(current);
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString entry = QString::fromStdString(entries[i]);
        box->addItem(entry);
        if (0 == entry.compare(wanted, Qt::CaseInsensitive)) {
            selected = static_cast<int>(i);
        }
        hasNone = hasNone || "None" == entry;
    }
    box->setCurrentIndex(selected);
    const bool noneWanted = current.empty() || "None" == current;
    // The extra entry goes last so that the indexes before it stay those of the controller's list.
    // The handlers pass the box index straight to calls such as SetInput, so an entry put in front
    // would shift each choice by one.
    if (!hasNone && (noneWanted || offerNone)) {
        box->addItem(tr("None"), noneEntry);
        if (noneWanted) {
            box->setCurrentIndex(box->count() - 1);
        }
    }
}

// Works in two separate passes: with beforeTitles it sets just the path labels, their tool tips
// and two buttons, then returns; without it, it fills the boxes and shows the profile of the
// record.
void ColourGlueDialog::updateConfiguration(bool beforeTitles) {
    OcioController* colour = GetOcioController();
    const bool loaded = configLoaded();
    if (beforeTitles) {
        // A file the library refused is named as not in use, its reason in the tool tip.
        const std::string& refusedConfig = colour->GetRefusedConfig();
        ui->ocioConfigPath->setText(
            !refusedConfig.empty() ? tr("Not in use: %1").arg(QString::fromStdString(refusedConfig))
            : loaded               ? QString::fromStdString(colour->configPath)
                                   : tr("Config Path"));
        ui->ocioConfigPath->setToolTip(QString::fromStdString(colour->GetConfigRefusal()));
        // A refused file may be named while no configuration is loaded, and the button has to work
        // in that case as well.
        ui->pushButton_clearOcioConfig->setEnabled(loaded || !refusedConfig.empty());
        const QString lut = QString::fromStdString(colour->GetLUTPath());
        ui->lutPath->setText(lut.isEmpty()                     ? tr("LUT Path")
                             : colour->GetLUTRefusal().empty() ? lut
                                                               : tr("Not in use: %1").arg(lut));
        ui->lutPath->setToolTip(QString::fromStdString(colour->GetLUTRefusal()));
        ui->pushButton_ResetToEnv->setEnabled(colour->fromEnvironment);
        return;
    }
    QComboBox* look = ui->comboBox_selectOcioLook;
    QComboBox* display = ui->comboBox_selectOcioDisplay;
    QComboBox* input = ui->comboBox_selectOcioInputColourSpace;
    QComboBox* output = ui->comboBox_selectOcioOutputColourSpace;
    {
        // Clearing and refilling a box changes its index, which emits signals; with these blocked,
        // a refresh is not mistaken for a choice of the user.
        const QSignalBlocker lookBlocker(look);
        const QSignalBlocker displayBlocker(display);
        const QSignalBlocker inputBlocker(input);
        std::vector<std::string> looks = colour->GetLooks(false);
        std::string activeLook = colour->GetActiveLook(false);
        // A look is optional, so this box offers "None" even while a look is active. The other
        // boxes get it just when their list is empty or nothing is active.
        UpdateComboBox(look, looks, activeLook, true);
        std::vector<std::string> displays = colour->GetDisplays(false);
        std::string activeDisplay = colour->GetActiveDisplay(false);
        UpdateComboBox(display, displays, activeDisplay, false);
        std::vector<std::string> inputs = colour->GetInputColourSpaces(false);
        std::string activeInput = colour->GetActiveInputColourSpace(false);
        UpdateComboBox(input, inputs, activeInput, false);
    }
    updateProfiles();
    {
        const QSignalBlocker outputBlocker(output);
        std::vector<std::string> outputs = colour->GetOutputColourSpaces(false);
        std::string activeOutput = colour->GetActiveOutputColourSpace(false);
        UpdateComboBox(output, outputs, activeOutput, false);
    }
    for (QComboBox* box : {look, display, input, output}) {
        // Without a chosen configuration the boxes still show the controller's lists, but nothing
        // can be picked from them.
        box->setEnabled(loaded);
    }

    // The record's profile, its file and the LUT order.
    std::string profileName;
    {
        // The name is copied under the lock, which is released before the widgets are touched.
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        profileName = GetCurrentColourSettings()->ocioProfile;
        playlist->UnLock();
    }
    const QString name = QString::fromStdString(profileName);
    // These blockers last to the end of the function. The one on the profiles box matters most:
    // its handler reacts to every index change by loading the profile and refreshing the window
    // again.
    const QSignalBlocker pathBlocker(ui->lineEdit_profilePath);
    const QSignalBlocker profilesBlocker(ui->comboBox_Profiles);
    const QSignalBlocker orderBlocker(ui->comboBox_lutOrder);
    ui->lineEdit_profilePath->setText(colour->GetOcioProfile(name)->profileConfigPath);
    const int index = ui->comboBox_Profiles->findData(name);
    // If no entry carries the record's name, the box keeps the selection that updateProfiles
    // restored.
    if (index >= 0) {
        ui->comboBox_Profiles->setCurrentIndex(index);
    }
    // The number of the enum value is used as the index, so the entries of the box must stand in
    // the order of the enum.
    ui->comboBox_lutOrder->setCurrentIndex(static_cast<int>(colour->GetLUTOrder()));
}

void ColourGlueDialog::updateProfiles() {
    QComboBox* box = ui->comboBox_Profiles;
    const QSignalBlocker blocker(box);
    // Read before the box is cleared, and kept as a name because an index may mean another profile
    // once one was added or deleted. If the name is gone, findData gives -1 and the first entry is
    // selected.
    const QString remembered = entryName(box, box->currentIndex());
    box->clear();
    for (const OCIOProfile& profile : GetOcioController()->profiles) {
        box->addItem(shownPresetName(profile.name), profile.name);
    }
    box->setCurrentIndex(std::max(0, box->findData(remembered)));
}

// Configuration and LUT.

void ColourGlueDialog::useConfigFile(const QString& path) {
    OcioController* colour = GetOcioController();
    colour->LoadConfig(path.toStdString());
    OCIOProfile* profile = currentProfile();
    profile->ocioConfigPath = path;
    // These are read back after LoadConfig so that the profile records the names active now, not
    // those that were active before the call.
    profile->view = QString::fromStdString(colour->GetActiveOutputColourSpace(false));
    profile->look = QString::fromStdString(colour->GetActiveLook(false));
    profile->colourSpace = QString::fromStdString(colour->GetActiveInputColourSpace(false));
    profile->lutPath = QString::fromStdString(colour->GetLUTPath());
    profile->lutOrder = static_cast<int>(colour->GetLUTOrder());
    profile->display = QString::fromStdString(colour->GetActiveDisplay(false));
    updateUI();
}

// Both the file dialog and a drop end here. The controller and the selected profile are given the
// same path, so loading the profile later brings the LUT back.
void ColourGlueDialog::useLutFile(const QString& path) {
    GetOcioController()->SetLUTPath(path.toStdString());
    currentProfile()->lutPath = path;
    updateUI();
}

void ColourGlueDialog::on_pushButton_selctOcioConfig_clicked() {
    const QString path =
        KVFileDialog::getOpenFileName(this, tr("Open"), QString(), "OCIO (*.ocio);;*.*", nullptr,
                                      MainWindow::GetFileDialogOptions());
    if (!path.isEmpty()) {
        useConfigFile(path);
    }
}

void ColourGlueDialog::on_pushButton_clearOcioConfig_clicked() {
    OCIOProfile* profile = currentProfile();
    // The name is how the profile is found, so it survives the reset, while the other fields, the
    // path of its profile file included, return to their defaults.
    const QString name = profile->name;
    *profile = OCIOProfile();
    profile->name = name;
    GetOcioController()->ClearConfig();
    updateUI();
}

void ColourGlueDialog::on_pushButton_ResetToEnv_clicked() {
    OcioController* colour = GetOcioController();
    colour->SetupFromEnviroment();
    viewerlinks::ViewUpdated(false);
    OCIOProfile* profile = currentProfile();
    // The profile first takes over what the environment has set up. If it has a profile file and
    // the current media uses it, that file is then loaded on top, so the order of the two calls
    // matters.
    colour->StoreCurrentValuesInProfile(*profile);
    if (GetMediaController()->HasCurrentItem() && !profile->profileConfigPath.isEmpty() &&
        recordUsesProfile(profile->name)) {
        colour->LoadProfile(*profile, currentItemPath());
    }
    updateUI();
}

void ColourGlueDialog::on_comboBox_selectOcioInputColourSpace_activated(int index) {
    OcioController* colour = GetOcioController();
    const std::vector<std::string>& inputs = colour->GetInputColourSpaces(false);
    // An added "None" has the index just past the controller's list and is ignored here: with
    // three colour spaces it sits at index 3.
    if (index < 0 || index >= static_cast<int>(inputs.size())) {
        return;
    }
    // The name is taken before SetInput and the refresh, so it is the one the index stood for when
    // the user picked it.
    const QString entry = QString::fromStdString(inputs[static_cast<size_t>(index)]);
    colour->SetInput(index);
    updateUI();
    GetApplicationController()->BuildColourMenu(0);
    currentProfile()->colourSpace = entry;
}

void ColourGlueDialog::on_comboBox_selectOcioLook_activated(int index) {
    OcioController* colour = GetOcioController();
    QComboBox* lookBox = ui->comboBox_selectOcioLook;
    // "None" has to be recognised by its data, because its index can lie past the end of the
    // looks: with two looks it is entry 2, which the range check below would turn away.
    if (noneEntry == entryName(lookBox, lookBox->currentIndex())) {
        // An empty name, given to the overload that takes a string, stands for no look; the
        // profile likewise keeps an empty one.
        std::string none;
        colour->SetLook(none);
        currentProfile()->look.clear();
    } else {
        const std::vector<std::string>& looks = colour->GetLooks(false);
        if (index < 0 || index >= static_cast<int>(looks.size())) {
            return;
        }
        const QString entry = QString::fromStdString(looks[static_cast<size_t>(index)]);
        colour->SetLook(index);
        currentProfile()->look = entry;
    }
    updateUI();
}

void ColourGlueDialog::on_comboBox_selectOcioOutputColourSpace_activated(int index) {
    OcioController* colour = GetOcioController();
    const std::vector<std::string>& outputs = colour->GetOutputColourSpaces(false);
    if (index < 0 || index >= static_cast<int>(outputs.size())) {
        return;
    }
    // The output colour space is kept in the profile's view field, the same field useConfigFile
    // fills from the active output.
    const QString entry = QString::fromStdString(outputs[static_cast<size_t>(index)]);
    colour->SetOutput(index);
    updateUI();
    GetApplicationController()->BuildColourMenu(1);
    currentProfile()->view = entry;
}

void ColourGlueDialog::on_comboBox_selectOcioDisplay_activated(int index) {
    OcioController* colour = GetOcioController();
    const std::vector<std::string>& displays = colour->GetDisplays(false);
    if (index < 0 || index >= static_cast<int>(displays.size())) {
        return;
    }
    // As with the colour spaces, the index is checked against the controller's list, and the name
    // is fetched before anything is switched.
    const QString entry = QString::fromStdString(displays[static_cast<size_t>(index)]);
    colour->SetDisplay(index);
    updateUI();
    currentProfile()->display = entry;
}

void ColourGlueDialog::on_pushButton_selectLUT_clicked() {
    QStringList patterns;
    for (const std::string& extension : vl::timeline::getLUTFormatExtensions()) {
        // Just a star is put in front, so an extension has to bring its own dot: ".cube" becomes
        // "*.cube". The second filter still lets the user pick a file of any other kind.
        patterns << "*" + QString::fromStdString(extension);
    }
    const QString filter = tr("Files (%1)").arg(patterns.join(' ')) + QStringLiteral(";;*.*");
    const QString path = KVFileDialog::getOpenFileName(this, tr("Open"), QString(), filter, nullptr,
                                                       MainWindow::GetFileDialogOptions());
    if (!path.isEmpty()) {
        useLutFile(path);
    }
}

void ColourGlueDialog::on_pushButton_clearLUT_clicked() {
    // An empty path stands for no LUT, and the label then falls back to its placeholder text.
    GetOcioController()->SetLUTPath(std::string());
    updateUI();
    currentProfile()->lutPath.clear();
}

void ColourGlueDialog::on_comboBox_lutOrder_activated(int index) {
    if (signalsBlocked()) {
        return;
    }
    // Index 0 applies the LUT after the colour configuration, any other index before it. The
    // profile stores the index itself, the form in which useConfigFile stores the enum value.
    GetOcioController()->SetLUTOrder(index != 0 ? vl::timeline::LUTOrder::PreColorConfig
                                                : vl::timeline::LUTOrder::PostColorConfig);
    currentProfile()->lutOrder = index;
}

// Profiles and profile files.

void ColourGlueDialog::on_comboBox_Profiles_currentIndexChanged(int index) {
    // This runs on every change of the index, whether made by the user or by code, unless signals
    // are blocked. Qt reports an emptied box as -1, which is turned away here.
    if (index < 0 || index >= ui->comboBox_Profiles->count()) {
        return;
    }
    OcioController* colour = GetOcioController();
    const QString name = entryName(ui->comboBox_Profiles, index);
    if (!colour->HasOcioProfile(name)) {
        return;
    }
    OCIOProfile* profile = colour->GetOcioProfile(name);
    // The first load goes without a media path. A profile that has a file of its own is loaded
    // again below, this time with the path of the current media, since the path of such a file may
    // be relative to it.
    colour->LoadProfile(*profile, std::string());
    {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        GetCurrentColourSettings()->ocioProfile = profile->name.toStdString();
        playlist->UnLock();
    }
    if (!profile->profileConfigPath.isEmpty()) {
        colour->LoadProfile(*profile, currentItemPath());
    }
    GetApplicationController()->BuildColourProfileMenu();
    updateUI();
}

void ColourGlueDialog::LineEditProfilePathEditingFinished() {
    OCIOProfile* profile = currentProfile();
    profile->profileConfigPath = ui->lineEdit_profilePath->text();
    // The path is kept with the profile in any case, but the file is loaded just when the current
    // media uses this profile; otherwise editing it would change the colours of media that use
    // another.
    if (GetMediaController()->HasCurrentItem() && recordUsesProfile(profile->name)) {
        GetOcioController()->LoadProfile(*profile, currentItemPath());
    }
    updateUI();
}

void ColourGlueDialog::onConfigurationMenu(QAction* action) {
    switch (action->data().toInt()) {
        case 0:
            loadConfig();
            break;
        case 1:
            saveConfig();
            break;
        case 2:
            saveConfigAs();
            break;
        case 3:
            // This cuts the link to the file and nothing more: the file on disk and the profile's
            // other values stay as they are.
            currentProfile()->profileConfigPath.clear();
            break;
        default:
            break;
    }
    updateUI();
}

void ColourGlueDialog::loadConfig() {
    const QString path =
        KVFileDialog::getOpenFileName(this, tr("Load Colour Configuration"), QString(), "*.*",
                                      nullptr, MainWindow::GetFileDialogOptions());
    if (path.isEmpty()) {
        return;
    }
    OCIOProfile* profile = currentProfile();
    // LoadProfile is given the profile and no separate file name, so the path must be stored
    // before the call.
    profile->profileConfigPath = path;
    // If the media uses another profile, the left side is false: the file is merely linked,
    // nothing is loaded and no error is shown.
    if (recordUsesProfile(profile->name) &&
        !GetOcioController()->LoadProfile(*profile, currentItemPath())) {
        QString title = tr("Error Loading Colour Configuration");
        QString text = tr("The selected colour configuration file could not be loaded");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
    }
}

// Writes over the profile's existing file without asking for a name. With no path, or no such
// file, it falls back to saveConfigAs.
void ColourGlueDialog::saveConfig() {
    OCIOProfile* profile = currentProfile();
    QString path = profile->profileConfigPath;
    if (path.isEmpty()) {
        saveConfigAs();
        return;
    }
    if (!QFileInfo(path).isFile()) {
        // A path relative to the media: only a file that exists beside it is overwritten.
        const std::string media = currentItemPath();
        if (media.empty()) {
            saveConfigAs();
            return;
        }
        // For the path "grade.json" and the media "/shots/a/clip.mov" this gives
        // "/shots/a/grade.json". An absolute path comes back unchanged, so a missing file fails
        // the next test too. The profile keeps its relative path, as just the local copy is
        // changed.
        path = QFileInfo(QString::fromStdString(media)).dir().filePath(path);
        if (!QFileInfo(path).isFile()) {
            saveConfigAs();
            return;
        }
    }
    reportSave(profile->saveToFile(path), path);
}

void ColourGlueDialog::saveConfigAs() {
    const QString folder =
        QFileInfo(QString::fromStdString(GetApplicationState()->lastUsedSessionFilePath))
            .absolutePath();
    QString path =
        KVFileDialog::getSaveFileName(this, tr("Save Colour Configuration"), folder, "*.json",
                                      nullptr, MainWindow::GetFileDialogOptions());
    if (path.isEmpty()) {
        return;
    }
    // "grade" becomes "grade.json", while "grade.v2" already counts as having a suffix and is left
    // alone.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += ".json";
    }
    OCIOProfile* profile = currentProfile();
    profile->profileConfigPath = path;
    emit updateUINow();
    reportSave(profile->saveToFile(path), path);
}

void ColourGlueDialog::reportSave(bool saved, const QString& path) {
    // The middle of a long path is cut out, so that its beginning and the file name stay readable
    // in the width of the message box.
    const QString shown = fontMetrics().elidedText(path, Qt::ElideMiddle, getMessageBoxTextWidth());
    QString title = tr("Saving Colour Configuration");
    QString text = saved ? tr("The colour configuration saved successfully to\n%1").arg(shown)
                         : tr("Error saving colour configuration file to\n%1").arg(shown);
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

int ColourGlueDialog::getMessageBoxTextWidth() {
    // A negative width means that it has not been measured yet. A message box that is never shown
    // is laid out once to find it, and later calls use the stored value.
    if (messageBoxTextWidth < 0) {
        TobrikMessageBox box(nullptr, QString(), QString(), false);
        box.adjustSize();
        box.setFixedSize(box.size());
        messageBoxTextWidth = box.getTextSpaceWidth();
    }
    return messageBoxTextWidth;
}

// Presets.

void ColourGlueDialog::freeMenu(QMenu* menu) {
    if (!menu) {
        return;
    }
    // Works on a copy of the list, because deleting an action also takes it out of the menu.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // A submenu's own entry goes with the submenu.
        const QPointer<QAction> entry(action);
        if (QMenu* sub = action->menu()) {
            freeMenu(sub);
        }
        // When the action belonged to a submenu, the recursive call has already destroyed it and
        // the QPointer has become null, so this delete does nothing. A plain pointer would be
        // deleted twice here.
        delete entry.data();
    }
    menu->clear();
    delete menu;
}

void ColourGlueDialog::BuildColourPresetDropDownMenu() {
    if (presetsMenu) {
        // The button lets go of the menu before it is destroyed. The submenus are freed along with
        // it through their entries, so both of their pointers are set anew below.
        ui->pushButton_profileOptions->setMenu(nullptr);
        freeMenu(presetsMenu);
    }
    // Neither this menu nor its submenus have a parent, so they live until freeMenu deletes them.
    presetsMenu = new QMenu;
    QAction* add = presetsMenu->addAction(tr("Add preset"));
    connect(add, &QAction::triggered, this, &ColourGlueDialog::onAddPresetAction);
    deletePresetMenu = new QMenu(tr("Delete preset"));
    connect(deletePresetMenu, &QMenu::triggered, this, &ColourGlueDialog::onDeletePresetMenu);
    presetsMenu->addAction(deletePresetMenu->menuAction());
    defaultPresetMenu = new QMenu(tr("Set default preset for new media"));
    connect(defaultPresetMenu, &QMenu::triggered, this, &ColourGlueDialog::onDefaultPresetMenu);
    presetsMenu->addAction(defaultPresetMenu->menuAction());
    ui->pushButton_profileOptions->setMenu(presetsMenu);

    OcioController* colour = GetOcioController();
    // Comes before the default name is read, so that the entry ticked below matches the validated
    // name.
    colour->ValidateDataDefaultOcioProfile();
    const QString defaultName =
        QString::fromStdString(GetApplicationState()->defaultColourProfileForNewMedia);
    for (const OCIOProfile& profile : colour->profiles) {
        // The built-in preset is not offered for deletion. The test uses its real name, as the
        // translated one differs between languages.
        if ("Default" != profile.name) {
            deletePresetMenu->addAction(profile.name)->setData(profile.name);
        }
        QAction* entry = new QAction(shownPresetName(profile.name), defaultPresetMenu);
        entry->setData(profile.name);
        // Setting the tick emits signals, which are held back for this entry until the loop moves
        // on to the next one.
        const QSignalBlocker blocker(entry);
        entry->setCheckable(true);
        entry->setChecked(profile.name == defaultName);
        defaultPresetMenu->addAction(entry);
    }
}

void ColourGlueDialog::onAddPresetAction(bool) {
    TextEntryDialog entry(nullptr);
    entry.setWindowTitle(QString());
    entry.setHeading(tr("Create A New Colour Preset"));
    entry.setLabel(tr("Enter a name for the colour preset"));
    entry.exec();
    if (!entry.wasCancelled()) {
        // Outer blanks go and inner runs shrink to one: "  My   look " becomes "My look". A name
        // of blanks alone ends up empty and is refused below.
        const QString name = entry.text().simplified();
        QString title = tr("Error Creating Colour Preset");
        OcioController* colour = GetOcioController();
        if (name.isEmpty()) {
            QString text = tr("That is not a valid preset name");
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
            return;
        }
        // Presets are looked up by name, so two with the same name could not be told apart.
        if (colour->HasOcioProfile(name)) {
            QString text = tr("A preset with that name already exists");
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
            return;
        }
        colour->CreateProfile(name);
        {
            PlaylistController* playlist = GetPlaylistController();
            playlist->Lock();
            // The current record switches to the new preset, so the refresh selects it in the box.
            // The preset must exist by then, hence CreateProfile comes first.
            GetCurrentColourSettings()->ocioProfile = name.toStdString();
            playlist->UnLock();
        }
        updateUI();
    }
    BuildColourPresetDropDownMenu();
    updateUI();
}

void ColourGlueDialog::onDeletePresetMenu(QAction* action) {
    const QString name = action->data().toString();
    QString title = tr("Delete Preset");
    QString question = tr("Are you sure you want to delete the preset %1").arg(name);
    QString yes = tr("Yes");
    QString no = tr("No");
    if (MessageBoxes::DoubleButtonMessageBox(title, question, yes, no, true) == 0x4000) {
        // The call gets a copy of its own, so the messages below show the chosen name whatever
        // happens to the argument.
        QString copy = name;
        if (GetOcioController()->DeleteOcioProfile(copy)) {
            QString text = tr("The preset '%1' has been deleted").arg(name);
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
            // Signals are not blocked here: if the index changes,
            // on_comboBox_Profiles_currentIndexChanged loads the first profile and writes its name
            // into the record.
            ui->comboBox_Profiles->setCurrentIndex(0);
        } else {
            QString text = tr("The preset '%1' could not be deleted").arg(name);
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        }
    }
    BuildColourPresetDropDownMenu();
    updateUI();
}

void ColourGlueDialog::onDefaultPresetMenu(QAction* action) {
    const QString name = action->data().toString();
    // The real name is stored, not the translated one shown in the message, so the setting still
    // matches after a change of language.
    GetApplicationState()->defaultColourProfileForNewMedia = name.toStdString();
    QString title = tr("Default Preset");
    QString text =
        tr("The preset '%1' is now the default for new media").arg(shownPresetName(name));
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
    // Clicking a checkable entry toggles that entry alone; the rebuild moves the tick so that just
    // the new default has it.
    BuildColourPresetDropDownMenu();
    updateUI();
}

// Drops.

void ColourGlueDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag is accepted at this point; what it contains is examined in dropEvent.
    event->accept();
}

void ColourGlueDialog::dropEvent(QDropEvent* event) {
    if (!GetApplicationController()->CheckUserCanControl(false) || !event->mimeData() ||
        !event->mimeData()->hasUrls()) {
        return;
    }
    // The first usable file wins and the rest are ignored: of notes.txt, grade.cube and show.ocio,
    // dropped in this order, just grade.cube is loaded. Folders and addresses that are not local
    // files are passed over.
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile()) {
            continue;
        }
        // Lowered because both tests below are case-sensitive, so "SHOW.OCIO" is accepted too.
        const QString suffix = info.suffix().toLower();
        if ("ocio" == suffix) {
            useConfigFile(path);
        } else if (isLutSuffix(suffix)) {
            useLutFile(path);
        } else {
            continue;
        }
        event->acceptProposedAction();
        return;
    }
}
