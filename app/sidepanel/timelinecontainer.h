#pragma once

#include <QWidget>

//! The timeline strip's container below the viewer. For now the least the main window's form needs:
//! a plain widget.
class TimelineContainer : public QWidget {
    Q_OBJECT

public:
    explicit TimelineContainer(QWidget* parent = nullptr);
};
