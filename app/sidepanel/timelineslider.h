#pragma once

#include <QSlider>

//! The timeline strip's slider. For now the least the main window's form needs: a plain slider.
class TimelineSlider : public QSlider {
    Q_OBJECT

public:
    explicit TimelineSlider(QWidget* parent = nullptr);
};
