#pragma once

#include <QDialog>

class Ui_ColourMeterDialog;

//! The colour meter: the values of the viewer pixel under the pointer as decimal, hexadecimal
//! or percentage numbers, a swatch of it and a magnified view of the block around it with a
//! crosshair. It measures nothing itself: the viewer window samples after each repaint while the
//! meter is visible and asks it to refresh; its one setting, the block size, goes straight to
//! the viewer window.
class ColourMeterDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourMeterDialog(QWidget* parent = nullptr);
    ~ColourMeterDialog() override;

    //! One of the red, green and blue texts: "0x0A" in hexadecimal (1), "50%" as percentage (2),
    //! else the decimal value.
    static QString FormatValue(int value, int displayType);

    Ui_ColourMeterDialog* ui = nullptr;

signals:
    void updateUINow();

public slots:
    //! Shows the viewer window's latest sample; nothing without a viewer window.
    void updateUI();
    void on_comboBox_displayType_activated(int index);
    void on_checkBox_AlwaysOnTop_stateChanged(int state);
    void on_horizontalSlider_viewport_size_valueChanged(int value);
};
