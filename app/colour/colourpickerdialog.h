#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>

class QPushButton;
class QSlider;
class QSpinBox;
class Ui_ColourPickerDialog;

//! The small always-on-top colour chooser: nine presets, a hue, saturation and brightness
//! spectrum, red-green-blue(-alpha) or hue-saturation-brightness sliders with spin boxes, an eye
//! dropper that takes the colour from the viewer, and a preview strip. It keeps the colour only
//! for its own display: every change the user makes is emitted as `currentColorChanged`, and the
//! owner stores it. An owner opens it with show and raise, `setCurrentColor` and `updateUINow()`.
class ColourPickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourPickerDialog(QWidget* parent = nullptr);
    ~ColourPickerDialog() override;

    //! Hides the alpha row in both slider modes; the main window sets it on its instance.
    bool hideAlphaControls = false;

    //! Stores the colour and nothing else; the next refresh shows it.
    void setCurrentColor(const QColor& colour) { currentColour = colour; }
    QColor currentColor() const { return currentColour; }

    //! The spectrum's colour under the pointer: shown, and emitted as rebuilt from the controls.
    void updateColourFromWidget(QColor& colour);
    //! The eye dropper's icon follows the viewer's colour-picker tool.
    void updateColourPickerButtonIcon();

    Ui_ColourPickerDialog* ui = nullptr;

signals:
    void updateUINow();
    //! A colour the user chose here.
    void currentColorChanged(const QColor& colour);

public slots:
    //! Sliders, preview, spectrum and eye dropper from the current colour; emits nothing.
    void updateUI();

    void on_horizontalSlider_R_valueChanged(int value);
    void on_horizontalSlider_G_valueChanged(int value);
    void on_horizontalSlider_B_valueChanged(int value);
    void on_horizontalSlider_A_valueChanged(int value);
    void on_spinBox_R_valueChanged(int value);
    void on_spinBox_G_valueChanged(int value);
    void on_spinBox_B_valueChanged(int value);
    void on_spinBox_A_valueChanged(int value);
    void on_pushButton_Picker_clicked();
    void on_comboBox_SliderType_currentIndexChanged(int index);
    void on_pushButton_red_clicked();
    void on_pushButton_orange_clicked();
    void on_pushButton_yellow_clicked();
    void on_pushButton_green_clicked();
    void on_pushButton_blue_clicked();
    void on_pushButton_indigo_clicked();
    void on_pushButton_violet_clicked();
    void on_pushButton_white_clicked();
    void on_pushButton_black_clicked();

private:
    void updateSliders();
    void updatePreview();
    void updateColourWidget();
    //! The controls' colour becomes the current colour, ends the eye dropper and is emitted.
    void updateDrawingColour();
    static void UpdateSliderControl(QSlider* slider, int value, bool refresh);
    static void UpdateSpinControl(QSpinBox* spin, int value, bool refresh);
    void on_pushColourButton(int r, int g, int b);
    static void setColourButton(QPushButton* button, const QColor& colour);
    //! A row's slider or spin box changed: the other follows, then the colour.
    void rowChanged(QSlider* slider, QSpinBox* spin, int value);
    bool hsbMode() const;

    unsigned char previewPixels[4 * 4 * 4] = {};
    QImage previewImage;
    QColor currentColour;
};
