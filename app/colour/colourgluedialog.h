#pragma once

#include <QDialog>

#include <string>
#include <vector>

class ColourSettings;
class OCIOProfile;
class QAction;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class Ui_ColourGlueDialog;

//! The colour dialog of the main window. It edits the colour record of the item shown (the
//! member under the play head for a sequence): channel view, offsets, gains, saturation,
//! contrast, tint, gamma, video levels, whether the grading applies and whether it is copied to
//! every item; and it drives the colour management: configuration, input colour space, look,
//! view, display, secondary LUT, profiles (presets) and profile files. Every control writes at
//! once; there is no OK or Cancel. The grading column is kept up to date but hidden: its values
//! reach users through the main window's channel actions, session files and the sync session.
class ColourGlueDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourGlueDialog(QWidget* parent = nullptr);
    ~ColourGlueDialog() override;

    //! The record being graded, never null: the placeholder without a current item. Callers
    //! that write through it hold the playlist's lock.
    ColourSettings* GetCurrentColourSettings();

    void updateSliders();
    void updateChannels();
    void updateColorRange();
    //! Sends the graded record to the sync session while one is active.
    void sendColourSettings();
    //! Copies the graded record over every other item that is not a sequence.
    void setCurrentSettingsForAllFiles();

    //! e to the power x for x >= 0, else x + 1.
    static float CgExp(float x);
    static void setLabelValuePercentage(QLabel* label, float value);
    static void setLabelValue(QLabel* label, float value);

    //! The main window's channel actions, each with a check state (2 checked, 0 not).
    void GreyScaleChannel_triggered(int state);
    void RedChannel_triggered(int state);
    void GreenChannel_triggered(int state);
    void BlueChannel_triggered(int state);
    void AlphaChannel_triggered(int state);
    void InvertChannel_triggered(int state);

    //! Rebuilds the presets menu of the gear button.
    void BuildColourPresetDropDownMenu();
    //! The profile path line was left or confirmed.
    void LineEditProfilePathEditingFinished();
    void loadConfig();
    void saveConfig();
    void saveConfigAs();
    //! Fills a colour-space combo; `offerNone` always adds a "None" entry.
    static void UpdateComboBox(QComboBox* box, std::vector<std::string>& entries,
                               std::string& current, bool offerNone);
    static void freeMenu(QMenu* menu);
    int getMessageBoxTextWidth();

    Ui_ColourGlueDialog* ui = nullptr;
    QMenu* presetsMenu = nullptr;
    QMenu* deletePresetMenu = nullptr;
    QMenu* defaultPresetMenu = nullptr;

signals:
    void updateUINow();

public slots:
    void updateUI();

    void on_horizontalSlider_allAdd_valueChanged(int value);
    void on_horizontalSlider_redAdd_valueChanged(int value);
    void on_horizontalSlider_greenAdd_valueChanged(int value);
    void on_horizontalSlider_blueAdd_valueChanged(int value);
    void on_horizontalSlider_allMult_valueChanged(int value);
    void on_horizontalSlider_redMult_valueChanged(int value);
    void on_horizontalSlider_greenMult_valueChanged(int value);
    void on_horizontalSlider_blueMult_valueChanged(int value);
    void on_horizontalSlider_saturation_valueChanged(int value);
    void on_horizontalSlider_contrast_valueChanged(int value);
    void on_horizontalSlider_tint_valueChanged(int value);
    void on_horizontalSlider_gamma_valueChanged(int value);
    void on_pushButtonResetAdd_clicked();
    void on_pushButtonResetBright_clicked();
    void on_pushButtonResetMisc_clicked();
    void on_checkBoxOuputGreyScale_stateChanged(int state);
    void on_checkBoxOutputRed_stateChanged(int state);
    void on_checkBoxOutputGreen_stateChanged(int state);
    void on_checkBoxOutputBlue_stateChanged(int state);
    void on_checkBoxOutputAlpha_stateChanged(int state);
    void on_checkBoxOutputInvert_stateChanged(int state);
    void on_comboBox_colorRange_activated(int index);
    void on_checkBox_ApplyColourSettings_stateChanged(int state);
    void on_checkBox_ApplyColourSettingsToAllMedia_stateChanged(int state);

    void on_pushButton_selctOcioConfig_clicked();
    void on_pushButton_clearOcioConfig_clicked();
    void on_pushButton_ResetToEnv_clicked();
    void on_comboBox_selectOcioInputColourSpace_activated(int index);
    void on_comboBox_selectOcioLook_activated(int index);
    void on_comboBox_selectOcioOutputColourSpace_activated(int index);
    void on_comboBox_selectOcioDisplay_activated(int index);
    void on_pushButton_selectLUT_clicked();
    void on_pushButton_clearLUT_clicked();
    void on_comboBox_lutOrder_activated(int index);
    void on_comboBox_Profiles_currentIndexChanged(int index);
    void onConfigurationMenu(QAction* action);
    void onAddPresetAction(bool checked);
    void onDeletePresetMenu(QAction* action);
    void onDefaultPresetMenu(QAction* action);

protected:
    //! Opening the dialog shows the current item's settings as they are now.
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    //! A slider's position over 100 into a field, then the steps every grading change takes.
    void sliderChanged(float ColourSettings::*field, int value);
    //! Clears fields, then the same steps.
    void resetFields(std::initializer_list<float ColourSettings::*> fields);
    //! After a value changed: redraw, labels, sync, copy to all.
    void gradingChanged();
    //! An output check box: channel (1 to 5) or invert (-1).
    void outputChannelChanged(int channel, int state);
    //! Whether the graded record copies itself to every item.
    bool appliesToAll();

    // Configuration (colourglueconfig.cpp).
    //! The profile chosen in the profiles combo (a shared empty one when it names none).
    OCIOProfile* currentProfile();
    //! The item's local path, or empty text without a current item.
    static std::string currentItemPath();
    //! Whether the graded record uses the profile of that name.
    bool recordUsesProfile(const QString& name);
    //! The configuration file becomes the one in use and is stored in the current profile.
    void useConfigFile(const QString& path);
    //! The LUT file becomes the secondary LUT and is stored in the current profile.
    void useLutFile(const QString& path);
    void buildConfigurationMenu();
    void updateConfiguration(bool beforeProfiles);
    void updateProfiles();
    void reportSave(bool saved, const QString& path);

    int messageBoxTextWidth = -1;
    QMenu* configurationMenu = nullptr;
};
