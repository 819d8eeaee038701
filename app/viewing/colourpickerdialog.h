#pragma once

#include <QColor>
#include <QDialog>

//! The drawing colour picker. Until its subsystem is built: an empty dialog titled "Colour Picker"
//! with the members the main window calls.
class ColourPickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourPickerDialog(QWidget* parent = nullptr);

    //! Hides the alpha row (label, slider and spin box); set right after construction.
    bool alphaHidden = false;

    //! The colour the picker shows.
    void setCurrentColor(const QColor& colour) { currentColour = colour; }
    QColor currentColor() const { return currentColour; }
    //! Refreshes the controls from the current colour.
    void updateUINow() { ++uiUpdates; }
    //! Refreshes the eye-dropper button from the viewer's current tool.
    void updateColourPickerButtonIcon() { ++pickerButtonUpdates; }
    int uiUpdates = 0;
    int pickerButtonUpdates = 0;

private:
    QColor currentColour;

signals:
    //! The colour chosen in the picker.
    void currentColorChanged(const QColor& colour);
};
