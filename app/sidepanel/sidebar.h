#pragma once

#include <QWidget>

//! The tabbed side panel beside the viewer. For now the least the main window's form needs: an
//! empty panel.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    explicit Sidebar(QWidget* parent = nullptr);
};
