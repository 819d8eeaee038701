#pragma once

#include <QDialog>

//! The colour grading dialog. Until its subsystem is built: an empty dialog titled "Colour Grading"
//! with the members the main window calls.
class ColourGlueDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourGlueDialog(QWidget* parent = nullptr);

    //! Rebuilds the colour-preset drop-down menu.
    void BuildColourPresetDropDownMenu() {}

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();
};
