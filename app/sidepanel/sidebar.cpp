#include "app/sidepanel/sidebar.h"

Sidebar::Sidebar(QWidget* parent)
    : QWidget(parent) {}

void Sidebar::SetSidebarView(int view) {
    currentView = view;
    UpdateUserInterface();
}

void Sidebar::SetSidebarNotesVisible(bool visible) {
    if (visible) {
        SetSidebarView(2);
    } else if (2 == currentView) {
        SetSidebarView(1);
    }
}
