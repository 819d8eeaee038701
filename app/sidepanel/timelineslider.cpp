#include "app/sidepanel/timelineslider.h"

TimelineSlider::TimelineSlider(QWidget* parent)
    : QSlider(parent) {}
