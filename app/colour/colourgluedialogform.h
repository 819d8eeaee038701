/*
 * Holds pointers to the colour dialog's widgets in one plain class, so that code with a form can
 * reach a widget by member name. The form keeps no pointer to the dialog itself, which is why both
 * methods take it as an argument. All widget pointers are public and begin as null, so none may be
 * followed before it has been assigned.
 */
#pragma once

#include <QCoreApplication>

// Forward declarations are enough because the form holds these types only through pointers; code
// that calls into a widget needs its full definition.
class ClickableSlider;
class ColourGlueLineEdit;
class ElidedLabel;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;

//! The colour dialog's form, 800 x 887: the grading column on the left, the colour management,
//! the colour range and the two apply boxes on the right.
class Ui_ColourGlueDialog {
public:
    // These are plain pointers and the class has no destructor of its own, so deleting a form
    // deletes no widget. The widgets need another owner, in Qt normally their parent.
    QGroupBox* groupBox_ColourSettings = nullptr;
    QLabel* label_13 = nullptr;
    QLabel* labelOutputGreyScale = nullptr;
    QCheckBox* checkBoxOuputGreyScale = nullptr;
    QLabel* labelOutputRed = nullptr;
    QCheckBox* checkBoxOutputRed = nullptr;
    QLabel* labelOutputGreen = nullptr;
    QCheckBox* checkBoxOutputGreen = nullptr;
    QLabel* labelOutputBlue = nullptr;
    QCheckBox* checkBoxOutputBlue = nullptr;
    QLabel* labelOutputAlpha = nullptr;
    QCheckBox* checkBoxOutputAlpha = nullptr;
    QLabel* labelOutputInvert = nullptr;
    QCheckBox* checkBoxOutputInvert = nullptr;
    // Despite its name, this title is declared ahead of the Add rows, while label_addTitle comes
    // ahead of saturation, contrast, tint and gamma. Check which rows a title heads before
    // changing its text.
    QLabel* label_miscTitle = nullptr;
    QLabel* label_allAddIcon = nullptr;
    ClickableSlider* horizontalSlider_allAdd = nullptr;
    QLabel* label_allAdd = nullptr;
    QLabel* label_redAddIcon = nullptr;
    ClickableSlider* horizontalSlider_redAdd = nullptr;
    QLabel* label_redAdd = nullptr;
    QLabel* label_greenAddIcon = nullptr;
    ClickableSlider* horizontalSlider_greenAdd = nullptr;
    QLabel* label_greenAdd = nullptr;
    QLabel* label_blueAddIcon = nullptr;
    ClickableSlider* horizontalSlider_blueAdd = nullptr;
    QLabel* label_blueAdd = nullptr;
    QPushButton* pushButtonResetAdd = nullptr;
    QLabel* label_brightTitle = nullptr;
    QLabel* label_allMultIcon = nullptr;
    ClickableSlider* horizontalSlider_allMult = nullptr;
    QLabel* label_allMult = nullptr;
    QLabel* label_redBrightIcon = nullptr;
    // In the red, green and blue rows the slider's name ends in Mult but its labels say Bright;
    // the row for all uses Mult throughout.
    ClickableSlider* horizontalSlider_redMult = nullptr;
    QLabel* label_redBright = nullptr;
    QLabel* label_greenBrightIcon = nullptr;
    ClickableSlider* horizontalSlider_greenMult = nullptr;
    QLabel* label_greenBright = nullptr;
    QLabel* label_blueBrightIcon = nullptr;
    ClickableSlider* horizontalSlider_blueMult = nullptr;
    QLabel* label_blueBright = nullptr;
    QPushButton* pushButtonResetBright = nullptr;
    QLabel* label_addTitle = nullptr;
    QLabel* label_saturationIcon = nullptr;
    ClickableSlider* horizontalSlider_saturation = nullptr;
    QLabel* label_saturation = nullptr;
    QLabel* label_contrastIcon = nullptr;
    ClickableSlider* horizontalSlider_contrast = nullptr;
    QLabel* label_contrast = nullptr;
    QLabel* label_tintIcon = nullptr;
    ClickableSlider* horizontalSlider_tint = nullptr;
    QLabel* label_tint = nullptr;
    QLabel* label_gammaIcon = nullptr;
    ClickableSlider* horizontalSlider_gamma = nullptr;
    QLabel* label_gamma = nullptr;
    QPushButton* pushButtonResetMisc = nullptr;

    QGroupBox* groupBox_5 = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBox_Profiles = nullptr;
    QPushButton* pushButton_profileOptions = nullptr;
    QLabel* label_7 = nullptr;
    // This line finds its dialog through window(), so it has to sit inside a ColourGlueDialog; in
    // any other window, leaving it reports nothing.
    ColourGlueLineEdit* lineEdit_profilePath = nullptr;
    QPushButton* pushButton_SaveLoadPreset = nullptr;
    QGroupBox* groupBox = nullptr;
    ElidedLabel* ocioConfigPath = nullptr;
    QPushButton* pushButton_selctOcioConfig = nullptr;
    QPushButton* pushButton_clearOcioConfig = nullptr;
    QPushButton* pushButton_ResetToEnv = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* comboBox_selectOcioInputColourSpace = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* comboBox_selectOcioLook = nullptr;
    QLabel* label_4 = nullptr;
    QComboBox* comboBox_selectOcioOutputColourSpace = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* comboBox_selectOcioDisplay = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    ElidedLabel* lutPath = nullptr;
    QPushButton* pushButton_selectLUT = nullptr;
    QPushButton* pushButton_clearLUT = nullptr;
    QLabel* label_6 = nullptr;
    QComboBox* comboBox_lutOrder = nullptr;
    QGroupBox* groupBox_ColourRange = nullptr;
    QComboBox* comboBox_colorRange = nullptr;
    QCheckBox* checkBox_ApplyColourSettings = nullptr;
    QCheckBox* checkBox_ApplyColourSettingsToAllMedia = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
