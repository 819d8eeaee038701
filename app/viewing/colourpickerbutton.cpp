/*
 * Hands the parent on; the colour ints keep their defaults.
 */
#include "app/viewing/colourpickerbutton.h"

ColourPickerButton::ColourPickerButton(QWidget* parent)
    : QToolButton(parent) {}
