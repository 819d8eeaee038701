#include "app/sidepanel/sidebar.h"

Sidebar::Sidebar(QWidget* parent)
    : QWidget(parent) {}
