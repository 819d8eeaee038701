#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class DisplayStoreEntryNote;
class QMouseEvent;
class QPainter;
class TimelineSlider;

//! What the on-viewer timeline and the main window's strip share: the frame-to-pixel scales,
//! the painted bar, the comment markers' list and look, the hover snap and the range sync.
namespace timelinebar {

//! Where a bar is painted: its first column, its width in pixels and its top row. The bar
//! rows are top .. top + 11, the cached-frame rows top + 12 .. top + 14.
struct Layout {
    int left = 0;
    int width = 0;
    int top = 0;
    //! The colour of the part outside the in/out range.
    QColor outsideRange;
    //! The range background turns light grey while a comment's range is shown (edit mode 3).
    bool greyWhileCommentRange = false;
};

//! w / (n - 1): the scale of frame positions. 0 for a single frame or no width, so everything
//! lands at the left edge.
float positionScale(int width, int frames);
//! w / n: the scale of cuts and cached ranges; 0 without frames or width.
float rangeScale(int width, int frames);
//! Truncates toward zero; an infinite or NaN value gives 0.
int toPixel(double value);
//! The pointer's x in whole pixels, rounded.
int pointerX(const QMouseEvent* event);
//! The frame under a pointer x: trunc((n / w) x), held to 0 .. n - 1 (0 without frames).
int frameAt(int frames, int width, double x);
//! The hover frame: for n > 256 snapped to the nearest multiple of max(2, ceil(n / 256)),
//! then held to the last frame.
int snapHoverFrame(int frame, int frames);

//! The background with the cuts and the played part, and the shading outside the range.
void drawBackgroundAndPlayPosition(QPainter& painter, const Layout& layout);
//! The cached ranges in the three bottom rows.
void drawCachedFrames(QPainter& painter, const Layout& layout);

//! The comments the markers stand for: the current item's comments of its version, then the
//! comment being written, when there is one.
std::vector<DisplayStoreEntryNote*> markerNotes();

//! One marker per commented frame, for the first comment of that frame.
struct Marker {
    int frame = 0;
    //! The marker image: several comments on the frame or one.
    QString path;
    QColor colour;
};
//! The markers of `markerNotes()`, in its order.
std::vector<Marker> markers();

//! The frames the in and out handles stand at: the set points, the ends of the media for an
//! unset one beside a set one, the current frame when neither is set.
void handleFrames(int& in, int& out);
//! Clears the current item's range, telling the review session, when the frame lies below a
//! set in point or above a set out point.
void clearRangeOutside(int frame);
//! The frame held between the set in and out points.
int holdInSetRange(int frame);
//! True when at least two notes of the list are on the frame.
bool multipleNotesForFrame(const std::vector<DisplayStoreEntryNote*>& notes, int frame);
//! The marker's tint: the note's colour, "#7EE1FF" when it has none.
QColor markerColour(const DisplayStoreEntryNote* note);
//! ":/Resources/framelabelmulti.svg" for a frame with several comments, else
//! ":/Resources/framelabel.svg".
QString markerPath(bool several);
//! A black disc over a marker of that size, drawn large and scaled down smoothly.
QImage currentFrameDot(QSize size);

//! The note editor's edit mode: the comments window's when "preferredNoteUI" is 1, else the
//! side panel's (1 composing, 3 a comment's range shown).
int editMode();
//! Sends the current item's in and out points to the review session while it is connected.
void syncRange();
//! The comments of the current item's frame show their drawings, which are then drawn.
void showNoteDrawings(int frame);
//! Clears the viewer's timeline-preview point.
void clearPreview();
//! Sets the viewer's timeline-preview point.
void setPreview(int x, int frame);
//! The strip's hover at x of a width: the snapped frame under it becomes the preview point,
//! none while the editorial timeline is on.
void stripHover(int x, int width);
//! Keeps the viewer repainting for a while.
void displayLinkStart();
//! Scrubs to the frame through the main window's strip slider, at the current speed.
void scrub(int frame);

//! The main window's members the strip and the on-viewer controls call. They default to the
//! main window's own; tests replace them.
struct Entries {
    //! Draws the asset-service annotations of the current frame.
    std::function<void()> setupShowAllMireloAnnotations;
    //! The height of the main window's strip and control bar below the viewer.
    std::function<int()> controlBackgroundHeight;
    //! The main window's editorial timeline widget is shown.
    std::function<bool()> timelineWidgetVisible;
    //! The main window's strip slider, the one scrub entry.
    std::function<TimelineSlider*()> timelineSlider;
    //! The size of the viewer window the on-viewer controls paint over.
    std::function<QSize()> viewerSize;
};
Entries& GetEntries();
//! Test only: back to the main window's members.
void ResetEntriesForTests();

} // namespace timelinebar
