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

signals:
    //! The colour chosen in the picker.
    void currentColorChanged(const QColor& colour);
};
