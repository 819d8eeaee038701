#pragma once

#include "app/dialogs/clickableslider.h"

#include <engine/otio/RationalTime.h>

#include <functional>

//! The timeline strip's slider under the viewer: paints the frame range of the current media
//! with its cuts, played part, in/out range and cached frames, and turns clicks and drags into
//! seeks. `SetState` is the one scrub entry of the program.
class TimelineSlider : public ClickableSlider {
    Q_OBJECT

public:
    explicit TimelineSlider(QWidget* parent = nullptr);

    QRect SliderContentRect() const;
    void DrawBackGroundAndPlayPosition(QPainter& painter);
    void DrawCachedFrames(QPainter& painter);

    //! Moves playback to the frame, held between the in and out points, at that speed, and
    //! tells the review session; nothing when playback is on that frame at that speed. While
    //! scrub previews are on for a movie file, at most one preview is pending, for the latest
    //! frame.
    void SetState(double speed, int frame);

    //! The preview time of a frame in a player's time range (start value and rate, duration
    //! rate).
    static opentime::RationalTime PreviewTime(int frame, double start, double startRate,
                                              double durationRate);

    //! Runs the preview callback 100 ms later; tests replace it.
    std::function<void(std::function<void()>)> schedulePreview;

    bool previewPending = false;
    int previewFrame = -1;
    unsigned int previewItem = 4294967295U;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPreview();
    //! The slider's value and frame under a pointer x.
    int seekValueAt(int x) const;
};
