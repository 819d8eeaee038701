/*
 * Draws a tool button with a disc of its colour, and remembers the colour last painted so that
 * repaintIfChanged can skip needless repaints.
 */
#include "app/colour/colourpickerbutton.h"

#include "app/core/applicationstate.h"

#include <QPainter>

namespace {

bool inByte(int value) {
    return value >= 0 && value <= 255;
}

} // namespace

ColourPickerButton::ColourPickerButton(QWidget* parent)
    : QToolButton(parent) {}

QColor ColourPickerButton::shownColour() const {
    QColor colour;
    // A red of -1 means the button follows the application state's second colour values instead of
    // its own. Any component outside 0 to 255 leaves the colour invalid.
    if (-1 == red) {
        const ApplicationState* state = GetApplicationState();
        if (inByte(state->rV2) && inByte(state->gV2) && inByte(state->bV2)) {
            colour = QColor(state->rV2, state->gV2, state->bV2, 255);
        }
    } else if (inByte(red) && inByte(green) && inByte(blue) && inByte(alpha)) {
        colour = QColor(red, green, blue, alpha);
    }
    if (!isEnabled()) {
        // A factor of 200 halves the brightness, so a grey of 200 becomes 100. Enabling or
        // disabling therefore also counts as a change.
        colour = colour.darker(200);
    }
    return colour;
}

void ColourPickerButton::repaintIfChanged() {
    if (!paintedOnce || shownColour() != painted) {
        repaint();
    }
}

void ColourPickerButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    const QColor colour = shownColour();
    painted = colour;
    paintedOnce = true;
    const QRect contents = contentsRect();
    // Leaves six pixels above and below: a height of 32 gives a disc of 20.
    const int diameter = contents.height() - 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.drawEllipse(QRect(contents.left() + 6, contents.top() + 6, diameter, diameter));
}
