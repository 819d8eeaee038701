/*
 * Edits the aspect mask of one playlist item through a form that keeps no copy of the mask. Each
 * user action takes the playlist lock, finds the item with `editedMovie`, changes its `MovieMask`
 * and, in most cases, passes it to `sendAndSpread` for the session and the other items. `updateUI`
 * then carries the mask's state back into the controls with their signals blocked, since the slots
 * would otherwise treat the refresh as user input. The custom mask names are shared by the whole
 * process and are reached from elsewhere through the application hooks.
 */
#include "app/viewing/maskingdialog.h"

#include "app/core/applicationhooks.h"
#include "app/core/platform.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_maskingdialog.h"

#include <QCloseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

const char* const NoMask = "No Mask";

//! The item whose mask the dialog edits: the current item, or on a sequence the member shown
//! at the current frame; null without a current item. Called under the playlist lock.
Movie* editedMovie() {
    // On a sequence the result depends on the current frame, so two calls can return different
    // items once the play head moves. Callers look the item up again for each action and use the
    // pointer only while they hold the lock.
    MediaController* media = GetMediaController();
    if (MovieIndex_Invalid == media->currentMovieId) {
        return nullptr;
    }
    Movie* movie = GetPlaylistController()->GetMovie(media->currentMovieId);
    if (movie->IsSequence()) {
        movie = media->SequenceFrameToSourceMovie(media->GetCurrentFrame());
    }
    return movie;
}

//! Sends the mask to the sync session, then copies it to every item when it applies to all.
void sendAndSpread(Movie* movie) {
    // Callers finish all their changes to the mask first: the session and the other items get the
    // state it has at this moment, including its apply-to-all flag.
    MovieMask& mask = movie->GetMovieMask();
    mask.SendToServer(movie->id);
    if (mask.GetApplyToAllMovies()) {
        mask.ApplyMaskToAllMoves(movie->id);
    }
}

} // namespace

namespace {

// The list is built on first use and lives until the process ends, so the hook's pointer and each
// dialog's reference to it outlast any single dialog.
std::vector<std::string>& storedCustomMasks() {
    static std::vector<std::string> names;
    return names;
}

} // namespace

void MaskingDialog::InstallCustomMasksHook() {
    GetApplicationHooks().customMasks = [] { return &storedCustomMasks(); };
}

// `customMaskNames` is bound to the shared list, not copied from it, so a ratio typed in this
// dialog is still offered by the next one.
MaskingDialog::MaskingDialog(QWidget* parent)
    : QDialog(parent)
    , customMaskNames(storedCustomMasks())
    , ui(new Ui_MaskingDialog) {
    // The slider style first: set after the form, it restyled every widget of it.
    setStyleSheet(MainWindow::GetThemeStyleSheet());
    // A form generated by Qt's uic also connects the `on_<control>_<signal>` slots by name here.
    // From this point a control changed without a blocker runs its slot and edits the item's mask.
    ui->setupUi(this);
    setObjectName("MaskingDialog");
    connect(this, &MaskingDialog::updateUINow, this, &MaskingDialog::updateUI);
    builtInMaskNames = {NoMask, "16:9", "4:3",  "1.33", "1.66",
                        "1.78", "1.85", "2.35", "2.39", "2.40"};
    for (QCheckBox* box : {ui->checkBox_EnableMask, ui->applyToAllCheckBox}) {
        box->setStyleSheet("QCheckBox:disabled { color: gray }");
    }
    ApplicationHooks& hooks = GetApplicationHooks();
    InstallCustomMasksHook();
    // The hook captures this dialog, so the destructor has to clear it; a later call would
    // otherwise reach a deleted object.
    hooks.updateMaskCombo = [this] { updateMaskCombo(); };
    // The combo box is filled before `updateUI` runs, because `updateUI` looks the item's mask
    // name up among its entries.
    updateMaskCombo();
    setFixedSize(size());
    updateUI();
}

MaskingDialog::~MaskingDialog() {
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.customMasks = nullptr;
    hooks.updateMaskCombo = nullptr;
    delete ui;
}

// The comparison is exact, and stored names have no spaces because `SetUpMask` strips them. A text
// such as "2 : 1" therefore has to be stripped before it can match "2:1".
bool MaskingDialog::IsCustomMask(const QString& text) const {
    const std::string name = text.toStdString();
    return std::find(customMaskNames.begin(), customMaskNames.end(), name) != customMaskNames.end();
}

bool MaskingDialog::HaveMask(const QString& text) const {
    const std::string name = text.toStdString();
    return IsCustomMask(text) || std::find(builtInMaskNames.begin(), builtInMaskNames.end(),
                                           name) != builtInMaskNames.end();
}

// "16:9" gives 16 and 9, and "1.85" gives 1.85 and 1. Keeping empty parts means a text with a
// colon always splits into at least two, so ":9" reads as 0 and 9 and is refused. Text that is no
// number also reads as 0. `width` and `height` are overwritten even when the result is false.
bool MaskingDialog::ParseMaskText(const QString& text, float& width, float& height) {
    if (text.contains(':')) {
        const QStringList parts = text.split(':', Qt::KeepEmptyParts);
        width = parts[0].toFloat();
        height = parts[1].toFloat();
    } else {
        width = text.toFloat();
        height = 1.0F;
    }
    // "nan", "inf" and negative parts read as numbers but give no mask.
    return std::isfinite(width) && std::isfinite(height) && width > 0.0F && height > 0.0F;
}

void MaskingDialog::SetUpMask(QString& text) {
    // The caller's string is changed too, and `on_maskComboBox_currentIndexChanged` relies on that
    // for its custom-mask check. "No Mask" becomes "NoMask", which gives no ratio and so takes the
    // branch that switches the mask off.
    text.remove(' ');
    // Looked up before anything is stored, so that a ratio already in either list is not added to
    // the custom names a second time.
    const bool known = HaveMask(text);
    {
        PlaylistLock lock;
        Movie* movie = editedMovie();
        if (!movie) {
            return;
        }
        MovieMask& mask = movie->GetMovieMask();
        float width = 0.0F;
        float height = 0.0F;
        if (ParseMaskText(text, width, height)) {
            mask.Enable(true);
            mask.SetRatio(width, height);
            mask.AlignCenter();
            mask.FitBest();
            std::string name = text.toStdString();
            mask.SetMaskString(name);
            if (!known) {
                customMaskNames.push_back(name);
            }
        } else {
            mask.Enable(false);
        }
        // Reached on both branches, so switching the mask off is sent and spread just as a new
        // ratio is.
        sendAndSpread(movie);
    }
    updateUI();
}

void MaskingDialog::updateUI() {
    // This silences the dialog's own signals, such as `updateUINow`, but not those of its child
    // controls, which is why each control below has a blocker of its own.
    blockSignals(true);
    {
        PlaylistLock lock;
        // The button starts disabled, so it stays that way when there is no item; only a custom
        // mask name enables it further down.
        ui->removeMaskButton->setEnabled(false);
        Movie* movie = editedMovie();
        if (!movie) {
            const QSignalBlocker blocker(ui->opacitySlider);
            ui->opacitySlider->setValue(100);
            ui->opacityLabel->setText("100%");
        } else {
            MovieMask& mask = movie->GetMovieMask();
            const float alpha = mask.GetAlpha();
            {
                const QSignalBlocker blocker(ui->opacitySlider);
                ui->opacitySlider->setValue(static_cast<int>(std::lround(alpha * 100.0F)));
            }
            // Six significant digits hide the float's rounding error: an alpha of 0.6 becomes
            // about 60.0000024 as a double and is shown as "60%".
            ui->opacityLabel->setText(
                QString("%1%").arg(static_cast<double>(alpha) * 100.0, 0, 'g', 6));
            const QString name = QString::fromStdString(mask.GetMaskString());
            {
                const QSignalBlocker blocker(ui->maskComboBox);
                if (mask.IsEnabled()) {
                    // A mask name missing from the list, for instance one set outside this dialog,
                    // is shown as edit text instead, without adding an entry.
                    const int index =
                        ui->maskComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
                    if (index >= 0) {
                        ui->maskComboBox->setCurrentIndex(index);
                    } else {
                        ui->maskComboBox->setEditText(name);
                    }
                } else {
                    ui->maskComboBox->setEditText(NoMask);
                }
            }
            ui->removeMaskButton->setEnabled(IsCustomMask(name));
            const QSignalBlocker enableBlocker(ui->checkBox_EnableMask);
            ui->checkBox_EnableMask->setChecked(mask.IsEnabled());
            const QSignalBlocker allBlocker(ui->applyToAllCheckBox);
            ui->applyToAllCheckBox->setChecked(mask.GetApplyToAllMovies());
        }
        // Judged by the text now in the combo box, so this has to come after the combo box has
        // been updated.
        EnableControls(ui->maskComboBox->currentText() != NoMask);
    }
    blockSignals(false);
}

void MaskingDialog::updateMaskCombo() {
    QComboBox* combo = ui->maskComboBox;
    // Clearing and refilling would otherwise emit index changes, and the slot for those would
    // apply whichever mask was passing by to the current item.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const std::string& name : builtInMaskNames) {
        combo->addItem(QString::fromStdString(name));
    }
    for (const std::string& name : customMaskNames) {
        combo->addItem(QString::fromStdString(name));
    }
    combo->setCurrentIndex(0);
    PlaylistLock lock;
    if (Movie* movie = editedMovie()) {
        const QString name = QString::fromStdString(movie->GetMovieMask().GetMaskString());
        const int index = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            combo->setCurrentIndex(index);
        } else {
            combo->setEditText(name);
        }
    } else {
        combo->setCurrentIndex(0);
    }
}

void MaskingDialog::on_maskComboBox_currentIndexChanged(int index) {
    QString text = ui->maskComboBox->itemText(index);
    SetUpMask(text);
    // Index 0 is "No Mask", the first built-in name, so only a later entry enables the opacity and
    // position controls. This runs after `SetUpMask`, whose refresh has set the same controls from
    // the combo's text.
    EnableControls(index > 0);
    ui->removeMaskButton->setEnabled(IsCustomMask(text));
}

// The opacity and position controls need both a current item and a mask; the two check boxes need
// only the item, so that a mask can be switched on from "No Mask".
void MaskingDialog::EnableControls(bool enable) {
    const bool item = GetMediaController()->HasCurrentItem();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->opacity100Button, ui->opacity60Button, ui->opacitySlider, ui->adjustButton,
             ui->alignCentreButton}) {
        control->setEnabled(item && enable);
    }
    ui->applyToAllCheckBox->setEnabled(item);
    ui->checkBox_EnableMask->setEnabled(item);
}

// With `toggle` set the current state is flipped and `on` is ignored; otherwise `on` is the new
// state.
void MaskingDialog::switchMask(bool toggle, bool on) {
    {
        PlaylistLock lock;
        Movie* movie = editedMovie();
        if (!movie) {
            return;
        }
        MovieMask& mask = movie->GetMovieMask();
        if (mask.IsIdentityMask()) {
            // A mask never set up starts as 16:9, whichever way it was switched.
            QString text("16:9");
            // `SetUpMask` takes the playlist lock again while it is held here, so the lock has to
            // allow the same thread to enter twice.
            SetUpMask(text);
        } else {
            mask.Enable(toggle ? !mask.IsEnabled() : on);
            mask.SetMovingMode(false);
            sendAndSpread(movie);
        }
    }
    emit updateUINow();
}

void MaskingDialog::enableMasking(bool on) {
    switchMask(false, on);
}

void MaskingDialog::toggleEnableMasking() {
    switchMask(true, false);
}

void MaskingDialog::on_checkBox_EnableMask_stateChanged(int state) {
    enableMasking(Qt::Checked == state);
}

void MaskingDialog::setOpacity(int value) {
    {
        PlaylistLock lock;
        Movie* movie = editedMovie();
        if (!movie) {
            return;
        }
        // The value is a percentage: 60 is stored as an alpha of 0.6. The `updateUI` call at the
        // end moves the slider with its signals blocked, so a change made by the slider does not
        // come back here.
        movie->GetMovieMask().SetAlpha(static_cast<float>(value) / 100.0F);
        sendAndSpread(movie);
    }
    updateUI();
}

void MaskingDialog::on_opacitySlider_valueChanged(int value) {
    setOpacity(value);
}

void MaskingDialog::on_opacity100Button_clicked() {
    setOpacity(100);
}

void MaskingDialog::on_opacity60Button_clicked() {
    setOpacity(60);
}

void MaskingDialog::on_alignCentreButton_clicked() {
    PlaylistLock lock;
    if (Movie* movie = editedMovie()) {
        movie->GetMovieMask().AlignCenter();
        sendAndSpread(movie);
    }
}

void MaskingDialog::on_adjustButton_clicked() {
    PlaylistLock lock;
    if (Movie* movie = editedMovie()) {
        MovieMask& mask = movie->GetMovieMask();
        mask.SetMovingMode(!mask.GetMovingMode());
        // The mask is switched on whether the adjust mode was just entered or left, so adjusting
        // always works on a mask that is enabled.
        mask.Enable(true);
        sendAndSpread(movie);
    }
}

void MaskingDialog::on_applyToAllCheckBox_stateChanged(int state) {
    PlaylistLock lock;
    if (Movie* movie = editedMovie()) {
        MovieMask& mask = movie->GetMovieMask();
        mask.SetApplyToAllMovies(Qt::Checked == state);
        // `sendAndSpread` would not do here: it copies only while the flag is set, so clearing the
        // flag would never reach the other items.
        mask.SendToServer(movie->id);
        // Also when cleared: every other item gets the mask with its flag cleared.
        mask.ApplyMaskToAllMoves(movie->id);
    }
}

void MaskingDialog::on_removeMaskButton_clicked() {
    // Read before anything changes, because `updateMaskCombo` at the end replaces the combo's
    // text.
    const std::string name = ui->maskComboBox->currentText().toStdString();
    {
        PlaylistLock lock;
        PlaylistController* playlist = GetPlaylistController();
        // Items that still use the name are reset together with its removal from the list, so none
        // of the listed items keeps a mask called by a name the dialog no longer offers.
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            MovieMask& mask = playlist->GetMovie(id)->GetMovieMask();
            if (mask.GetMaskString() == name) {
                mask.Reset();
            }
        }
        customMaskNames.erase(std::remove(customMaskNames.begin(), customMaskNames.end(), name),
                              customMaskNames.end());
    }
    updateMaskCombo();
}

void MaskingDialog::closeEvent(QCloseEvent* event) {
    {
        PlaylistLock lock;
        if (Movie* movie = editedMovie()) {
            MovieMask& mask = movie->GetMovieMask();
            // The adjust mode is worked from this dialog, so it must not stay on after the dialog
            // closes.
            mask.SetMovingMode(false);
            if (mask.GetApplyToAllMovies()) {
                mask.ApplyMaskToAllMoves(movie->id);
            }
        }
    }
    QDialog::closeEvent(event);
}
