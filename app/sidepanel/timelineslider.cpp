#include "app/sidepanel/timelineslider.h"

#include "app/media/mediacontroller.h"

#include <algorithm>

TimelineSlider::TimelineSlider(QWidget* parent)
    : QSlider(parent) {}

void TimelineSlider::SetState(double speed, int frame) {
    MediaController* media = GetMediaController();
    const int in = std::max(0, media->GetInPoint());
    const int out =
        -1 == media->GetOutPoint() ? media->GetNumberOfFrames() - 1 : media->GetOutPoint();
    if (in <= out) {
        frame = std::clamp(frame, in, out);
    }
    if (frame == media->GetCurrentFrame()) {
        return;
    }
    media->SendSetPlayState(speed, frame, true);
}
