/*
 * Maps points of a square to hue, saturation and brightness and back, for painting and for
 * picking. ColourAt is the one forward mapping, used by both the cached picture and pick, so the
 * colour picked matches the one drawn. The paint code holds its inverse, and the two must be
 * changed together.
 */
#include "app/dialogs/colourfield.h"

#include "app/colour/colourconversions.h"
#include "app/colour/colourpickerdialog.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Side = 240;
//! The last column of the saturation half.
constexpr int SaturationEnd = 119;

// The result may be 240 itself, one past the last pixel, so that a drag to the edge reaches the
// ends of the scales.
int clampedRound(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, Side);
}

} // namespace

ColourSpectrum::ColourSpectrum(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(Side, Side);
}

void ColourSpectrum::ColourAt(int x, int y, int& h, int& s, int& v) {
    // 272/256 stretches 0 to 240 onto 0 to 255: 240 * 272 >> 8 is 255.
    h = (y * 272) >> 8;
    if (x <= SaturationEnd) {
        s = (x * 544) >> 8;
        v = 255;
    } else {
        s = 255;
        // 544/256 does the same over half the width: x = 120 gives 255, 180 gives 127 and 240
        // gives 0.
        v = ((Side - x) * 544) >> 8;
    }
}

const QImage& ColourSpectrum::field() {
    // Built on first use and shared by all fields; repaints only copy it.
    static const QImage image = [] {
        QImage made(Side, Side, QImage::Format_RGB32);
        for (int y = 0; y < Side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(made.scanLine(y));
            for (int x = 0; x < Side; ++x) {
                int h = 0;
                int s = 0;
                int v = 0;
                ColourAt(x, y, h, s, v);
                int r = 0;
                int g = 0;
                int b = 0;
                ColourConversions::ConvertHsbToRgb(h, s, v, r, g, b);
                line[x] = qRgb(r, g, b);
            }
        }
        return made;
    }();
    return image;
}

void ColourSpectrum::updateColour(int h, int s, int v) {
    hue = h;
    saturation = s;
    brightness = v;
    update();
}

void ColourSpectrum::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, field());
    // The marker: the field's point of the marked colour (its hue row; its saturation on the
    // left half while the colour is at full brightness, else its brightness on the right).
    const int y = std::min(Side - 1, (hue * 256) / 272);
    // Undoes ColourAt to within rounding: brightness 128 gives 240 - 60 = 180. Below full
    // brightness the saturation has no place in the field and does not move the marker.
    const int x = brightness >= 255 ? (saturation * 256) / 544 : Side - (brightness * 256) / 544;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A wide black ring under a thin white one stays visible on light and dark colours.
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QPointF(x, y), 5, 5);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(QPointF(x, y), 5, 5);
}

void ColourSpectrum::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pick(event->position());
    }
}

void ColourSpectrum::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        pick(event->position());
    }
}

void ColourSpectrum::pick(const QPointF& position) {
    const int x = clampedRound(position.x());
    const int y = clampedRound(position.y());
    ColourAt(x, y, hue, saturation, brightness);
    update();
    int r = 0;
    int g = 0;
    int b = 0;
    ColourConversions::ConvertHsbToRgb(hue, saturation, brightness, r, g, b);
    // The dialog must be the direct parent; under any other widget the marker moves but no colour
    // is handed on.
    if (auto* dialog = qobject_cast<ColourPickerDialog*>(parentWidget())) {
        QColor colour(r, g, b, 255);
        dialog->updateColourFromWidget(colour);
    }
}
