/*
 * Builds the picker's form by hand and keeps its controls, preview strip and spectrum in step with
 * one current colour. A user's change copies the new number into the row's spin box, rebuilds the
 * colour from the spin boxes, emits it, and then redraws the preview and the spectrum. A refresh
 * runs the other way, from the stored colour into the controls, and emits nothing. The spin boxes
 * are the shared state between the two paths, so they have to be filled before anything reads
 * them. The first three rows carry either red, green, blue or hue, saturation, brightness,
 * depending on the combo box.
 */
#include "app/colour/colourpickerdialog.h"

#include "app/mainwindow/mainwindow.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourconversions.h"
#include "app/dialogs/colourfield.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Compared with the viewer's current tool to choose the icon and to decide whether a picking
// session has to be ended.
constexpr int EyeDropper = 5;

// Without a viewer the answer is 0, which differs from EyeDropper, so callers take it as "not
// picking" and never go on to endEyeDropper().
int currentTool() {
    return ViewController::instance ? ViewController::instance->GetCurrentDrawingTool() : 0;
}

//! Ends the viewer's eye dropper and lets the main window's tool icon follow.
void endEyeDropper() {
    // Pops whatever tool is current, so callers first check that it is the eye dropper; otherwise
    // another tool would be ended.
    GetViewController()->PopCurrentDrawingTool();
    if (MainWindow* window = getMainWindow()) {
        window->UpdateDrawingToolIcon();
        emit window->updateUINow();
    }
}

struct Preset {
    const char* name;
    int r;
    int g;
    int b;
};

// The order here is the order of the buttons in the row. Each name becomes the button's object
// name, by which Qt finds its click slot: "pushButton_red" belongs to on_pushButton_red_clicked. A
// renamed entry without a renamed slot gives a button that does nothing.
constexpr Preset presets[] = {
    {"pushButton_red", 255, 0, 0},      {"pushButton_orange", 255, 127, 0},
    {"pushButton_yellow", 255, 255, 0}, {"pushButton_green", 0, 255, 0},
    {"pushButton_blue", 0, 0, 255},     {"pushButton_indigo", 75, 0, 130},
    {"pushButton_violet", 148, 0, 211}, {"pushButton_white", 255, 255, 255},
    {"pushButton_black", 0, 0, 0}};

} // namespace

//! The picker's form: eight rows in a vertical layout, 284 x 488.
class Ui_ColourPickerDialog {
public:
    // The widgets are children of the dialog, which deletes them; this class only points at them.
    ColourSpectrum* widgetColourSpectrum = nullptr;
    QPushButton* presetButtons[9] = {};
    QComboBox* comboBox_SliderType = nullptr;
    QLabel* label_R = nullptr;
    QLabel* label_G = nullptr;
    QLabel* label_B = nullptr;
    QLabel* label_A = nullptr;
    QSlider* horizontalSlider_R = nullptr;
    QSlider* horizontalSlider_G = nullptr;
    QSlider* horizontalSlider_B = nullptr;
    QSlider* horizontalSlider_A = nullptr;
    QSpinBox* spinBox_R = nullptr;
    QSpinBox* spinBox_G = nullptr;
    QSpinBox* spinBox_B = nullptr;
    QSpinBox* spinBox_A = nullptr;
    QPushButton* pushButton_Picker = nullptr;
    QLabel* label_Example = nullptr;

    // Creates and names everything first and connects last. Filling the combo box and setting
    // ranges can emit change signals, and the slots would then run on a half-built form.
    void setupUi(QDialog* dialog) {
        dialog->setObjectName("ColourPickerDialog");
        dialog->resize(284, 488);
        auto* layout = new QVBoxLayout(dialog);
        widgetColourSpectrum = new ColourSpectrum(dialog);
        widgetColourSpectrum->setObjectName("widgetColourSpectrum");
        widgetColourSpectrum->setFixedSize(240, 240);
        layout->addWidget(widgetColourSpectrum, 0, Qt::AlignHCenter);
        auto* presetRow = new QHBoxLayout;
        for (int i = 0; i < 9; ++i) {
            presetButtons[i] = new QPushButton(dialog);
            presetButtons[i]->setObjectName(presets[i].name);
            presetButtons[i]->setMaximumSize(24, 24);
            presetRow->addWidget(presetButtons[i]);
        }
        layout->addLayout(presetRow);
        comboBox_SliderType = new QComboBox(dialog);
        comboBox_SliderType->setObjectName("comboBox_SliderType");
        // Placeholders that retranslateUi() fills by index: 0 is the RGB mode, 1 the HSB mode, the
        // same numbers hsbMode() tests.
        comboBox_SliderType->addItem(QString());
        comboBox_SliderType->addItem(QString());
        layout->addWidget(comboBox_SliderType);
        // The label, slider and spin box are references to the class's pointers, so each call
        // fills one row's members. The suffix also forms the object names: "R" gives
        // horizontalSlider_R and so the slot on_horizontalSlider_R_valueChanged.
        const auto row = [dialog, layout](const char* suffix, QLabel*& label, QSlider*& slider,
                                          QSpinBox*& spin) {
            auto* line = new QHBoxLayout;
            label = new QLabel(dialog);
            label->setObjectName(QString("label_%1").arg(suffix));
            slider = new QSlider(Qt::Horizontal, dialog);
            slider->setObjectName(QString("horizontalSlider_%1").arg(suffix));
            // One range serves both slider modes, since updateSliders() changes labels and values
            // but not ranges; setValue() clamps anything outside it.
            slider->setRange(0, 255);
            spin = new QSpinBox(dialog);
            spin->setObjectName(QString("spinBox_%1").arg(suffix));
            spin->setRange(0, 255);
            spin->setSingleStep(1);
            line->addWidget(label);
            line->addWidget(slider);
            line->addWidget(spin);
            layout->addLayout(line);
        };
        row("R", label_R, horizontalSlider_R, spinBox_R);
        row("G", label_G, horizontalSlider_G, spinBox_G);
        row("B", label_B, horizontalSlider_B, spinBox_B);
        row("A", label_A, horizontalSlider_A, spinBox_A);
        auto* last = new QHBoxLayout;
        pushButton_Picker = new QPushButton(dialog);
        pushButton_Picker->setObjectName("pushButton_Picker");
        pushButton_Picker->setIcon(QIcon(":/Resources/colourpicker.svg"));
        pushButton_Picker->setFlat(false);
        label_Example = new QLabel(dialog);
        label_Example->setObjectName("label_Example");
        label_Example->setFixedHeight(20);
        label_Example->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The preview pixmap is only 4 x 4 pixels; scaling stretches it over the whole strip.
        label_Example->setScaledContents(true);
        last->addWidget(pushButton_Picker);
        last->addWidget(label_Example);
        layout->addLayout(last);
        retranslateUi(dialog);
        // Matches slots to children by object name, so it must follow the creation and naming of
        // every control.
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog) {
        dialog->setWindowTitle(QCoreApplication::translate("ColourPickerDialog", "Colour Picker"));
        comboBox_SliderType->setItemText(
            0, QCoreApplication::translate("ColourPickerDialog", "RGB Sliders"));
        comboBox_SliderType->setItemText(
            1, QCoreApplication::translate("ColourPickerDialog", "HSB Sliders"));
        label_R->setText(QCoreApplication::translate("ColourPickerDialog", "R:"));
        label_G->setText(QCoreApplication::translate("ColourPickerDialog", "G:"));
        label_B->setText(QCoreApplication::translate("ColourPickerDialog", "B:"));
        label_A->setText(QCoreApplication::translate("ColourPickerDialog", "A:"));
        // Seen only until the first updatePreview(), because setting a pixmap replaces a label's
        // text.
        label_Example->setText(QCoreApplication::translate("ColourPickerDialog", "Example"));
    }
};

// previewImage wraps previewPixels without copying, with 16 bytes a line (4 pixels of 4 bytes).
// The controls are not filled from the colour here; that waits for the first refresh.
ColourPickerDialog::ColourPickerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ColourPickerDialog)
    , previewImage(previewPixels, 4, 4, 16, QImage::Format_RGBA8888) {
    ui->setupUi(this);
    // Lets owners and the combo box ask for a full refresh by emitting a signal.
    connect(this, &ColourPickerDialog::updateUINow, this, &ColourPickerDialog::updateUI);
    setFixedSize(284, 488);
    for (int i = 0; i < 9; ++i) {
        setColourButton(ui->presetButtons[i], QColor(presets[i].r, presets[i].g, presets[i].b));
    }
    hideAlphaControls = false;
    // Adds to the existing flags instead of replacing them. Changing flags hides a visible widget,
    // so it is done before the dialog is first shown.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

ColourPickerDialog::~ColourPickerDialog() {
    // Frees only the set of pointers; the base class destructor deletes the widgets afterwards.
    delete ui;
}

void ColourPickerDialog::setColourButton(QPushButton* button, const QColor& colour) {
    QImage swatch(20, 20, QImage::Format_RGB888);
    swatch.fill(colour);
    button->setIcon(QIcon(QPixmap::fromImage(swatch)));
}

// Decides what the R, G and B controls mean: from index 1 on they hold hue, saturation and
// brightness. An empty selection (-1) counts as RGB.
bool ColourPickerDialog::hsbMode() const {
    return ui->comboBox_SliderType->currentIndex() >= 1;
}

// The sliders come first because updateColourWidget() reads the spin boxes, not the stored colour.
void ColourPickerDialog::updateUI() {
    updateSliders();
    updatePreview();
    updateColourWidget();
    updateColourPickerButtonIcon();
}

void ColourPickerDialog::UpdateSliderControl(QSlider* slider, int value, bool refresh) {
    // Keeps a value set by code from coming back as a user's change. Without it, the red preset
    // clicked on blue would first emit 255, 0, 255, as the red row would report before the blue
    // one was cleared.
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
    if (refresh) {
        slider->update();
    }
}

void ColourPickerDialog::UpdateSpinControl(QSpinBox* spin, int value, bool refresh) {
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
    if (refresh) {
        spin->update();
    }
}

void ColourPickerDialog::updateSliders() {
    const bool hsb = hsbMode();
    // The HSB mode has no alpha: its colours are always built opaque, so the row would have no
    // effect there.
    const bool alphaShown = !hideAlphaControls && !hsb;
    ui->label_A->setVisible(alphaShown);
    ui->horizontalSlider_A->setVisible(alphaShown);
    ui->spinBox_A->setVisible(alphaShown);
    int values[4] = {currentColour.red(), currentColour.green(), currentColour.blue(),
                     currentColour.alpha()};
    if (hsb) {
        // The results overwrite red, green and blue in place, so the loop below serves both modes.
        ColourConversions::ConvertRgbToHsb(values[0], values[1], values[2], values[0], values[1],
                                           values[2]);
        ui->label_R->setText(tr("H:"));
        ui->label_G->setText(tr("S:"));
        ui->label_B->setText(tr("B:"));
    } else {
        ui->label_R->setText(tr("R:"));
        ui->label_G->setText(tr("G:"));
        ui->label_B->setText(tr("B:"));
        ui->label_A->setText(tr("A:"));
    }
    QSpinBox* spins[4] = {ui->spinBox_R, ui->spinBox_G, ui->spinBox_B, ui->spinBox_A};
    QSlider* sliders[4] = {ui->horizontalSlider_R, ui->horizontalSlider_G, ui->horizontalSlider_B,
                           ui->horizontalSlider_A};
    // In HSB mode the hidden alpha row is left out and keeps its last number.
    const int rows = hsb ? 3 : 4;
    for (int i = 0; i < rows; ++i) {
        UpdateSpinControl(spins[i], values[i], false);
        UpdateSliderControl(sliders[i], values[i], false);
    }
}

void ColourPickerDialog::updatePreview() {
    const unsigned char pixel[4] = {static_cast<unsigned char>(currentColour.red()),
                                    static_cast<unsigned char>(currentColour.green()),
                                    static_cast<unsigned char>(currentColour.blue()),
                                    static_cast<unsigned char>(currentColour.alpha())};
    // Fills all 64 bytes with the one colour; pixel 5, for example, takes bytes 20 to 23. The
    // order red, green, blue, alpha is that of Format_RGBA8888.
    for (int i = 0; i < 16; ++i) {
        std::copy(pixel, pixel + 4, previewPixels + 4 * i);
    }
    previewImage = QImage(previewPixels, 4, 4, 16, QImage::Format_RGBA8888);
    ui->label_Example->setPixmap(QPixmap::fromImage(previewImage));
}

// In HSB mode the numbers are passed on as they stand in the spin boxes. Taking them from the
// stored RGB colour would lose the hue of every grey.
void ColourPickerDialog::updateColourWidget() {
    int h = ui->spinBox_R->value();
    int s = ui->spinBox_G->value();
    int v = ui->spinBox_B->value();
    if (!hsbMode()) {
        ColourConversions::ConvertRgbToHsb(h, s, v, h, s, v);
    }
    ui->widgetColourSpectrum->updateColour(h, s, v);
}

// Reads the spin boxes, never the sliders, so a moved slider must have been copied across first.
// The signal goes out even when the colour is the same as before.
void ColourPickerDialog::updateDrawingColour() {
    if (hsbMode()) {
        int r = 0;
        int g = 0;
        int b = 0;
        ColourConversions::ConvertHsbToRgb(ui->spinBox_R->value(), ui->spinBox_G->value(),
                                           ui->spinBox_B->value(), r, g, b);
        currentColour = QColor(r, g, b, 255);
    } else {
        currentColour = QColor(ui->spinBox_R->value(), ui->spinBox_G->value(),
                               ui->spinBox_B->value(), ui->spinBox_A->value());
    }
    // Choosing a colour here ends picking in the viewer, and does so before the signal, so its
    // receivers already find the previous tool restored.
    if (EyeDropper == currentTool()) {
        endEyeDropper();
        updateColourPickerButtonIcon();
    }
    emit currentColorChanged(currentColour);
}

// The control that sent the change is passed as null and only its partner is set. updateSliders()
// is deliberately not called: in HSB mode, brightness 0 gives black, and refilling the rows from
// black would wipe out the chosen hue and saturation.
void ColourPickerDialog::rowChanged(QSlider* slider, QSpinBox* spin, int value) {
    if (slider) {
        UpdateSliderControl(slider, value, false);
    }
    if (spin) {
        UpdateSpinControl(spin, value, false);
    }
    updateDrawingColour();
    updatePreview();
    updateColourWidget();
}

// Dragging to 200 puts 200 silently into the spin box, from which the colour is then read, so one
// movement emits one colour.
void ColourPickerDialog::on_horizontalSlider_R_valueChanged(int value) {
    rowChanged(nullptr, ui->spinBox_R, value);
}

void ColourPickerDialog::on_horizontalSlider_G_valueChanged(int value) {
    rowChanged(nullptr, ui->spinBox_G, value);
}

void ColourPickerDialog::on_horizontalSlider_B_valueChanged(int value) {
    rowChanged(nullptr, ui->spinBox_B, value);
}

void ColourPickerDialog::on_horizontalSlider_A_valueChanged(int value) {
    rowChanged(nullptr, ui->spinBox_A, value);
}

// The mirror case: the spin box already holds the number, and only the slider has to follow.
void ColourPickerDialog::on_spinBox_R_valueChanged(int value) {
    rowChanged(ui->horizontalSlider_R, nullptr, value);
}

void ColourPickerDialog::on_spinBox_G_valueChanged(int value) {
    rowChanged(ui->horizontalSlider_G, nullptr, value);
}

void ColourPickerDialog::on_spinBox_B_valueChanged(int value) {
    rowChanged(ui->horizontalSlider_B, nullptr, value);
}

void ColourPickerDialog::on_spinBox_A_valueChanged(int value) {
    rowChanged(ui->horizontalSlider_A, nullptr, value);
}

void ColourPickerDialog::on_comboBox_SliderType_currentIndexChanged(int index) {
    if (index >= 1) {
        // The stored colour turns opaque here without being emitted; owners hear of it with the
        // next colour the user chooses.
        currentColour.setAlpha(255);
    }
    // The rows' numbers mean something else in the new mode, so all are refilled from the stored
    // colour.
    emit updateUINow();
}

// Alpha is not part of a preset: it comes from spinBox_A, so with 128 there the red button gives
// 255, 0, 0, 128.
void ColourPickerDialog::on_pushColourButton(int r, int g, int b) {
    {
        // The numbers are RGB, so the mode must be RGB before the colour is read; otherwise 255,
        // 127, 0 would be taken as hue, saturation and brightness. The blocker stops the mode
        // change from refreshing the form with the previous colour.
        const QSignalBlocker blocker(ui->comboBox_SliderType);
        ui->comboBox_SliderType->setCurrentIndex(0);
    }
    UpdateSliderControl(ui->horizontalSlider_R, r, false);
    UpdateSliderControl(ui->horizontalSlider_G, g, false);
    UpdateSliderControl(ui->horizontalSlider_B, b, false);
    UpdateSpinControl(ui->spinBox_R, r, false);
    UpdateSpinControl(ui->spinBox_G, g, false);
    UpdateSpinControl(ui->spinBox_B, b, false);
    updateDrawingColour();
    updatePreview();
    updateColourWidget();
}

// The numbers in these nine slots repeat those of the presets table, which only paints the
// buttons; change both together.
void ColourPickerDialog::on_pushButton_red_clicked() {
    on_pushColourButton(255, 0, 0);
}

void ColourPickerDialog::on_pushButton_orange_clicked() {
    on_pushColourButton(255, 127, 0);
}

void ColourPickerDialog::on_pushButton_yellow_clicked() {
    on_pushColourButton(255, 255, 0);
}

void ColourPickerDialog::on_pushButton_green_clicked() {
    on_pushColourButton(0, 255, 0);
}

void ColourPickerDialog::on_pushButton_blue_clicked() {
    on_pushColourButton(0, 0, 255);
}

void ColourPickerDialog::on_pushButton_indigo_clicked() {
    on_pushColourButton(75, 0, 130);
}

void ColourPickerDialog::on_pushButton_violet_clicked() {
    on_pushColourButton(148, 0, 211);
}

void ColourPickerDialog::on_pushButton_white_clicked() {
    on_pushColourButton(255, 255, 255);
}

void ColourPickerDialog::on_pushButton_black_clicked() {
    on_pushColourButton(0, 0, 0);
}

// The sliders must be filled before updateDrawingColour(), which rebuilds the colour from the spin
// boxes and would otherwise bring back the old one. In HSB mode the emitted colour has therefore
// been converted to HSB and back, and is opaque.
void ColourPickerDialog::updateColourFromWidget(QColor& colour) {
    currentColour = colour;
    updatePreview();
    updateSliders();
    updateDrawingColour();
}

// A second click ends picking. Without a main window a click starts nothing, and the icon stays
// plain because it is read from the tool in effect.
void ColourPickerDialog::on_pushButton_Picker_clicked() {
    if (EyeDropper == currentTool()) {
        endEyeDropper();
    } else if (MainWindow* window = getMainWindow()) {
        window->ColourPickerToolTriggered();
    }
    updateColourPickerButtonIcon();
}

void ColourPickerDialog::updateColourPickerButtonIcon() {
    ui->pushButton_Picker->setIcon(QIcon(EyeDropper == currentTool()
                                             ? ":/Resources/colourpickerselected.svg"
                                             : ":/Resources/colourpicker.svg"));
}
