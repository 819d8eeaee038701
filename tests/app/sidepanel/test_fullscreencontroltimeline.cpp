// The timeline of the on-viewer controls: positions, markers, scrubbing, handle drags and the
// hover preview.
#include "controlstestsupport.h"

#include "app/dialogs/tintcache.h"
#include "app/sidepanel/fullscreencontrolelements.h"
#include "app/sidepanel/fullscreencontroltimeline.h"
#include "app/sidepanel/timelineslider.h"

#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace {

// Drives the on-viewer timeline without a window: the fixture installs hooks in the global
// timelinebar entries, builds the timeline, calls its paint and mouse handlers directly and then
// checks the media back end, the viewer's preview fields and the painted pixels. Tests paint
// before they read markers or handle rectangles, which are expected to match the last painting.
// The bar is this many pixels high at the bottom of the viewer, so a viewer 720 high has the bar's
// top at 640.
constexpr int barHeight = 80;

} // namespace

class FullScreenControlTimelineTest : public ControlsTest {
protected:
    // All hooks are in place before the timeline is constructed. They capture the fixture and read
    // its members when called, so a test can change size or widgetVisible later and the next call
    // sees the new value.
    void SetUp() override {
        ControlsTest::SetUp();
        setViewer(1935, 720);
        timelinebar::Entries& entries = timelinebar::GetEntries();
        entries.controlBackgroundHeight = [] { return barHeight; };
        entries.timelineWidgetVisible = [this] { return widgetVisible; };
        entries.timelineSlider = [this] { return &slider; };
        entries.setupShowAllMireloAnnotations = [this] { ++drawingsSetUp; };
        // Callbacks are dropped, so scrubbing in these tests runs no preview work.
        slider.schedulePreview = [](std::function<void()>) {};
        timeline = std::make_unique<FullScreenControlTimeline>();
    }
    void TearDown() override {
        // The timeline goes before the base class tears down the state it works on.
        timeline.reset();
        ControlsTest::TearDown();
    }

    void setViewer(int width, int height) {
        size = QSize(width, height);
        timelinebar::GetEntries().viewerSize = [this] { return size; };
    }
    int top() const { return size.height() - barHeight; }

    // Starts from a transparent image, so a pixel the timeline leaves alone keeps alpha 0; the
    // test with the timeline widget shown relies on that.
    QImage paint() {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        timeline->Paint(painter);
        painter.end();
        return image;
    }
    bool press(QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        return timeline->ButtonPressed(&e);
    }
    // A move has no button of its own. The held buttons alone tell a handle drag from a hover, and
    // the result says whether the timeline took the event.
    bool move(QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, buttons,
                      Qt::NoModifier);
        return timeline->MouseMoved(&e);
    }
    void release(QPoint at) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        timeline->ButtonReleased(&e);
    }

    QSize size;
    bool widgetVisible = false;
    int drawingsSetUp = 0;
    TimelineSlider slider;
    std::unique_ptr<FullScreenControlTimeline> timeline;
};

TEST_F(FullScreenControlTimelineTest, FramesSitOnTheBarAndAPressSelectsThem) {
    ControlsMedia* back = load(101);
    back->frame = 50;
    comment("a", 50);
    // A width of 1935 leaves x 8 to 1927 inclusive, which is 1920 pixels. Frame 50 of 0 to 100
    // then lies 1920 / 100 * 50 = 960 pixels in, so the played colour ends at 8 + 960 = 968.
    EXPECT_EQ(QRect(QPoint(8, top()), QPoint(1927, top() + 14)), timeline->SliderContentRect());
    const QImage image = paint();
    EXPECT_TRUE(near(QColor(102, 102, 102), image.pixelColor(968, top() + 5)));
    EXPECT_TRUE(near(QColor(50, 50, 50), image.pixelColor(969, top() + 5)));
    ASSERT_EQ(1U, timeline->markers.size());
    // The marker's x is the 960 without the left margin of 8; its y is the bottom row of the
    // slider rectangle.
    EXPECT_EQ(960, timeline->markers.front()->x);
    EXPECT_EQ(top() + 14, timeline->markers.front()->y);

    back->frame = 0;
    EXPECT_TRUE(press({968, top() + 5}));
    EXPECT_EQ(50, back->frame);
    EXPECT_TRUE(timeline->dragging);
    // The far right end stays on the last frame and keeps a set in point.
    back->in = 20;
    EXPECT_TRUE(press({1927, top() + 5}));
    EXPECT_EQ(20, back->in);
    EXPECT_EQ(100, back->frame);
    // Outside the band the press is not taken.
    EXPECT_FALSE(press({968, top() - 20}));
}

TEST_F(FullScreenControlTimelineTest, OneMarkerPerCommentedFrameWithItsImage) {
    load(101);
    // Two comments share frame 10, so they get one marker with the "multi" image in the first
    // comment's colour. Frame 20 has a single comment without a given colour and uses the plain
    // image in #7EE1FF.
    comment("a", 10, "#ff0000");
    comment("b", 10, "#00ff00");
    comment("c", 20);
    paint();
    ASSERT_EQ(2U, timeline->markers.size());
    const QImage several =
        TintCache::tintedPixmap(":/Resources/framelabelmulti.svg", QSize(12, 16), QColor("#ff0000"))
            .toImage();
    const QImage single =
        TintCache::tintedPixmap(":/Resources/framelabel.svg", QSize(12, 16), QColor("#7EE1FF"))
            .toImage();
    EXPECT_EQ(several, timeline->markers[0]->pixmap.toImage());
    EXPECT_EQ(single, timeline->markers[1]->pixmap.toImage());
    EXPECT_EQ(10, timeline->markers[0]->data.toInt());

    // A marker press jumps there through the strip and shows the comments' drawings.
    EXPECT_TRUE(press(timeline->markers[1]->hitRect.center()));
    EXPECT_EQ(20, GetMediaController()->GetCurrentFrame());
    EXPECT_EQ(1, drawingsSetUp);
}

TEST_F(FullScreenControlTimelineTest, DraggingTheOutHandleSetsTheRangeAndBack) {
    ControlsMedia* back = load(101);
    back->frame = 40;
    paint();
    ASSERT_TRUE(press(timeline->outHandleRect.center()));
    EXPECT_TRUE(timeline->outHandleDragging);
    // trunc(101 / 1920 * 1521) = 80.
    EXPECT_TRUE(move({1521, top() + 5}, Qt::LeftButton));
    // With no range set, the play position at the start of the drag becomes the in point, and the
    // dragged frame becomes the out point and the paused play position.
    EXPECT_EQ(40, back->in);
    EXPECT_EQ(80, back->out);
    EXPECT_EQ(80, back->frame);
    EXPECT_EQ(0.0, back->speed);
    // x 700 gives trunc(101 / 1920 * 700) = 36, before the in point 40. Both bounds are cleared,
    // yet the frame stays at 80, unlike in the main window's strip, where it goes to 40.
    EXPECT_TRUE(move({700, top() + 5}, Qt::LeftButton));
    EXPECT_EQ(-1, back->in);
    EXPECT_EQ(-1, back->out);
    EXPECT_EQ(80, back->frame);
    release({700, top() + 5});
    EXPECT_FALSE(timeline->outHandleDragging);
    // Once the handle is released, a move without buttons is a plain hover and is not taken.
    EXPECT_FALSE(move({700, top() + 5}, Qt::NoButton));
    EXPECT_FALSE(timeline->dragging);
}

TEST_F(FullScreenControlTimelineTest, HoverSnapsForLongMedia) {
    load(1000);
    ViewController* viewer = GetViewController();
    // trunc(1000 / 1920 * 962) = 501, snapped by 4 to 500; 964 gives 502, then 504.
    EXPECT_FALSE(move({962, top() + 5}, Qt::NoButton));
    EXPECT_EQ(962, viewer->scrubPreviewX);
    EXPECT_EQ(500, viewer->scrubPreviewFrame);
    move({964, top() + 5}, Qt::NoButton);
    EXPECT_EQ(504, viewer->scrubPreviewFrame);
    // Never one past the last frame.
    move({1927, top() + 5}, Qt::NoButton);
    EXPECT_EQ(999, viewer->scrubPreviewFrame);
    // Over an open menu there is no preview.
    timeline->pointerInMenu = [](QSinglePointEvent*) { return true; };
    move({964, top() + 5}, Qt::NoButton);
    EXPECT_EQ(-1, viewer->scrubPreviewFrame);
}

TEST_F(FullScreenControlTimelineTest, BothVisualTimelineSettingsTakeThePressAndMoveNothing) {
    ControlsMedia* back = load(101);
    back->frame = 10;
    GetApplicationState()->visualTimelineShow = true;
    GetApplicationState()->visualTimelineShowFullscreen = true;
    // This x would otherwise seek to frame 50. The press still counts as taken, but the frame must
    // stay at 10.
    EXPECT_TRUE(press({968, top() + 5}));
    EXPECT_EQ(10, back->frame);
    ViewController* viewer = GetViewController();
    // A stale value is planted so that the -1 below proves the hover cleared it.
    viewer->scrubPreviewFrame = 3;
    EXPECT_FALSE(move({968, top() + 5}, Qt::NoButton));
    EXPECT_EQ(-1, viewer->scrubPreviewFrame);
    // The main window's own timeline widget shown: nothing is painted.
    widgetVisible = true;
    const QImage image = paint();
    EXPECT_EQ(0, image.pixelColor(968, top() + 5).alpha());
}

TEST_F(FullScreenControlTimelineTest, ASingleFrameAndANarrowViewerStayAtTheLeftEdge) {
    ControlsMedia* back = load(1);
    back->in = 0;
    comment("a", 0);
    // One frame leaves no distance between first and last frame to divide by, and a width of 10
    // puts the right edge, 10 - 8 = 2, left of the left edge at 8. Positions must still come out
    // at the left edge, as frame 0.
    setViewer(10, 200);
    paint();
    ASSERT_EQ(1U, timeline->markers.size());
    EXPECT_EQ(0, timeline->markers.front()->x);
    EXPECT_EQ(-1, timeline->inHandleRect.left());
    EXPECT_TRUE(press({5, top() + 5}));
    EXPECT_EQ(0, back->frame);
    ViewController* viewer = GetViewController();
    move({5, top() + 5}, Qt::NoButton);
    EXPECT_EQ(0, viewer->scrubPreviewFrame);
}
