/*
 * Paints the strip with timelinebar's functions and turns presses, drags and calls from other
 * widgets into seeks. SetState is the meeting point: it limits the frame to the set range, sends
 * the play state and, for movie files with scrub previews enabled, stores the frame for a delayed
 * preview. showPreview picks up the stored frame later, so a quick run of seeks ends in one
 * preview. The base class's painting, press and move handling are not called.
 */
#include "app/sidepanel/timelineslider.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/timelinebar.h"

#include <engine/qt/TimelinePlayer.h>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// The strip paints at most 15 rows, so this colour fills the rest; autofill is what makes Qt paint
// it.
void setWindowColour(QWidget* widget) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::All, QPalette::Window, QColor(41, 41, 41));
    widget->setAutoFillBackground(true);
    widget->setPalette(colours);
}

bool isCurrentItemMovieFile() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool movie = playlist->GetMovie(GetMediaController()->currentMovieId)->isMovieFile;
    playlist->UnLock();
    return movie;
}

} // namespace

TimelineSlider::TimelineSlider(QWidget* parent)
    : ClickableSlider(parent) {
    setWindowColour(this);
    schedulePreview = [this](std::function<void()> callback) {
        // With this as the context object, the callback is dropped if the slider is destroyed
        // first.
        QTimer::singleShot(100, Qt::PreciseTimer, this, std::move(callback));
    };
}

QRect TimelineSlider::SliderContentRect() const {
    return contentsRect();
}

void TimelineSlider::DrawBackGroundAndPlayPosition(QPainter& painter) {
    const QRect content = SliderContentRect();
    // The shading uses the same grey as the background of a bar without a range.
    timelinebar::drawBackgroundAndPlayPosition(
        painter, {content.left(), content.width(), content.top(), QColor(50, 50, 50), true});
}

void TimelineSlider::DrawCachedFrames(QPainter& painter) {
    const QRect content = SliderContentRect();
    timelinebar::drawCachedFrames(painter, {content.left(), content.width(), content.top(), {}});
}

void TimelineSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawBackGroundAndPlayPosition(painter);
    // Comes second because cuts and the shading beyond the out point reach into the cached rows.
    DrawCachedFrames(painter);
}

void TimelineSlider::SetState(double speed, int frame) {
    MediaController* media = GetMediaController();
    if (frame == media->GetCurrentFrame() && speed == media->GetUnmodifiedPlaySpeed()) {
        return;
    }
    const int in = media->GetInPoint();
    const int out = media->GetOutPoint();
    const int lo = -1 == in ? 0 : in;
    const int hi = -1 == out ? media->GetNumberOfFrames() - 1 : out;
    // With 20 to 80 set, 95 becomes 80 and 5 becomes 20.
    const int target = frame > hi ? hi : std::max(frame, lo);
    media->SendSetPlayState(speed, target, true);

    if (!GetApplicationState()->enableScrubPreviewFrames || !isCurrentItemMovieFile()) {
        return;
    }
    // Only the first seek starts the timer and later ones replace the stored frame, so 10, 14 and
    // 19 within 100 ms preview 19 alone. Frame and item are stored after the scheduling call, so
    // the callback must not run inside it.
    if (!previewPending) {
        previewPending = true;
        schedulePreview([this] { showPreview(); });
    }
    previewFrame = target;
    previewItem = media->currentMovieId;
}

// Adds start and frame in the higher of the two rates, converting the other part. Frame 10 with
// start 100 at 24 and a duration rate of 48 gives 10 + 200 = 210 at 48; with the rates swapped it
// gives 20 + 100 = 120 at 48.
opentime::RationalTime TimelineSlider::PreviewTime(int frame, double start, double startRate,
                                                   double durationRate) {
    if (durationRate > startRate) {
        return opentime::RationalTime(frame + start * durationRate / startRate, durationRate);
    }
    if (startRate != durationRate) {
        return opentime::RationalTime(frame * startRate / durationRate + start, startRate);
    }
    return opentime::RationalTime(frame + start, startRate);
}

void TimelineSlider::showPreview() {
    // Cleared before the early returns, since a flag left set would keep later previews from being
    // scheduled.
    previewPending = false;
    MediaController* media = GetMediaController();
    if (previewItem != media->currentMovieId) {
        return;
    }
    auto* engine = dynamic_cast<MediaVlr*>(media->currentMedia);
    if (!engine || !engine->player) {
        return;
    }
    const opentime::TimeRange& range = engine->player->timeRange();
    opentime::RationalTime time = PreviewTime(previewFrame, range.start_time().value(),
                                              range.start_time().rate(), range.duration().rate());
    if (media->IsTimeCached(time)) {
        engine->Media_ClearPreviewSeek();
    } else {
        engine->Media_SetPreviewSeekTime(time);
    }
}

int TimelineSlider::seekValueAt(int x) const {
    return width() > 0 ? x * (maximum() / width()) : 0;
}

void TimelineSlider::mousePressEvent(QMouseEvent* event) {
    MediaController* media = GetMediaController();
    const int x = timelinebar::pointerX(event);
    setValue(seekValueAt(x));
    const int frames = media->GetNumberOfFrames();
    const int frame = timelinebar::frameAt(frames, width(), x);
    timelinebar::clearRangeOutside(frame);
    if (frame != media->GetCurrentFrame()) {
        SetState(media->GetUnmodifiedPlaySpeed(), frame);
    }
    timelinebar::clearPreview();
    // An accepted press does not travel on to the container, which would handle it as a seek of
    // its own.
    event->accept();
}

void TimelineSlider::mouseMoveEvent(QMouseEvent* event) {
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        return;
    }
    const int x = timelinebar::pointerX(event);
    const int frames = media->GetNumberOfFrames();
    if (Qt::NoButton == event->buttons()) {
        timelinebar::stripHover(x, width());
    } else if (Qt::LeftButton == event->buttons()) {
        setValue(seekValueAt(x));
        const int target = timelinebar::holdInSetRange(timelinebar::frameAt(frames, width(), x));
        if (target != media->GetCurrentFrame()) {
            SetState(media->GetUnmodifiedPlaySpeed(), target);
        }
        timelinebar::clearPreview();
    } else {
        timelinebar::clearPreview();
    }
    timelinebar::displayLinkStart();
}

void TimelineSlider::leaveEvent(QEvent* event) {
    timelinebar::clearPreview();
    timelinebar::displayLinkStart();
    QSlider::leaveEvent(event);
}
