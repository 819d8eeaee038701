#include "app/sidepanel/timelinecontainer.h"

TimelineContainer::TimelineContainer(QWidget* parent)
    : QWidget(parent) {}
