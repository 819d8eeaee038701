#pragma once

#include <QSlider>

//! The timeline strip's slider. For now the least the main window needs: a plain slider that
//! can move playback to a frame.
class TimelineSlider : public QSlider {
    Q_OBJECT

public:
    explicit TimelineSlider(QWidget* parent = nullptr);

    //! Moves playback to the frame, held between the in and out points, through the media
    //! controller's play-state change; nothing when playback is on that frame already.
    void SetState(double speed, int frame);
};
