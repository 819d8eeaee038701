#pragma once

#include <QImage>
#include <QWidget>

//! The colour picker's 240 x 240 field of hue (top to bottom) against saturation at full
//! brightness (left half) and brightness at full saturation (right half). A left-button press
//! or drag picks the colour under the pointer and hands it, opaque, to the `ColourPickerDialog`
//! the field sits in; `updateColour` moves the marker without picking.
class ColourSpectrum : public QWidget {
    Q_OBJECT

public:
    explicit ColourSpectrum(QWidget* parent = nullptr);

    //! The marked colour, as hue, saturation and brightness (0 to 255 each).
    void updateColour(int hue, int saturation, int brightness);
    int markedHue() const { return hue; }
    int markedSaturation() const { return saturation; }
    int markedBrightness() const { return brightness; }

    //! The hue, saturation and brightness under a point of the field.
    static void ColourAt(int x, int y, int& hue, int& saturation, int& brightness);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(const QPointF& position);
    static const QImage& field();

    int hue = 0;
    int saturation = 0;
    int brightness = 0;
};
