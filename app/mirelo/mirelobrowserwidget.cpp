#include "app/mirelo/mirelobrowserwidget.h"

MireloBrowserWidget::MireloBrowserWidget(QWidget* parent)
    : QWidget(parent) {}
