#pragma once

#include <QJsonObject>

//! An offset added to a media item's timecode display.
struct TimeCodeOffset {
    int hours = 0;
    int mins = 0;
    int seconds = 0;
    int frames = 0;
    bool applyToAll = false;

    //! Writes "hours", "mins", "seconds", "frames" and "applyToAll".
    void saveSessionWrite(QJsonObject& object) const;
    //! Reads the keys; a missing one reads as 0 or false.
    void saveSessionRead(QJsonObject const& object);
};
