#pragma once

#include <QDialog>

class ColourSettings;

//! The colour grading dialog. Until its subsystem is built: an empty dialog titled "Colour Grading"
//! with the members the main window calls, and the channel view of its output check boxes.
class ColourGlueDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourGlueDialog(QWidget* parent = nullptr);

    //! Rebuilds the colour-preset drop-down menu.
    void BuildColourPresetDropDownMenu() {}

    //! The main window's channel actions, each with a check-box state (2 checked, 0 not): the
    //! matching output check box's handler runs with it.
    void RedChannel_triggered(int state);
    void GreenChannel_triggered(int state);
    void BlueChannel_triggered(int state);
    void AlphaChannel_triggered(int state);
    void GreyScaleChannel_triggered(int state);
    void InvertChannel_triggered(int state);

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();

private:
    //! One output check box: sets the current record's channel view (or, for -1, its invert
    //! flag) and lets the viewer, the window's channel menu and the sync session follow.
    void outputChannelChanged(int channel, int state);
    //! Copies the current record over every other item's that is no sequence.
    void setCurrentSettingsForAllFiles();
};
