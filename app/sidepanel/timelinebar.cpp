/*
 * Converts between frames and columns, paints the bar in layers and collects the comment markers.
 * Apart from the replaceable Entries table nothing is stored here; media, playlist and note data
 * are read afresh on each call. Single frames are placed with positionScale and spans with
 * rangeScale, both ending in toPixel, while pointer input comes back through frameAt. A change to
 * the in and out points has to precede syncRange, which sends what the movie holds at that moment.
 */
#include "app/sidepanel/timelinebar.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/sidepanel/sidebar.h"
#include "app/sidepanel/timelineslider.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace timelinebar {

namespace {

const QColor noRangeBackground(50, 50, 50);
const QColor noRangePlayed(102, 102, 102);
const QColor rangeBackground(134, 223, 154);
const QColor commentRangeBackground(178, 178, 178);
const QColor cutColour("#2F353B");
const QColor cachedColour(80, 80, 80);

//! Fills the columns a to b and the rows y0 to y1, both ends included.
void fillSpan(QPainter& painter, int a, int b, int y0, int y1, const QColor& colour) {
    if (b < a) {
        return;
    }
    painter.fillRect(QRect(QPoint(a, y0), QPoint(b, y1)), colour);
}

// Adds up durations from the first cut's start and darkens every second cut; later start times are
// not read. The played part is filled afterwards and covers rows top to top + 11, so up to the
// current frame a cut shows only in the two rows below them.
void drawCuts(QPainter& painter, const Layout& layout, int frames) {
    MediaController* media = GetMediaController();
    const std::vector<opentime::TimeRange> cuts = media->GetCuts();
    if (cuts.size() < 2) {
        return;
    }
    const double timeScale = media->GetTimeScale();
    const float scale = rangeScale(layout.width, frames);
    int x = toPixel(cuts.front().start_time().value());
    for (size_t i = 0; i < cuts.size(); ++i) {
        const opentime::RationalTime duration = cuts[i].duration();
        double d = duration.value();
        // A duration may have another rate than the media: 48 at rate 24 with a time scale of 30
        // becomes 48 / 24 * 30 = 60 frames.
        if (duration.rate() != timeScale && duration.rate() > 0.0) {
            d = d / duration.rate() * timeScale;
        }
        const int end = toPixel(x + d);
        if (0 == x && end == frames) {
            continue;
        }
        const int a = layout.left + toPixel(static_cast<double>(x) * scale);
        const int b = layout.left + toPixel(static_cast<double>(end) * scale);
        // Unpainted cuts move the start too, so this comes before the colour test, and after a is
        // computed.
        x = end;
        if (1 == i % 2) {
            fillSpan(painter, a, b, layout.top + 1, layout.top + 13, cutColour);
        }
    }
}

} // namespace

// Divides by n - 1 so that the first frame lands on 0 and the last on the full width: 500 pixels
// and 101 frames give 5 pixels a frame, and frame 100 lands on 500.
float positionScale(int width, int frames) {
    if (frames <= 1 || width <= 0) {
        return 0.0F;
    }
    return static_cast<float>(width) / static_cast<float>(frames - 1);
}

// Divides by n because a span ends at start plus length: with 100 frames on 500 pixels, a span of
// 0 to 100 fills the width exactly.
float rangeScale(int width, int frames) {
    if (frames <= 0 || width <= 0) {
        return 0.0F;
    }
    return static_cast<float>(width) / static_cast<float>(frames);
}

int toPixel(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), -limit, limit));
}

int pointerX(const QMouseEvent* event) {
    return toPixel(std::round(event->position().x()));
}

int frameAt(int frames, int width, double x) {
    if (frames <= 0 || width <= 0) {
        return 0;
    }
    const float perPixel = static_cast<float>(frames) / static_cast<float>(width);
    return std::clamp(toPixel(perPixel * static_cast<float>(x)), 0, frames - 1);
}

// 1000 frames give a step of 4. Frame 9 has remainder 1 and goes down to 8; frame 10 has remainder
// 2, which is not below 4 / 2, and goes up to 12.
int snapHoverFrame(int frame, int frames) {
    if (frames > 256) {
        const int step = std::max(2, static_cast<int>(std::ceil(frames / 256.0)));
        const int r = frame % step;
        if (0 != r) {
            frame = r < step / 2 ? frame - r : frame + step - r;
        }
    }
    // Snapping up can pass the end: frame 999 of 1000 becomes 1000 and is pulled back to 999.
    return std::clamp(frame, 0, std::max(0, frames - 1));
}

// Later layers cover earlier ones, so the order matters: background, cuts, played part, then the
// shading beyond the set points.
void drawBackgroundAndPlayPosition(QPainter& painter, const Layout& layout) {
    MediaController* media = GetMediaController();
    const int frames = media->GetNumberOfFrames();
    const int current = media->GetCurrentFrame();
    const int in = media->GetInPoint();
    const int out = media->GetOutPoint();
    const bool range = -1 != in || -1 != out;
    const int left = layout.left;
    const int right = layout.left + layout.width - 1;
    const int top = layout.top;

    QColor background = noRangeBackground;
    if (range) {
        background = layout.greyWhileCommentRange && 3 == editMode() ? commentRangeBackground
                                                                     : rangeBackground;
    }
    fillSpan(painter, left, right, top, top + 11, background);
    drawCuts(painter, layout, frames);

    if (current < 0 || !media->HasMedia()) {
        return;
    }
    const float k = positionScale(layout.width, frames);
    const int played = left + toPixel(static_cast<float>(current) * k);
    fillSpan(painter, left, played, top, top + 11, range ? background.darker(125) : noRangePlayed);
    if (!range) {
        return;
    }
    if (-1 != in) {
        fillSpan(painter, left, left + toPixel(static_cast<float>(in) * k), top, top + 11,
                 layout.outsideRange);
    }
    if (-1 != out) {
        fillSpan(painter, left + toPixel(static_cast<float>(out) * k), right, top, top + 14,
                 layout.outsideRange);
    }
}

// Cached times are shifted by the global start frame to count from 0. With start 1000 and 200
// frames on 500 pixels, a range at 1100 lasting 50 runs from 100 * 2.5 = 250 to 375, plus the
// layout's left.
void drawCachedFrames(QPainter& painter, const Layout& layout) {
    MediaController* media = GetMediaController();
    const std::vector<opentime::TimeRange> cached = media->GetCachedFrames();
    if (cached.empty()) {
        return;
    }
    const int start = media->GetGlobalStartFrame(true);
    const float scale = rangeScale(layout.width, media->GetNumberOfFrames());
    for (const opentime::TimeRange& range : cached) {
        const double s = range.start_time().value();
        const double d = range.duration().value();
        const int left = toPixel((s - start) * scale) + layout.left;
        // Rounding up keeps short ranges visible: one frame at 0.1 pixels gets length 1 and, with
        // both ends filled, two columns.
        const auto length = static_cast<float>(std::ceil(static_cast<double>(scale) * d));
        const int right = toPixel(static_cast<float>(left) + length);
        fillSpan(painter, left, right, layout.top + 12, layout.top + 14, cachedColour);
    }
}

std::vector<DisplayStoreEntryNote*> markerNotes() {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    // The version id is copied into a QString under the lock, so the movie is not touched after
    // UnLock.
    playlist->Lock();
    QString version =
        QString::fromStdString(playlist->GetMovie(media->currentMovieId)->mireloVersionId);
    playlist->UnLock();
    std::vector<DisplayStoreEntryNote*> notes =
        GetDisplayStore()->GetMireloNotes(media->currentMovieId, version);
    DisplayStoreEntryNote* pending = nullptr;
    if (1 == GetApplicationState()->preferredNoteUI) {
        if (notesWindowExists()) {
            pending = getNotesWindow()->pendingNote;
        }
    } else if (MainWindow* window = getMainWindow()) {
        // While a new comment is composed the panel's active note is that comment.
        Sidebar* panel = window->getSidebar();
        if (1 == panel->editMode) {
            pending = panel->GetActiveNote();
        }
    }
    // It goes last because markers() colours a frame by its first note: a saved comment there
    // keeps its colour and the new one only adds to the count.
    if (pending) {
        notes.push_back(pending);
    }
    return notes;
}

// Notes on frames 12, 40 and 12 give two markers: 12 with the image for several comments, coloured
// by its first note, and 40 with the single one.
std::vector<Marker> markers() {
    const std::vector<DisplayStoreEntryNote*> notes = markerNotes();
    std::vector<Marker> out;
    std::set<int> seen;
    for (const DisplayStoreEntryNote* note : notes) {
        const int frame = note->frameNumber;
        if (seen.insert(frame).second) {
            out.push_back(
                {frame, markerPath(multipleNotesForFrame(notes, frame)), markerColour(note)});
        }
    }
    return out;
}

void handleFrames(int& in, int& out) {
    MediaController* media = GetMediaController();
    const int setIn = media->GetInPoint();
    const int setOut = media->GetOutPoint();
    in = media->GetCurrentFrame();
    out = in;
    if (-1 != setIn || -1 != setOut) {
        in = -1 != setIn ? setIn : 0;
        out = -1 != setOut ? setOut : media->GetNumberOfFrames() - 1;
    }
}

// Press handlers call this before they scrub, because TimelineSlider::SetState would otherwise
// stop the seek at the edge of the range. The comparisons are strict: with 20 to 80 set, frame 80
// keeps the range and 81 clears it.
void clearRangeOutside(int frame) {
    MediaController* media = GetMediaController();
    if (MovieIndex_Invalid == media->currentMovieId) {
        return;
    }
    const int in = media->GetInPoint();
    const int out = media->GetOutPoint();
    if ((-1 != in && frame < in) || (-1 != out && frame > out)) {
        media->ClearInOutPoints();
        syncRange();
    }
}

// Drags use this where presses use clearRangeOutside: the range stays and the frame stops at its
// edge, so 95 with 20 to 80 set gives 80.
int holdInSetRange(int frame) {
    MediaController* media = GetMediaController();
    const int in = media->GetInPoint();
    const int out = media->GetOutPoint();
    if (-1 != in && frame < in) {
        frame = in;
    }
    if (-1 != out && frame > out) {
        frame = out;
    }
    return frame;
}

bool multipleNotesForFrame(const std::vector<DisplayStoreEntryNote*>& notes, int frame) {
    return std::count_if(notes.begin(), notes.end(), [frame](const DisplayStoreEntryNote* note) {
               return note->frameNumber == frame;
           }) >= 2;
}

QColor markerColour(const DisplayStoreEntryNote* note) {
    if (!note->colour.isEmpty()) {
        return QColor::fromString(note->colour);
    }
    return QColor("#7EE1FF");
}

QString markerPath(bool several) {
    return several ? QStringLiteral(":/Resources/framelabelmulti.svg")
                   : QStringLiteral(":/Resources/framelabel.svg");
}

QImage currentFrameDot(QSize size) {
    // Drawn at its own size, antialiased, rather than drawn large and scaled down: a large
    // picture is filled and scaled on Qt's worker threads, which the window's construction
    // would wait for.
    QImage dot(size, QImage::Format_RGBA8888);
    dot.fill(Qt::transparent);
    // All measures follow from the width: at 11 pixels the disc is 4.4 wide, 3.3 from the left and
    // 5.9 from the top.
    const double scale = size.width() / 150.0;
    {
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(45 * scale, 80 * scale, 60 * scale, 60 * scale));
    }
    return dot;
}

int editMode() {
    if (1 == GetApplicationState()->preferredNoteUI) {
        return notesWindowExists() ? getNotesWindow()->editMode : 0;
    }
    MainWindow* window = getMainWindow();
    return window ? window->getSidebar()->editMode : 0;
}

// Reads the points from the movie under the playlist lock, so it has to run after the change it
// reports.
void syncRange() {
    Reviziz* review = GetReviziz();
    if (!review->connected) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
    review->SendInOutPoint(movie->GetInPoint(), movie->GetOutPoint());
    playlist->UnLock();
}

void showNoteDrawings(int frame) {
    for (DisplayStoreEntryNote* note :
         GetDisplayStore()->GetMireloNotes(GetMediaController()->currentMovieId, frame)) {
        note->timelineShown = true;
        note->drawingsVisibility = 1;
    }
    // The entry may have been replaced by an empty function, and calling an empty std::function
    // throws.
    if (GetEntries().setupShowAllMireloAnnotations) {
        GetEntries().setupShowAllMireloAnnotations();
    }
}

void clearPreview() {
    setPreview(-1, -1);
}

void setPreview(int x, int frame) {
    if (ViewController::instance) {
        ViewController::instance->scrubPreviewX = x;
        ViewController::instance->scrubPreviewFrame = frame;
    }
}

// Only the frame is snapped, x is passed on unchanged: with 1000 frames on 500 pixels, x = 5 gives
// frame 10, stored as 12.
void stripHover(int x, int width) {
    if (GetApplicationState()->visualTimelineShow) {
        clearPreview();
        return;
    }
    const int frames = GetMediaController()->GetNumberOfFrames();
    setPreview(x, snapHoverFrame(frameAt(frames, width, x), frames));
}

void displayLinkStart() {
    if (ViewController::instance) {
        ViewController::instance->DisplayLinkStart();
    }
}

// Does nothing when the entry is empty or yields no slider. SetState applies the range limits.
void scrub(int frame) {
    MediaController* media = GetMediaController();
    const auto& slider = GetEntries().timelineSlider;
    if (TimelineSlider* strip = slider ? slider() : nullptr) {
        strip->SetState(media->GetUnmodifiedPlaySpeed(), frame);
    }
}

namespace {

// Each function looks up its window when called, so the table can be built before the window
// exists.
Entries mainWindowEntries() {
    Entries entries;
    entries.controlBackgroundHeight = [] {
        MainWindow* window = getMainWindow();
        return window ? window->getControlBackgroundHeight() : 0;
    };
    entries.timelineWidgetVisible = [] {
        MainWindow* window = getMainWindow();
        return window && window->IsTimelineWidgetVisible();
    };
    entries.timelineSlider = []() -> TimelineSlider* {
        MainWindow* window = getMainWindow();
        return window ? window->getTimelineSlider() : nullptr;
    };
    entries.viewerSize = [] {
        ViewController* viewer = ViewController::instance.get();
        return viewer && viewer->GetRenderTarget() ? viewer->GetRenderTarget()->geometry().size()
                                                   : QSize();
    };
    entries.setupShowAllMireloAnnotations = [] {
        if (MainWindow* window = getMainWindow()) {
            window->SetupShowAllMireloAnnotations();
        }
    };
    return entries;
}

// Built on first use. A reset assigns into this same object, so references from GetEntries stay
// valid.
Entries& entriesStore() {
    static Entries entries = mainWindowEntries();
    return entries;
}

} // namespace

Entries& GetEntries() {
    return entriesStore();
}

void ResetEntriesForTests() {
    entriesStore() = mainWindowEntries();
}

} // namespace timelinebar
