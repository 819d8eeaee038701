/*
 * Edits the colour record of the graded item and keeps the controls, the viewer, the sync session
 * and the other playlist items in step with it. A slot writes its field under the playlist lock,
 * frees the lock, then takes the steps the field needs: redraw, widget refresh, sending the
 * record, copying it over the other items. The refresh methods go the other way, from record to
 * widgets, with signals blocked so that nothing is written back. Slots are bound by object name
 * while the constructor runs setupUi.
 */
#include "app/colour/colourgluedialog.h"

#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/dialogs/clickableslider.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/viewer/viewerlinks.h"
#include "app/colour/colourgluedialogform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

namespace {

// Lies outside the channel codes 1 to 5 and the 0 for no channel, so outputChannelChanged can tell
// the invert box from the others.
constexpr int Invert = -1;

//! The item graded: the current one, or the sequence member under the play head. The caller
//! holds the playlist's lock and has made sure an item is current.
Movie* gradedItem() {
    MediaController* media = GetMediaController();
    Movie* movie = GetPlaylistController()->GetMovie(media->currentMovieId);
    // A sequence is not graded itself: the frame under the play head picks the member, so the
    // graded record can change from one frame to the next.
    if (movie->IsSequence()) {
        return media->SequenceFrameToSourceMovie(media->GetCurrentFrame());
    }
    return movie;
}

void updateChannelMenus() {
    if (MainWindow* window = getMainWindow()) {
        window->UpdateColourChannelMenus();
    }
}

} // namespace

ColourGlueDialog::ColourGlueDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ColourGlueDialog) {
    // The slider style first: set after the form, it restyled every widget of it.
    setStyleSheet(MainWindow::GetThemeStyleSheet());
    ui->setupUi(this);
    // Has to follow setupUi, which sizes the form 800 by 887 and pins its width to 800. height()
    // is then 887, and the fixed size of 350 by 787 replaces both width limits.
    setFixedSize(350, height() - 100);
    const std::pair<QLabel*, const char*> icons[] = {
        {ui->labelOutputGreyScale, ":/Resources/colour_greyscale.svg"},
        {ui->labelOutputRed, ":/Resources/colour_red.svg"},
        {ui->labelOutputGreen, ":/Resources/colour_green.svg"},
        {ui->labelOutputBlue, ":/Resources/colour_blue.svg"},
        {ui->labelOutputInvert, ":/Resources/colour_invert.svg"},
        {ui->label_allAddIcon, ":/Resources/colour_white.svg"},
        {ui->label_redAddIcon, ":/Resources/colour_red.svg"},
        {ui->label_greenAddIcon, ":/Resources/colour_green.svg"},
        {ui->label_blueAddIcon, ":/Resources/colour_blue.svg"},
        {ui->label_allMultIcon, ":/Resources/colour_white_brightness.svg"},
        {ui->label_redBrightIcon, ":/Resources/colour_red_brightness.svg"},
        {ui->label_greenBrightIcon, ":/Resources/colour_green_brightness.svg"},
        {ui->label_blueBrightIcon, ":/Resources/colour_blue_brightness.svg"},
        {ui->label_saturationIcon, ":/Resources/colour_saturation.svg"},
        {ui->label_contrastIcon, ":/Resources/colour_contrast.svg"},
        {ui->label_tintIcon, ":/Resources/colour_tint.svg"},
        {ui->label_gammaIcon, ":/Resources/colour_gamma.svg"},
    };
    for (const auto& [label, path] : icons) {
        label->setPixmap(QPixmap(MainWindow::GetGraphicForMode(path)));
    }
    ui->labelOutputAlpha->setPixmap(QPixmap(":/Resources/colour_alpha.png"));
    // The position of an entry is the value stored in colourRange, so 1 means Full Range.
    // Reordering the entries would change the meaning of stored records.
    ui->comboBox_colorRange->addItems({tr("From File"), tr("Full Range"), tr("Video Range")});
    ui->comboBox_lutOrder->addItems({tr("After OCIO"), tr("Before OCIO")});
    ui->checkBox_ApplyColourSettings->setStyleSheet("QCheckBox:disabled { color: gray }");
    ui->checkBox_ApplyColourSettingsToAllMedia->setStyleSheet("QCheckBox:disabled { color: gray }");
    presetsMenu = nullptr;
    deletePresetMenu = nullptr;
    defaultPresetMenu = nullptr;
    buildConfigurationMenu();
    messageBoxTextWidth = -1;
    // Emitted from another thread, the signal is queued by Qt's automatic connection, so updateUI
    // still runs in the dialog's own thread.
    connect(this, &ColourGlueDialog::updateUINow, this, &ColourGlueDialog::updateUI);
    ui->groupBox_ColourSettings->hide();
    setAcceptDrops(true);
}

// The button lets go of the menu before the menu is freed. Deleting ui frees only the struct of
// pointers; the widgets are children of the dialog and go with its base class.
ColourGlueDialog::~ColourGlueDialog() {
    if (presetsMenu) {
        ui->pushButton_profileOptions->setMenu(nullptr);
        freeMenu(presetsMenu);
        presetsMenu = nullptr;
    }
    delete ui;
}

// The lock taken here ends with the return, so the pointer is only good while the caller holds a
// PlaylistLock of its own. The placeholder is one static record shared by calls without an item; a
// write to it would stay there, which is why the slots test HasCurrentItem first.
ColourSettings* ColourGlueDialog::GetCurrentColourSettings() {
    if (!GetMediaController()->HasCurrentItem()) {
        static ColourSettings placeholder;
        return &placeholder;
    }
    PlaylistLock lock;
    return &gradedItem()->colour;
}

// Holds the lock around a call that takes it again, so the code relies on PlaylistLock being
// re-entrant within a thread. The outer one covers the reading of the flag.
bool ColourGlueDialog::appliesToAll() {
    PlaylistLock lock;
    return GetCurrentColourSettings()->applyColourGradingChangesToAllMovies;
}

// Sliders.

float ColourGlueDialog::CgExp(float x) {
    // Turns a slider field into a gain. Below 0 it is a straight line, -1 giving 0 and -0.25
    // giving 0.75; from 0 up it is exponential, 0.5 giving about 1.65 and 1 about 2.72. Both parts
    // meet at a gain of 1 when x is 0.
    return x < 0.0F ? x + 1.0F : std::exp(x);
}

// Expects a value already multiplied by 100 and shows no decimals, so 164.87 becomes 165%. Only %1
// is replaced; the last percent sign is text.
void ColourGlueDialog::setLabelValuePercentage(QLabel* label, float value) {
    label->setText(QString("%1%").arg(static_cast<double>(value), 0, 'f', 0));
}

void ColourGlueDialog::setLabelValue(QLabel* label, float value) {
    label->setText(QString("%1").arg(static_cast<double>(value), 0, 'f', 2));
}

// The one path for the twelve sliders, with the member pointer choosing the field: position 20
// stores 0.2, position -100 stores -1. The inner scope frees the lock before the redraw and the
// sending.
void ColourGlueDialog::sliderChanged(float ColourSettings::*field, int value) {
    if (!GetMediaController()->HasCurrentItem()) {
        return;
    }
    {
        PlaylistLock lock;
        GetCurrentColourSettings()->*field = static_cast<float>(value) / 100.0F;
    }
    gradingChanged();
}

// Zero is neutral for each field passed in: offsets and tint then read 0%, gains 100% and gamma
// 1.00. One lock and one gradingChanged cover all the fields, so a reset of four sliders redraws
// once.
void ColourGlueDialog::resetFields(std::initializer_list<float ColourSettings::*> fields) {
    if (!GetMediaController()->HasCurrentItem()) {
        return;
    }
    {
        PlaylistLock lock;
        ColourSettings* colour = GetCurrentColourSettings();
        for (float ColourSettings::*field : fields) {
            colour->*field = 0.0F;
        }
    }
    gradingChanged();
}

// Call it with the field written and the lock freed. The copy comes last and only if the graded
// record carries the flag.
void ColourGlueDialog::gradingChanged() {
    viewerlinks::ViewUpdated(false);
    updateSliders();
    sendColourSettings();
    if (appliesToAll()) {
        setCurrentSettingsForAllFiles();
    }
}

// setupUi binds this slot and its siblings by name, on_ plus object name plus signal name, so
// renaming a slider or a slot breaks the link without a compile error.
void ColourGlueDialog::on_horizontalSlider_allAdd_valueChanged(int value) {
    sliderChanged(&ColourSettings::allChannelsAddValue, value);
}

void ColourGlueDialog::on_horizontalSlider_redAdd_valueChanged(int value) {
    sliderChanged(&ColourSettings::redAddValue, value);
}

void ColourGlueDialog::on_horizontalSlider_greenAdd_valueChanged(int value) {
    sliderChanged(&ColourSettings::greenAddValue, value);
}

void ColourGlueDialog::on_horizontalSlider_blueAdd_valueChanged(int value) {
    sliderChanged(&ColourSettings::blueAddValue, value);
}

void ColourGlueDialog::on_horizontalSlider_allMult_valueChanged(int value) {
    sliderChanged(&ColourSettings::brightness, value);
}

void ColourGlueDialog::on_horizontalSlider_redMult_valueChanged(int value) {
    sliderChanged(&ColourSettings::redMultValue, value);
}

void ColourGlueDialog::on_horizontalSlider_greenMult_valueChanged(int value) {
    sliderChanged(&ColourSettings::greenMultValue, value);
}

void ColourGlueDialog::on_horizontalSlider_blueMult_valueChanged(int value) {
    sliderChanged(&ColourSettings::blueMultValue, value);
}

void ColourGlueDialog::on_horizontalSlider_saturation_valueChanged(int value) {
    sliderChanged(&ColourSettings::saturation, value);
}

void ColourGlueDialog::on_horizontalSlider_contrast_valueChanged(int value) {
    sliderChanged(&ColourSettings::contrast, value);
}

void ColourGlueDialog::on_horizontalSlider_tint_valueChanged(int value) {
    sliderChanged(&ColourSettings::tint, value);
}

void ColourGlueDialog::on_horizontalSlider_gamma_valueChanged(int value) {
    sliderChanged(&ColourSettings::gamma, value);
}

void ColourGlueDialog::on_pushButtonResetAdd_clicked() {
    resetFields({&ColourSettings::allChannelsAddValue, &ColourSettings::redAddValue,
                 &ColourSettings::greenAddValue, &ColourSettings::blueAddValue});
}

void ColourGlueDialog::on_pushButtonResetBright_clicked() {
    resetFields({&ColourSettings::brightness, &ColourSettings::redMultValue,
                 &ColourSettings::greenMultValue, &ColourSettings::blueMultValue});
}

void ColourGlueDialog::on_pushButtonResetMisc_clicked() {
    resetFields({&ColourSettings::saturation, &ColourSettings::tint, &ColourSettings::gamma,
                 &ColourSettings::contrast});
}

void ColourGlueDialog::updateSliders() {
    const std::pair<ClickableSlider*, float ColourSettings::*> sliders[] = {
        {ui->horizontalSlider_allAdd, &ColourSettings::allChannelsAddValue},
        {ui->horizontalSlider_redAdd, &ColourSettings::redAddValue},
        {ui->horizontalSlider_greenAdd, &ColourSettings::greenAddValue},
        {ui->horizontalSlider_blueAdd, &ColourSettings::blueAddValue},
        {ui->horizontalSlider_allMult, &ColourSettings::brightness},
        {ui->horizontalSlider_redMult, &ColourSettings::redMultValue},
        {ui->horizontalSlider_greenMult, &ColourSettings::greenMultValue},
        {ui->horizontalSlider_blueMult, &ColourSettings::blueMultValue},
        {ui->horizontalSlider_saturation, &ColourSettings::saturation},
        {ui->horizontalSlider_contrast, &ColourSettings::contrast},
        {ui->horizontalSlider_tint, &ColourSettings::tint},
        {ui->horizontalSlider_gamma, &ColourSettings::gamma},
    };
    QPushButton* resets[] = {ui->pushButtonResetAdd, ui->pushButtonResetBright,
                             ui->pushButtonResetMisc};
    // setValue emits valueChanged when the position changes, which would run sliderChanged, write
    // the record back and send it. The signals stay blocked until the last loop.
    for (const auto& slider : sliders) {
        slider.first->blockSignals(true);
    }
    if (GetMediaController()->HasCurrentItem()) {
        ColourSettings colour;
        {
            PlaylistLock lock;
            colour = *GetCurrentColourSettings();
        }
        for (const auto& [slider, field] : sliders) {
            // Undoes the division by 100 in sliderChanged, 0.2 giving 20. The float product can
            // fall just short of a whole number, and a plain cast would then lose a step. A field
            // beyond the slider's range is clamped in the slider only: an offset of 0.5 leaves it
            // at 20 while the label reads 50%.
            slider->setValue(static_cast<int>(std::lround(colour.*field * 100.0F)));
            slider->setEnabled(colour.apply);
        }
        for (QPushButton* reset : resets) {
            reset->setEnabled(colour.apply);
        }
        setLabelValuePercentage(ui->label_allAdd, 100.0F * colour.allChannelsAddValue);
        setLabelValuePercentage(ui->label_redAdd, 100.0F * colour.redAddValue);
        setLabelValuePercentage(ui->label_greenAdd, 100.0F * colour.greenAddValue);
        setLabelValuePercentage(ui->label_blueAdd, 100.0F * colour.blueAddValue);
        setLabelValuePercentage(ui->label_tint, 100.0F * colour.tint);
        // Gains pass through CgExp first, so the text is the resulting factor and not the slider
        // position: a brightness of 0.5 reads 165%, -0.25 reads 75%.
        setLabelValuePercentage(ui->label_allMult, 100.0F * CgExp(colour.brightness));
        setLabelValuePercentage(ui->label_redBright, 100.0F * CgExp(colour.redMultValue));
        setLabelValuePercentage(ui->label_greenBright, 100.0F * CgExp(colour.greenMultValue));
        setLabelValuePercentage(ui->label_blueBright, 100.0F * CgExp(colour.blueMultValue));
        setLabelValuePercentage(ui->label_saturation, 100.0F * CgExp(colour.saturation));
        setLabelValuePercentage(ui->label_contrast, 100.0F * CgExp(colour.contrast));
        setLabelValue(ui->label_gamma, CgExp(colour.gamma));
    } else {
        for (const auto& slider : sliders) {
            slider.first->setValue(0);
            slider.first->setEnabled(false);
        }
        for (QLabel* label : {ui->label_allAdd, ui->label_redAdd, ui->label_greenAdd,
                              ui->label_blueAdd, ui->label_tint}) {
            label->setText("0%");
        }
        for (QLabel* label : {ui->label_allMult, ui->label_redBright, ui->label_greenBright,
                              ui->label_blueBright, ui->label_saturation, ui->label_contrast}) {
            label->setText("100%");
        }
        ui->label_gamma->setText("1.0");
        for (QPushButton* reset : resets) {
            reset->setEnabled(false);
        }
    }
    for (const auto& slider : sliders) {
        slider.first->blockSignals(false);
    }
}

void ColourGlueDialog::showEvent(QShowEvent* event) {
    // Refreshes by name reach only dialogs that are shown: what changed while it was hidden
    // (a movie loaded) is read now.
    updateUI();
    QDialog::showEvent(event);
}

// Channel view.

void ColourGlueDialog::outputChannelChanged(int channel, int state) {
    // The main window's channel actions call in directly, past Qt's signals. Testing the dialog's
    // own signalsBlocked lets a caller mute them and the check boxes alike.
    if (!GetMediaController()->HasCurrentItem() || signalsBlocked()) {
        return;
    }
    const bool checked = Qt::Checked == state;
    {
        PlaylistLock lock;
        ColourSettings* colour = GetCurrentColourSettings();
        if (Invert == channel) {
            colour->invert = checked;
        } else {
            // A single number holds the channel on view, so choosing one drops the last: with red
            // at 1, checking green stores 2. Unchecking stores 0, no single channel.
            colour->activeChannels = checked ? channel : 0;
        }
    }
    // Clears the box of the channel just replaced. With its signals live, that box would report
    // unchecked and set activeChannels back to 0.
    updateChannels();
    viewerlinks::ViewUpdated(false);
    updateChannelMenus();
    sendColourSettings();
    if (appliesToAll()) {
        setCurrentSettingsForAllFiles();
    }
}

// The codes passed by these slots, 1 red, 2 green, 3 blue, 4 alpha and 5 greyscale, must match the
// comparisons in updateChannels.
void ColourGlueDialog::on_checkBoxOuputGreyScale_stateChanged(int state) {
    outputChannelChanged(5, state);
}

void ColourGlueDialog::on_checkBoxOutputRed_stateChanged(int state) {
    outputChannelChanged(1, state);
}

void ColourGlueDialog::on_checkBoxOutputGreen_stateChanged(int state) {
    outputChannelChanged(2, state);
}

void ColourGlueDialog::on_checkBoxOutputBlue_stateChanged(int state) {
    outputChannelChanged(3, state);
}

void ColourGlueDialog::on_checkBoxOutputAlpha_stateChanged(int state) {
    outputChannelChanged(4, state);
}

void ColourGlueDialog::on_checkBoxOutputInvert_stateChanged(int state) {
    outputChannelChanged(Invert, state);
}

void ColourGlueDialog::GreyScaleChannel_triggered(int state) {
    on_checkBoxOuputGreyScale_stateChanged(state);
}

void ColourGlueDialog::RedChannel_triggered(int state) {
    on_checkBoxOutputRed_stateChanged(state);
}

void ColourGlueDialog::GreenChannel_triggered(int state) {
    on_checkBoxOutputGreen_stateChanged(state);
}

void ColourGlueDialog::BlueChannel_triggered(int state) {
    on_checkBoxOutputBlue_stateChanged(state);
}

void ColourGlueDialog::AlphaChannel_triggered(int state) {
    on_checkBoxOutputAlpha_stateChanged(state);
}

void ColourGlueDialog::InvertChannel_triggered(int state) {
    on_checkBoxOutputInvert_stateChanged(state);
}

void ColourGlueDialog::updateChannels() {
    QCheckBox* boxes[] = {ui->checkBoxOuputGreyScale, ui->checkBoxOutputRed,
                          ui->checkBoxOutputGreen,    ui->checkBoxOutputBlue,
                          ui->checkBoxOutputAlpha,    ui->checkBoxOutputInvert};
    for (QCheckBox* box : boxes) {
        box->blockSignals(true);
    }
    if (GetMediaController()->HasCurrentItem()) {
        ColourSettings colour;
        {
            PlaylistLock lock;
            colour = *GetCurrentColourSettings();
        }
        ui->checkBoxOutputRed->setChecked(1 == colour.activeChannels);
        ui->checkBoxOutputGreen->setChecked(2 == colour.activeChannels);
        ui->checkBoxOutputBlue->setChecked(3 == colour.activeChannels);
        ui->checkBoxOutputAlpha->setChecked(4 == colour.activeChannels);
        ui->checkBoxOuputGreyScale->setChecked(5 == colour.activeChannels);
        ui->checkBoxOutputInvert->setChecked(colour.invert);
        for (QCheckBox* box : boxes) {
            box->setEnabled(colour.apply);
        }
    } else {
        for (QCheckBox* box : boxes) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    }
    for (QCheckBox* box : boxes) {
        box->blockSignals(false);
    }
}

// Colour range and the apply flags.

void ColourGlueDialog::on_comboBox_colorRange_activated(int index) {
    // activated comes from a choice by the user, not from setCurrentIndex, so updateColorRange
    // does not lead back here.
    if (!GetMediaController()->HasCurrentItem() || signalsBlocked()) {
        return;
    }
    {
        PlaylistLock lock;
        GetCurrentColourSettings()->colourRange = index;
    }
    // Also kept for the application, as the range updateColorRange shows when no item is current.
    GetApplicationState()->colourRange = index;
    viewerlinks::ViewUpdated(false);
    sendColourSettings();
    if (appliesToAll()) {
        setCurrentSettingsForAllFiles();
    }
}

void ColourGlueDialog::updateColorRange() {
    int range = GetApplicationState()->colourRange;
    if (GetMediaController()->HasCurrentItem()) {
        PlaylistLock lock;
        range = GetCurrentColourSettings()->colourRange;
    }
    const QSignalBlocker blocker(ui->comboBox_colorRange);
    ui->comboBox_colorRange->setCurrentIndex(range);
}

// Both refreshes are needed because the enabled state of boxes, sliders and reset buttons follows
// apply. The grading values are left alone, so switching back on restores them.
void ColourGlueDialog::on_checkBox_ApplyColourSettings_stateChanged(int state) {
    if (!GetMediaController()->HasCurrentItem() || signalsBlocked()) {
        return;
    }
    {
        PlaylistLock lock;
        GetCurrentColourSettings()->apply = Qt::Checked == state;
    }
    updateChannels();
    updateSliders();
    viewerlinks::ViewUpdated(false);
    updateChannelMenus();
    sendColourSettings();
    if (appliesToAll()) {
        setCurrentSettingsForAllFiles();
    }
}

void ColourGlueDialog::on_checkBox_ApplyColourSettingsToAllMedia_stateChanged(int state) {
    if (!GetMediaController()->HasCurrentItem() || signalsBlocked()) {
        return;
    }
    if (Qt::Checked == state) {
        QString title = tr("Apply Colour Settings To All Movies");
        QString text = tr("This will apply the current and future colour settings to all the "
                          "movies in your playlist.\n\nThe colour settings on the other movies "
                          "will be overwritten.");
        QString yes = tr("Yes");
        QString no = tr("No");
        // Any result but 0x4000 counts as a refusal and returns before the record is touched. The
        // tick is taken back 50 ms later, once this handler has returned, with signals blocked so
        // that it does not run again. Passing this as context drops the timer if the dialog is
        // destroyed first.
        if (MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true) != 0x4000) {
            QTimer::singleShot(50, this, [this] {
                const QSignalBlocker blocker(ui->checkBox_ApplyColourSettingsToAllMedia);
                ui->checkBox_ApplyColourSettingsToAllMedia->setChecked(false);
            });
            return;
        }
    }
    {
        PlaylistLock lock;
        GetCurrentColourSettings()->applyColourGradingChangesToAllMovies = Qt::Checked == state;
    }
    sendColourSettings();
    // Runs for both states, without the appliesToAll test used elsewhere. The copy carries the
    // flag too, so clearing it here also clears it on the other items; otherwise they would go on
    // copying themselves once current.
    setCurrentSettingsForAllFiles();
}

// Sending and copying.

void ColourGlueDialog::sendColourSettings() {
    if (!GetMediaController()->HasCurrentItem()) {
        return;
    }
    Vexa* vexa = GetVexa();
    if (!vexa->inSession) {
        return;
    }
    // The id and the record are read under one lock so that they belong together, and sent after
    // it is freed. For a sequence the id is the member's.
    unsigned int id = MovieIndex_Invalid;
    ColourSettings colour;
    {
        PlaylistLock lock;
        Movie* source = gradedItem();
        id = source->id;
        colour = source->colour;
    }
    vexa->SendColourCommand(id, colour);
}

void ColourGlueDialog::setCurrentSettingsForAllFiles() {
    if (!GetMediaController()->HasCurrentItem()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    std::vector<std::pair<unsigned int, ColourSettings>> copied;
    {
        PlaylistLock lock;
        Movie* source = gradedItem();
        const int count = static_cast<int>(playlist->GetPlaylistOrder().size());
        for (int position = 0; position < count; ++position) {
            Movie* movie = playlist->GetMoviePlaylistPosition(position);
            // Sequences are left out since grading works on their members, and the source needs no
            // copy of itself. With a graded movie, a sequence and two other movies, copied ends up
            // with two entries.
            if (movie->IsSequence() || movie->id == source->id) {
                continue;
            }
            // The whole record goes across, flags and colour range included, so an item that
            // becomes current later also copies its changes to all.
            movie->colour = source->colour;
            copied.emplace_back(movie->id, movie->colour);
        }
    }
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        for (auto& [id, colour] : copied) {
            vexa->SendColourCommand(id, colour);
        }
    }
}

// Refresh.

void ColourGlueDialog::updateUI() {
    updateConfiguration(true);
    ui->groupBox_ColourRange->setTitle(tr("Colour Range"));
    ui->groupBox_ColourSettings->setTitle(tr("Colour Settings"));
    updateConfiguration(false);
    updateChannels();
    updateSliders();
    QCheckBox* toAll = ui->checkBox_ApplyColourSettingsToAllMedia;
    QCheckBox* apply = ui->checkBox_ApplyColourSettings;
    if (GetMediaController()->HasCurrentItem()) {
        ColourSettings colour;
        {
            PlaylistLock lock;
            colour = *GetCurrentColourSettings();
        }
        // Without the blockers, setChecked would run the two stateChanged slots: showing an item
        // whose flag is set could open the confirmation box and overwrite the playlist.
        const QSignalBlocker toAllBlocker(toAll);
        const QSignalBlocker applyBlocker(apply);
        toAll->setEnabled(true);
        toAll->setChecked(colour.applyColourGradingChangesToAllMovies);
        apply->setEnabled(true);
        apply->setChecked(colour.apply);
        ui->comboBox_colorRange->setEnabled(true);
    } else {
        // Without an item the two boxes keep their last tick and are only disabled, while the
        // range falls back to the application's value.
        toAll->setEnabled(false);
        apply->setEnabled(false);
        ui->comboBox_colorRange->setEnabled(false);
    }
    updateColorRange();
}
