#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class Movie;
class Ui_MaskingDialog;

//! The aspect-mask dialog of the current item (of the member under the play head on a
//! sequence): the ratio from the built-in and the user's own masks, on and off, the opacity of
//! the bars, centring, the viewer's adjust mode and the copy to every other item. The mask
//! itself is the item's `MovieMask`; the dialog keeps only the two lists of mask names.
class MaskingDialog : public QDialog {
    Q_OBJECT

public:
    //! Installs the core's `customMasks` and `updateMaskCombo` hooks.
    explicit MaskingDialog(QWidget* parent = nullptr);
    //! Installs the core's `customMasks` hook before a dialog is made: the preferences and a
    //! session then read and write the custom mask names, which every dialog shows.
    static void InstallCustomMasksHook();
    ~MaskingDialog() override;

    //! Turns a mask text into the edited item's mask: the largest centred mask of the ratio;
    //! a text that gives no ratio switches the mask off. Spaces are removed from `text`; a
    //! typed ratio that gave a mask is remembered once.
    void SetUpMask(QString& text);
    void enableMasking(bool on);
    void EnableControls(bool enable);
    bool IsCustomMask(const QString& text) const;
    bool HaveMask(const QString& text) const;

    //! The ratio of a space-free mask text: "w:h" or "w" (height 1). False unless both parts
    //! are finite numbers above 0.
    static bool ParseMaskText(const QString& text, float& width, float& height);

    std::vector<std::string> builtInMaskNames;
    //! The process's custom mask names (the preferences' list), kept while no dialog exists.
    std::vector<std::string>& customMaskNames;

public slots:
    void updateUI();
    void updateMaskCombo();
    void toggleEnableMasking();

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();

protected:
    //! Ends the adjust mode of the edited mask (and copies it when it applies to all).
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_maskComboBox_currentIndexChanged(int index);
    void on_checkBox_EnableMask_stateChanged(int state);
    void on_opacitySlider_valueChanged(int value);
    void on_opacity100Button_clicked();
    void on_opacity60Button_clicked();
    void on_alignCentreButton_clicked();
    void on_adjustButton_clicked();
    void on_applyToAllCheckBox_stateChanged(int state);
    void on_removeMaskButton_clicked();

private:
    void setOpacity(int value);
    void switchMask(bool toggle, bool on);

    Ui_MaskingDialog* ui = nullptr;
};
