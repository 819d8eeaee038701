/*
 * Builds the widget tree of the colour dialog in two columns, the grading controls on the left and
 * the colour management on the right, and stores a pointer to each widget in the form's members.
 * setupUi creates, names and lays out the widgets, then has retranslateUi write the texts, and
 * last binds the dialog's slots by object name. The names therefore have to match the slot names
 * in the dialog class. Widgets belong to their Qt parents, so the code here frees nothing itself.
 */
#include "app/colour/colourgluedialogform.h"

#include "app/dialogs/clickableslider.h"
#include "app/dialogs/elidedlabel.h"
#include "app/colour/colourgluelineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates a widget owned by its parent, which deletes it. The object name is not decoration:
// connectSlotsByName finds the widget by it, and a wrong name leaves its slot without a signal. T
// needs a constructor that takes just the parent.
template <typename T>
T* made(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// font() gives the label's font read-only, so a copy is made bold and set back. The text comes
// later, from retranslateUi.
QLabel* sectionTitle(QWidget* parent, const char* name) {
    QLabel* title = made<QLabel>(parent, name);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    return title;
}

//! One slider row: icon label, slider and an 80 wide centred value label.
void sliderRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& icon, const char* iconName,
               ClickableSlider*& slider, const char* sliderName, QLabel*& value,
               const char* valueName, int range) {
    // The three pointers are references to the form's members, so the widgets made here are what
    // the dialog later reaches through ui.
    icon = made<QLabel>(parent, iconName);
    slider = made<ClickableSlider>(parent, sliderName);
    slider->setOrientation(Qt::Horizontal);
    // The dialog divides the position by 100, so a range of 20 lets a field run from -0.2 to 0.2
    // and a range of 100 from -1 to 1. The middle, 0, is neutral.
    slider->setRange(-range, range);
    value = made<QLabel>(parent, valueName);
    // A fixed width keeps the slider from changing length as the text goes from 0% to 100%.
    value->setFixedWidth(80);
    value->setAlignment(Qt::AlignCenter);
    grid->addWidget(icon, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
}

} // namespace

void Ui_ColourGlueDialog::setupUi(QDialog* dialog) {
    dialog->setObjectName("ColourGlueDialog");
    dialog->resize(800, 887);
    // Equal limits pin the width to 800 here. The dialog's constructor sets its own fixed size
    // right after setupUi, taking 100 off the height given above.
    dialog->setMinimumWidth(800);
    dialog->setMaximumWidth(800);
    // Passing a widget installs the layout on it; the layouts created below without one get an
    // owner only when addLayout puts them into another.
    auto* columns = new QHBoxLayout(dialog);

    // The grading column.
    groupBox_ColourSettings = made<QGroupBox>(dialog, "groupBox_ColourSettings");
    auto* grading = new QVBoxLayout(groupBox_ColourSettings);
    label_13 = sectionTitle(groupBox_ColourSettings, "label_13");
    grading->addWidget(label_13);
    auto* outputs = new QGridLayout;
    // Each entry holds the address of a member, because the members have no widget yet when the
    // table is built; the loop stores the new widgets through these addresses.
    const struct {
        QLabel** icon;
        const char* iconName;
        QCheckBox** box;
        const char* boxName;
    } outputRows[] = {
        {&labelOutputGreyScale, "labelOutputGreyScale", &checkBoxOuputGreyScale,
         "checkBoxOuputGreyScale"},
        {&labelOutputRed, "labelOutputRed", &checkBoxOutputRed, "checkBoxOutputRed"},
        {&labelOutputGreen, "labelOutputGreen", &checkBoxOutputGreen, "checkBoxOutputGreen"},
        {&labelOutputBlue, "labelOutputBlue", &checkBoxOutputBlue, "checkBoxOutputBlue"},
        {&labelOutputAlpha, "labelOutputAlpha", &checkBoxOutputAlpha, "checkBoxOutputAlpha"},
        {&labelOutputInvert, "labelOutputInvert", &checkBoxOutputInvert, "checkBoxOutputInvert"},
    };
    // One column per entry, icon in row 0 and box in row 1, so greyscale stands in column 0 and
    // invert in column 5. The order is for the screen only: the channel codes are in the dialog's
    // slots.
    int column = 0;
    for (const auto& row : outputRows) {
        *row.icon = made<QLabel>(groupBox_ColourSettings, row.iconName);
        *row.box = made<QCheckBox>(groupBox_ColourSettings, row.boxName);
        outputs->addWidget(*row.icon, 0, column);
        outputs->addWidget(*row.box, 1, column);
        ++column;
    }
    grading->addLayout(outputs);

    QWidget* g = groupBox_ColourSettings;
    // label_miscTitle heads the offset rows and is given the text +/-, while the group headed Misc
    // uses label_addTitle.
    label_miscTitle = sectionTitle(g, "label_miscTitle");
    grading->addWidget(label_miscTitle);
    auto* add = new QGridLayout;
    sliderRow(g, add, 0, label_allAddIcon, "label_allAddIcon", horizontalSlider_allAdd,
              "horizontalSlider_allAdd", label_allAdd, "label_allAdd", 20);
    sliderRow(g, add, 1, label_redAddIcon, "label_redAddIcon", horizontalSlider_redAdd,
              "horizontalSlider_redAdd", label_redAdd, "label_redAdd", 20);
    sliderRow(g, add, 2, label_greenAddIcon, "label_greenAddIcon", horizontalSlider_greenAdd,
              "horizontalSlider_greenAdd", label_greenAdd, "label_greenAdd", 20);
    sliderRow(g, add, 3, label_blueAddIcon, "label_blueAddIcon", horizontalSlider_blueAdd,
              "horizontalSlider_blueAdd", label_blueAdd, "label_blueAdd", 20);
    grading->addLayout(add);
    pushButtonResetAdd = made<QPushButton>(g, "pushButtonResetAdd");
    // Stretch 0 with right alignment leaves the button at its own width instead of filling the
    // column.
    grading->addWidget(pushButtonResetAdd, 0, Qt::AlignRight);

    label_brightTitle = sectionTitle(g, "label_brightTitle");
    grading->addWidget(label_brightTitle);
    auto* bright = new QGridLayout;
    // These rows reach 100 either way. The labels show the result of CgExp, so the left end reads
    // 0%, the middle 100% and the right end 272%.
    sliderRow(g, bright, 0, label_allMultIcon, "label_allMultIcon", horizontalSlider_allMult,
              "horizontalSlider_allMult", label_allMult, "label_allMult", 100);
    sliderRow(g, bright, 1, label_redBrightIcon, "label_redBrightIcon", horizontalSlider_redMult,
              "horizontalSlider_redMult", label_redBright, "label_redBright", 100);
    sliderRow(g, bright, 2, label_greenBrightIcon, "label_greenBrightIcon",
              horizontalSlider_greenMult, "horizontalSlider_greenMult", label_greenBright,
              "label_greenBright", 100);
    sliderRow(g, bright, 3, label_blueBrightIcon, "label_blueBrightIcon", horizontalSlider_blueMult,
              "horizontalSlider_blueMult", label_blueBright, "label_blueBright", 100);
    grading->addLayout(bright);
    pushButtonResetBright = made<QPushButton>(g, "pushButtonResetBright");
    grading->addWidget(pushButtonResetBright, 0, Qt::AlignRight);

    label_addTitle = sectionTitle(g, "label_addTitle");
    grading->addWidget(label_addTitle);
    auto* misc = new QGridLayout;
    sliderRow(g, misc, 0, label_saturationIcon, "label_saturationIcon", horizontalSlider_saturation,
              "horizontalSlider_saturation", label_saturation, "label_saturation", 100);
    sliderRow(g, misc, 1, label_contrastIcon, "label_contrastIcon", horizontalSlider_contrast,
              "horizontalSlider_contrast", label_contrast, "label_contrast", 100);
    // Tint shares the range of its neighbours but is shown without CgExp, from -100% to 100%.
    sliderRow(g, misc, 2, label_tintIcon, "label_tintIcon", horizontalSlider_tint,
              "horizontalSlider_tint", label_tint, "label_tint", 100);
    sliderRow(g, misc, 3, label_gammaIcon, "label_gammaIcon", horizontalSlider_gamma,
              "horizontalSlider_gamma", label_gamma, "label_gamma", 100);
    QFont small = label_gammaIcon->font();
    small.setPointSize(10);
    label_gammaIcon->setFont(small);
    grading->addLayout(misc);
    pushButtonResetMisc = made<QPushButton>(g, "pushButtonResetMisc");
    grading->addWidget(pushButtonResetMisc, 0, Qt::AlignRight);
    // Takes up the spare height so the rows stay together at the top.
    grading->addStretch();
    // The dialog's constructor hides this group; a hidden widget takes no room in the layout, so
    // the right column gets the full width.
    columns->addWidget(groupBox_ColourSettings);

    // The colour management column.
    auto* right = new QVBoxLayout;
    groupBox_5 = made<QGroupBox>(dialog, "groupBox_5");
    auto* presets = new QVBoxLayout(groupBox_5);
    label = made<QLabel>(groupBox_5, "label");
    presets->addWidget(label);
    auto* profileRow = new QHBoxLayout;
    // The slot for this box hangs on currentIndexChanged, which also fires when code changes the
    // selection, unlike the activated signal used for the other combos. Code that refills it has
    // to block its signals if the slot must not run.
    comboBox_Profiles = made<QComboBox>(groupBox_5, "comboBox_Profiles");
    comboBox_Profiles->setFocusPolicy(Qt::WheelFocus);
    pushButton_profileOptions = made<QPushButton>(groupBox_5, "pushButton_profileOptions");
    pushButton_profileOptions->setIcon(QIcon(":/Resources/gear.svg"));
    pushButton_profileOptions->setIconSize(QSize(16, 16));
    // A button with a menu draws an arrow beside its icon; a width of 0 hides it so that only the
    // gear shows.
    pushButton_profileOptions->setStyleSheet("QPushButton::menu-indicator{width:0px;}");
    // The stretch of 1 hands the spare width to the box and keeps the button small.
    profileRow->addWidget(comboBox_Profiles, 1);
    profileRow->addWidget(pushButton_profileOptions);
    presets->addLayout(profileRow);
    label_7 = made<QLabel>(groupBox_5, "label_7");
    presets->addWidget(label_7);
    auto* pathRow = new QHBoxLayout;
    lineEdit_profilePath = made<ColourGlueLineEdit>(groupBox_5, "lineEdit_profilePath");
    lineEdit_profilePath->setFocusPolicy(Qt::WheelFocus);
    pushButton_SaveLoadPreset = made<QPushButton>(groupBox_5, "pushButton_SaveLoadPreset");
    pushButton_SaveLoadPreset->setIcon(QIcon(":/Resources/disk.svg"));
    pushButton_SaveLoadPreset->setStyleSheet("QPushButton::menu-indicator{width:0px;}");
    pathRow->addWidget(lineEdit_profilePath, 1);
    pathRow->addWidget(pushButton_SaveLoadPreset);
    presets->addLayout(pathRow);

    groupBox = made<QGroupBox>(groupBox_5, "groupBox");
    groupBox->setStyleSheet("QPushButton::menu-indicator{width:0px;}");
    // Two grid columns: the path and the button row span both, and the label and box pairs below
    // use one each.
    auto* ocio = new QGridLayout(groupBox);
    ocioConfigPath = made<ElidedLabel>(groupBox, "ocioConfigPath");
    ocioConfigPath->setMaximumWidth(1000);
    ocioConfigPath->setWordWrap(false);
    ocio->addWidget(ocioConfigPath, 0, 0, 1, 2);
    auto* configButtons = new QHBoxLayout;
    // The object name has to stay letter for letter as in the slot
    // on_pushButton_selctOcioConfig_clicked, or a click does nothing.
    pushButton_selctOcioConfig = made<QPushButton>(groupBox, "pushButton_selctOcioConfig");
    pushButton_clearOcioConfig = made<QPushButton>(groupBox, "pushButton_clearOcioConfig");
    pushButton_ResetToEnv = made<QPushButton>(groupBox, "pushButton_ResetToEnv");
    configButtons->addWidget(pushButton_selctOcioConfig);
    configButtons->addWidget(pushButton_clearOcioConfig);
    configButtons->addWidget(pushButton_ResetToEnv);
    ocio->addLayout(configButtons, 1, 0, 1, 2);
    const struct {
        QLabel** label;
        const char* labelName;
        QComboBox** box;
        const char* boxName;
    } spaceRows[] = {
        {&label_2, "label_2", &comboBox_selectOcioInputColourSpace,
         "comboBox_selectOcioInputColourSpace"},
        {&label_3, "label_3", &comboBox_selectOcioLook, "comboBox_selectOcioLook"},
        {&label_4, "label_4", &comboBox_selectOcioOutputColourSpace,
         "comboBox_selectOcioOutputColourSpace"},
        {&label_5, "label_5", &comboBox_selectOcioDisplay, "comboBox_selectOcioDisplay"},
    };
    // Rows 0 and 1 hold the path and the buttons, so the pairs start at 2 and run to 5: input
    // space, look, output space, display.
    int row = 2;
    for (const auto& space : spaceRows) {
        *space.label = made<QLabel>(groupBox, space.labelName);
        *space.box = made<QComboBox>(groupBox, space.boxName);
        // At most 200 wide, narrower where the column leaves less room, so a list never runs
        // past its group's edge.
        (*space.box)->setMaximumWidth(200);
        (*space.box)->setMinimumContentsLength(8);
        (*space.box)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        ocio->addWidget(*space.label, row, 0);
        ocio->addWidget(*space.box, row, 1);
        ++row;
    }
    presets->addWidget(groupBox);

    groupBox_3 = made<QGroupBox>(groupBox_5, "groupBox_3");
    auto* lut = new QGridLayout(groupBox_3);
    lutPath = made<ElidedLabel>(groupBox_3, "lutPath");
    lut->addWidget(lutPath, 0, 0, 1, 2);
    auto* lutButtons = new QHBoxLayout;
    pushButton_selectLUT = made<QPushButton>(groupBox_3, "pushButton_selectLUT");
    pushButton_clearLUT = made<QPushButton>(groupBox_3, "pushButton_clearLUT");
    lutButtons->addWidget(pushButton_selectLUT);
    lutButtons->addWidget(pushButton_clearLUT);
    lut->addLayout(lutButtons, 1, 0, 1, 2);
    label_6 = made<QLabel>(groupBox_3, "label_6");
    // This box and comboBox_colorRange are still empty when setupUi returns; the dialog's
    // constructor fills both.
    comboBox_lutOrder = made<QComboBox>(groupBox_3, "comboBox_lutOrder");
    lut->addWidget(label_6, 2, 0);
    lut->addWidget(comboBox_lutOrder, 2, 1);
    presets->addWidget(groupBox_3);
    right->addWidget(groupBox_5);

    groupBox_ColourRange = made<QGroupBox>(dialog, "groupBox_ColourRange");
    auto* range = new QVBoxLayout(groupBox_ColourRange);
    comboBox_colorRange = made<QComboBox>(groupBox_ColourRange, "comboBox_colorRange");
    range->addWidget(comboBox_colorRange);
    right->addWidget(groupBox_ColourRange);
    // Both boxes are children of the dialog, outside groupBox_ColourSettings, so they stay usable
    // while that group is hidden.
    checkBox_ApplyColourSettings = made<QCheckBox>(dialog, "checkBox_ApplyColourSettings");
    checkBox_ApplyColourSettingsToAllMedia =
        made<QCheckBox>(dialog, "checkBox_ApplyColourSettingsToAllMedia");
    right->addWidget(checkBox_ApplyColourSettings);
    right->addWidget(checkBox_ApplyColourSettingsToAllMedia);
    right->addStretch();
    columns->addLayout(right);

    // Has to wait until the last widget exists, as retranslateUi uses the members without testing
    // them.
    retranslateUi(dialog);
    // Looks up the dialog's children by object name, so only widgets created and named before this
    // line are bound. A child horizontalSlider_gamma with the signal valueChanged(int) is tied to
    // on_horizontalSlider_gamma_valueChanged(int). Being last, it also keeps the setup calls
    // above, such as setRange, from reaching the slots.
    QMetaObject::connectSlotsByName(dialog);
}

// Writes texts only, so it can run again for another language. That would put the start texts back
// into the value and path labels, and updateSliders would have to run to show the graded values
// again.
void Ui_ColourGlueDialog::retranslateUi(QDialog* dialog) {
    dialog->setWindowTitle(QCoreApplication::translate("ColourGlueDialog", "OCIO"));
    // The context string equals the class name that tr() uses in the dialog, so updateUI, which
    // sets this title and the Colour Range one again, finds the same translations.
    groupBox_ColourSettings->setTitle(
        QCoreApplication::translate("ColourGlueDialog", "Colour Settings"));
    label_13->setText(QCoreApplication::translate("ColourGlueDialog", "Output"));
    checkBoxOuputGreyScale->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Convert colours to greyscale"));
    labelOutputGreyScale->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Convert colours to greyscale"));
    checkBoxOutputRed->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the red channel"));
    labelOutputRed->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the red channel"));
    checkBoxOutputGreen->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the green channel"));
    labelOutputGreen->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the green channel"));
    checkBoxOutputBlue->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the blue channel"));
    labelOutputBlue->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the blue channel"));
    checkBoxOutputAlpha->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the alpha channel"));
    labelOutputAlpha->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Show the alpha channel"));
    checkBoxOutputInvert->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Invert the colours"));
    labelOutputInvert->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Invert the colours"));
    label_miscTitle->setText(QCoreApplication::translate("ColourGlueDialog", "+/-"));
    // Pairs each slider with its value label. The tips pass through QT_TRANSLATE_NOOP, which
    // returns the text unchanged but marks it for Qt's extraction tool; the tool could not see a
    // text that reaches translate() as a variable.
    const struct {
        QWidget* slider;
        QLabel* value;
        const char* tip;
        const char* text;
    } sliders[] = {
        {horizontalSlider_allAdd, label_allAdd,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Add to the image channels"), "200.0%"},
        {horizontalSlider_redAdd, label_redAdd,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Add to the red channel"), "200.0%"},
        {horizontalSlider_greenAdd, label_greenAdd,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Add to the green channel"), "200.0%"},
        {horizontalSlider_blueAdd, label_blueAdd,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Add to the blue channel"), "200.0%"},
        {horizontalSlider_allMult, label_allMult,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the brightness"), "200.0%"},
        {horizontalSlider_redMult, label_redBright,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the red channel brightness"), "200.0%"},
        {horizontalSlider_greenMult, label_greenBright,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the green channel brightness"), "200.0%"},
        {horizontalSlider_blueMult, label_blueBright,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the blue channel brightness"), "200.0%"},
        {horizontalSlider_saturation, label_saturation,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the saturation"), "200.0%"},
        {horizontalSlider_contrast, label_contrast,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the contrast"), "200.0%"},
        {horizontalSlider_tint, label_tint,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the color tint"), "200.0%"},
        {horizontalSlider_gamma, label_gamma,
         QT_TRANSLATE_NOOP("ColourGlueDialog", "Adjust the gamma"), "1.0"},
    };
    for (const auto& s : sliders) {
        s.slider->setToolTip(QCoreApplication::translate("ColourGlueDialog", s.tip));
        // A start text outside the translations. updateSliders replaces it when the dialog is
        // shown, since showEvent runs updateUI.
        s.value->setText(QString::fromLatin1(s.text));
    }
    pushButtonResetAdd->setText(QCoreApplication::translate("ColourGlueDialog", "Reset"));
    label_brightTitle->setText(QCoreApplication::translate("ColourGlueDialog", "Brightness"));
    pushButtonResetBright->setText(QCoreApplication::translate("ColourGlueDialog", "Reset"));
    label_addTitle->setText(QCoreApplication::translate("ColourGlueDialog", "Misc"));
    pushButtonResetMisc->setText(QCoreApplication::translate("ColourGlueDialog", "Reset"));

    groupBox_5->setTitle(QCoreApplication::translate("ColourGlueDialog", "LUT's"));
    label->setText(QCoreApplication::translate("ColourGlueDialog", "Active Preset"));
    label_7->setText(QCoreApplication::translate("ColourGlueDialog", "OCIO Profile"));
    // One text for label and line edit. The adjacent literals join into a single string that is
    // also the lookup key, so any change to it, line breaks included, loses existing translations.
    const QString profileTip = QCoreApplication::translate(
        "ColourGlueDialog",
        "An OCIO profile can be specified to load when the media\nchanges.  This file path "
        "can be either an absolute file path, or a \nfile path relative to the media being "
        "viewed.\neg:\n/home/user/desktop/ocioconfig.json\n../../ocioconfig.json\n"
        "ocioconfig.json");
    label_7->setToolTip(profileTip);
    lineEdit_profilePath->setToolTip(profileTip);
    groupBox->setTitle(QCoreApplication::translate("ColourGlueDialog", "OCIO"));
    ocioConfigPath->setText(QCoreApplication::translate("ColourGlueDialog", "Config Path"));
    pushButton_selctOcioConfig->setText(QCoreApplication::translate("ColourGlueDialog", "Select"));
    pushButton_selctOcioConfig->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Select the OCIO config file to be used"));
    pushButton_clearOcioConfig->setText(QCoreApplication::translate("ColourGlueDialog", "Clear"));
    pushButton_clearOcioConfig->setToolTip(
        QCoreApplication::translate("ColourGlueDialog", "Clear the OCIO config"));
    // The spaces at both ends are part of the text and widen the button; they also belong to the
    // lookup key.
    pushButton_ResetToEnv->setText(
        QCoreApplication::translate("ColourGlueDialog", "  Reset to Env  "));
    pushButton_ResetToEnv->setToolTip(QCoreApplication::translate(
        "ColourGlueDialog", "Revert the OCIO config file to the one specified by "
                            "the OCIO environment variable"));
    label_2->setText(QCoreApplication::translate("ColourGlueDialog", "Input Colour Space"));
    label_3->setText(QCoreApplication::translate("ColourGlueDialog", "Look"));
    label_4->setText(QCoreApplication::translate("ColourGlueDialog", "Output Colour Space"));
    label_5->setText(QCoreApplication::translate("ColourGlueDialog", "Display"));
    groupBox_3->setTitle(QCoreApplication::translate("ColourGlueDialog", "Secondary LUT"));
    lutPath->setText(QCoreApplication::translate("ColourGlueDialog", "Path"));
    pushButton_selectLUT->setText(QCoreApplication::translate("ColourGlueDialog", "Select"));
    pushButton_clearLUT->setText(QCoreApplication::translate("ColourGlueDialog", "Clear"));
    // Captions comboBox_lutOrder. The entries of that box and of comboBox_colorRange are
    // translated once, in the dialog's constructor, so running this method again leaves them as
    // they were.
    label_6->setText(QCoreApplication::translate("ColourGlueDialog", "Order"));
    groupBox_ColourRange->setTitle(QCoreApplication::translate("ColourGlueDialog", "Colour Range"));
    checkBox_ApplyColourSettings->setText(
        QCoreApplication::translate("ColourGlueDialog", "Apply Colour Settings"));
    checkBox_ApplyColourSettingsToAllMedia->setText(
        QCoreApplication::translate("ColourGlueDialog", "Apply Colour Settings To All Media"));
}
