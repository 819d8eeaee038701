#pragma once

#include <QObject>

//! Sends the navigation keys pressed on the main window's timeline slider (Left, Right, Page Up
//! and Page Down) to the main window instead of the slider, so they step frames and change
//! movies as everywhere else.
class TimelineKeyPressFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
