// The main window's timeline strip: the slider's scrub entry and its painting, the
// container's markers, handles and margins.
#include "controlstestsupport.h"

#include "app/sidepanel/timelinecontainer.h"
#include "app/sidepanel/timelineslider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace {

//! The strip as the main window's form lays it out: the slider in a container with margins
//! 8, 10, 8 and 16.
struct Strip {
    // The container is 41 high, so the margins of 10 and 16 leave 15 for the slider. A width of
    // 1016 gives a slider of 1000 pixels, which keeps the pixel sums in the tests round.
    explicit Strip(int width) {
        container.resize(width, 41);
        auto* layout = new QVBoxLayout(&container);
        layout->setSpacing(0);
        layout->setContentsMargins(8, 10, 8, 16);
        // The container is the parent and deletes the slider, so the pointer here does not own it.
        slider = new TimelineSlider(&container);
        slider->setOrientation(Qt::Horizontal);
        slider->setMaximum(9999);
        slider->setPageStep(0);
        slider->setMaximumSize(16777215, 15);
        slider->setAutoFillBackground(false);
        // Qt does not deliver moves without a held button to a widget that lacks mouse tracking,
        // so hover() on the slider depends on this.
        slider->setMouseTracking(true);
        layout->addWidget(slider);
        // Callbacks are kept instead of run; no preview work happens unless a test calls one.
        slider->schedulePreview = [this](std::function<void()> callback) {
            scheduled.push_back(std::move(callback));
        };
        // Lets the container count as shown, with its layout active, without a window appearing on
        // the screen.
        container.setAttribute(Qt::WA_DontShowOnScreen);
        container.show();
        // Sets the geometry directly, so the tests don't depend on when or how the layout sizes
        // the slider.
        slider->setGeometry(8, 10, width - 16, 15);
    }
    QImage grabSlider() { return slider->grab().toImage(); }
    QImage grabContainer() { return container.grab().toImage(); }

    TimelineContainer container;
    TimelineSlider* slider = nullptr;
    std::vector<std::function<void()>> scheduled;
};

// sendEvent delivers at once, so a test can check the outcome on the next line. The position is in
// the widget's own coordinates: the same spot has an x 8 larger on the container than on the
// slider.
void send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void press(QWidget* widget, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    send(widget, QEvent::MouseButtonPress, at, button, button);
}

// Needs no press before it: a move with the left button held is enough for the slider to scrub.
void drag(QWidget* widget, QPointF at) {
    send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void hover(QWidget* widget, QPointF at) {
    send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

void release(QWidget* widget, QPointF at) {
    send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

} // namespace

class TimelineSliderTest : public ControlsTest {};

TEST_F(TimelineSliderTest, SetStateHoldsTheFrameInsideTheRange) {
    struct Case {
        int in, out, frame;
        double speed;
        int startFrame;
        double startSpeed;
        size_t playStates;
        int expected;
    };
    // Each row gives the range, the requested frame and speed, the starting frame and speed, how
    // many play states must be recorded, and the frame expected in the last one. With the range 10
    // to 50, a request for 60 ends at 50 and one for 5 at 10; with no range, 150 ends at 99, the
    // last of 100 frames.
    const Case cases[] = {
        {-1, -1, 30, 1.0, 30, 1.0, 0, 30}, // same frame, same speed: nothing
        {-1, -1, 30, 0.0, 30, 1.0, 1, 30}, // same frame at speed 0: pauses there
        {10, 50, 60, 0.0, 20, 0.0, 1, 50},  {10, 50, 5, 0.0, 20, 0.0, 1, 10},
        {-1, -1, 150, 0.0, 20, 0.0, 1, 99},
    };
    for (const Case& c : cases) {
        // Loaded anew for each row, so the count of recorded play states starts from zero.
        ControlsMedia* back = load(100);
        back->in = c.in;
        back->out = c.out;
        back->frame = c.startFrame;
        back->speed = c.startSpeed;
        TimelineSlider slider;
        slider.schedulePreview = [](std::function<void()>) {};
        slider.SetState(c.speed, c.frame);
        // Asserted, not just expected, because back() below must not run on an empty list.
        ASSERT_EQ(c.playStates, back->playStates.size()) << c.frame;
        if (c.playStates) {
            EXPECT_EQ(c.expected, back->playStates.back().second) << c.frame;
            EXPECT_EQ(c.speed, back->playStates.back().first);
        }
    }
}

TEST_F(TimelineSliderTest, ScrubPreviewsAreCoalescedToTheLastTarget) {
    load(100);
    TimelineSlider slider;
    std::vector<std::function<void()>> scheduled;
    slider.schedulePreview = [&](std::function<void()> callback) {
        scheduled.push_back(std::move(callback));
    };
    // Ten scrubs before the callback runs queue one callback only. The target is kept in the
    // slider and overwritten each time, so the one callback works with the last frame, 19.
    for (int frame = 10; frame < 20; ++frame) {
        slider.SetState(0.0, frame);
    }
    ASSERT_EQ(1U, scheduled.size());
    EXPECT_EQ(19, slider.previewFrame);
    EXPECT_EQ(item, slider.previewItem);
    // Running the callback clears the pending flag; while that flag is set, further scrubs only
    // replace the target.
    scheduled.front()();
    EXPECT_FALSE(slider.previewPending);
    // The next scrub schedules again.
    slider.SetState(0.0, 40);
    // The first callback is still in the list, so 2 means one new one.
    EXPECT_EQ(2U, scheduled.size());

    // Off for a still image, and with the setting off.
    load(100, false);
    TimelineSlider still;
    int stillScheduled = 0;
    still.schedulePreview = [&](std::function<void()>) { ++stillScheduled; };
    still.SetState(0.0, 30);
    // A movie is loaded again so that only the switched-off setting can hold the preview back.
    load(100);
    GetApplicationState()->enableScrubPreviewFrames = false;
    still.SetState(0.0, 30);
    EXPECT_EQ(0, stillScheduled);
}

TEST_F(TimelineSliderTest, PreviewTimeFollowsThePlayersRates) {
    // Duration rate above the start rate: the start is rescaled.
    EXPECT_EQ(opentime::RationalTime(10 + 86400.0 * 48 / 24, 48),
              TimelineSlider::PreviewTime(10, 86400.0, 24.0, 48.0));
    // Now the start rate is the higher one, so the frame is rescaled instead: 10 at 24 becomes 20
    // at 48, plus 100 gives 120.
    EXPECT_EQ(opentime::RationalTime(10 * 48.0 / 24 + 100, 48),
              TimelineSlider::PreviewTime(10, 100.0, 48.0, 24.0));
    EXPECT_EQ(opentime::RationalTime(110, 24), TimelineSlider::PreviewTime(10, 100.0, 24.0, 24.0));
}

TEST_F(TimelineSliderTest, PressSetsTheValueAndSeeksWithAnyButton) {
    ControlsMedia* back = load(100);
    Strip strip(1016);
    ASSERT_EQ(1000, strip.slider->width());
    press(strip.slider, {500.0, 5.0});
    // The value and the frame are separate results. The frame follows the pixel, 100 / 1000 * 500
    // = 50, whereas 4500 of 9999 would be only about 45 percent.
    EXPECT_EQ(4500, strip.slider->value());
    EXPECT_EQ(50, back->frame);
    press(strip.slider, {250.0, 5.0}, Qt::RightButton);
    EXPECT_EQ(25, back->frame);
    // A right button on the container's margin does not seek.
    press(&strip.container, {900.0, 38.0}, Qt::RightButton);
    EXPECT_EQ(25, back->frame);
    // The left one does, by the container's width.
    press(&strip.container, {1015.0, 38.0});
    EXPECT_EQ(99, back->frame);
}

TEST_F(TimelineSliderTest, PressOutsideASetBoundClearsTheRangeDragKeepsIt) {
    ControlsMedia* back = load(100);
    Strip strip(1016);
    back->in = 40;
    back->out = 60;
    back->frame = 50;
    // x 100 means frame 10 and x 900 means frame 90. A drag holds them at the bounds 40 and 60 and
    // leaves the range alone, while the press at x 100 further down drops the range and really
    // goes to frame 10.
    drag(strip.slider, {100.0, 5.0});
    EXPECT_EQ(40, back->frame);
    EXPECT_EQ(40, back->in);
    drag(strip.slider, {900.0, 5.0});
    EXPECT_EQ(60, back->frame);
    press(strip.slider, {100.0, 5.0});
    EXPECT_EQ(-1, back->in);
    EXPECT_EQ(-1, back->out);
    EXPECT_EQ(10, back->frame);
    // The far right end stays on the last frame and keeps a set in point.
    back->in = 20;
    // x 1000 works out as frame 100, one too many, and is held at 99. That is after the in point
    // 20, and an out point of -1 is no bound, so the range stays.
    press(strip.slider, {1000.0, 5.0});
    EXPECT_EQ(20, back->in);
    EXPECT_EQ(99, back->frame);
}

TEST_F(TimelineSliderTest, PaintsThePlayedPartTheRangeAndTheCache) {
    ControlsMedia* back = load(101);
    Strip strip(1016);
    back->frame = 50;
    back->cached = {
        opentime::TimeRange(opentime::RationalTime(0, 24), opentime::RationalTime(20, 24))};
    QImage image = strip.grabSlider();
    // Frame 50 of 101 on 1000 pixels: x 500.
    EXPECT_TRUE(near(QColor(102, 102, 102), image.pixelColor(500, 5)));
    EXPECT_TRUE(near(QColor(50, 50, 50), image.pixelColor(501, 5)));
    // The cache shows in the lower rows of the bar. Frames 0 to 20 cover about the first 200
    // pixels, so x 100 is inside and x 300 outside.
    EXPECT_TRUE(near(QColor(80, 80, 80), image.pixelColor(100, 13)));
    EXPECT_FALSE(near(QColor(80, 80, 80), image.pixelColor(300, 13)));

    // The range now runs from x 200 to x 800 with the play position at 500: x 400 is played and
    // gets the darker green, x 700 is still to come and gets the full one, and x 150 and x 900 lie
    // outside.
    back->in = 20;
    back->out = 80;
    image = strip.grabSlider();
    EXPECT_TRUE(near(QColor(50, 50, 50), image.pixelColor(150, 5)));
    EXPECT_TRUE(near(QColor(134, 223, 154).darker(125), image.pixelColor(400, 5)));
    EXPECT_TRUE(near(QColor(134, 223, 154), image.pixelColor(700, 5)));
    EXPECT_TRUE(near(QColor(50, 50, 50), image.pixelColor(900, 13)));
    saveShot(strip.grabContainer(), "timelinestrip-range.png");
}

TEST_F(TimelineSliderTest, ACommentsRangeShowsGreyAndHidesTheHandles) {
    ControlsMedia* back = load(101);
    Strip strip(1016);
    back->frame = 50;
    QImage image = strip.grabContainer();
    // Paused with no range: both handles flank the play position, above the slider.
    EXPECT_FALSE(strip.container.inHandleRect.isNull());
    EXPECT_TRUE(near(Qt::white, image.pixelColor(strip.container.inHandleRect.center()), 40));

    back->in = 20;
    back->out = 80;
    GetApplicationState()->preferredNoteUI = 1;
    getNotesWindow()->editMode = 3;
    // Emptied by hand, because the earlier painting filled it; if it is still null after the next
    // grab, painting set no handle.
    strip.container.inHandleRect = QRect();
    image = strip.grabSlider();
    EXPECT_TRUE(near(QColor(178, 178, 178), image.pixelColor(700, 5)));
    strip.grabContainer();
    EXPECT_TRUE(strip.container.inHandleRect.isNull());
    // A press where a handle would be falls through to the margin seek.
    press(&strip.container, {50.0 * 1000 / 100 + 8, 3.0});
    EXPECT_FALSE(strip.container.inHandleDragging);
}

TEST_F(TimelineSliderTest, DraggingTheHandlesSetsTheRange) {
    ControlsMedia* back = load(101);
    Strip strip(1016);
    back->frame = 40;
    // Painting sets the handle rectangles, so it has to come before the press that aims at one.
    strip.grabContainer();
    const QPoint outHandle = strip.container.outHandleRect.center();
    press(&strip.container, outHandle);
    EXPECT_TRUE(strip.container.outHandleDragging);
    // x such that trunc(101 / 1016 * x) = 80.
    drag(&strip.container, {805.0, 3.0});
    EXPECT_EQ(40, back->in);
    EXPECT_EQ(80, back->out);
    EXPECT_EQ(80, back->frame);
    EXPECT_EQ(0.0, back->speed);
    // Back over the in point: the range goes and playback moves to the other point.
    drag(&strip.container, {300.0, 3.0});
    EXPECT_EQ(-1, back->in);
    EXPECT_EQ(-1, back->out);
    EXPECT_EQ(40, back->frame);
    release(&strip.container, {300.0, 3.0});
    EXPECT_FALSE(strip.container.outHandleDragging);
}

TEST_F(TimelineSliderTest, MarkersJumpToTheirCommentAndShowItsDrawings) {
    ControlsMedia* back = load(101);
    Strip strip(1016);
    DisplayStoreEntryNote* first = comment("a", 10, "#ff0000");
    comment("b", 10);
    comment("c", 60);
    int setups = 0;
    timelinebar::GetEntries().setupShowAllMireloAnnotations = [&] { ++setups; };
    // Frame 10 lies inside this range, yet the marker press below must still clear it; a marker
    // jump doesn't keep the range the way a slider press inside it does.
    back->in = 5;
    back->out = 90;
    const QImage image = strip.grabContainer();
    ASSERT_EQ(2U, strip.container.frameTags.size());
    // A copy, so the rectangle stays usable even if the press leads to new markers.
    const TimelineContainerFrameTag tag = strip.container.frameTags.front();
    EXPECT_EQ(10, tag.frame);
    // 11 x 14, centred on the frame's position 8 + trunc(1000 / 100 * 10).
    EXPECT_EQ(QRect(QPoint(103, 41 - 17), QPoint(113, 41 - 4)), tag.rect);
    EXPECT_TRUE(near(QColor(255, 0, 0), image.pixelColor(108, 41 - 12), 60));
    press(&strip.container, tag.rect.center());
    EXPECT_EQ(10, back->frame);
    EXPECT_EQ(-1, back->in);
    EXPECT_TRUE(first->timelineShown);
    EXPECT_EQ(1, first->drawingsVisibility);
    EXPECT_EQ(1, setups);
}

TEST_F(TimelineSliderTest, HoverSetsTheSnappedPreviewPoint) {
    load(1000);
    Strip strip(1016);
    ViewController* viewer = GetViewController();
    // Frame trunc(1000 / 1000 * 501) = 501, step 4: 500.
    hover(strip.slider, {501.0, 5.0});
    // The preview's x is the pointer's own position; only the frame is snapped.
    EXPECT_EQ(501, viewer->scrubPreviewX);
    EXPECT_EQ(500, viewer->scrubPreviewFrame);
    // 502 lies halfway between 500 and 504 and goes up.
    hover(strip.slider, {502.0, 5.0});
    EXPECT_EQ(504, viewer->scrubPreviewFrame);
    // Never past the last frame.
    hover(strip.slider, {999.0, 5.0});
    EXPECT_EQ(999, viewer->scrubPreviewFrame);
    // This one setting is enough to turn the preview off in the strip; the on-viewer test sets the
    // fullscreen one as well.
    GetApplicationState()->visualTimelineShow = true;
    hover(strip.slider, {400.0, 5.0});
    EXPECT_EQ(-1, viewer->scrubPreviewFrame);
}

TEST_F(TimelineSliderTest, ASingleFrameAndANarrowStripPaintAtTheLeftEdge) {
    ControlsMedia* back = load(1);
    comment("a", 0);
    // The width of 10 is less than the two side margins of 8 together, so nothing is left for the
    // slider, and a single frame gives no span to divide by.
    Strip strip(10);
    back->in = 0;
    strip.grabContainer();
    strip.grabSlider();
    ASSERT_EQ(1U, strip.container.frameTags.size());
    // Frame 0 sits at the left margin of 8, and the marker, 11 wide, starts 5 before it.
    EXPECT_EQ(3, strip.container.frameTags.front().rect.left());
    press(strip.slider, {3.0, 5.0});
    EXPECT_EQ(0, back->frame);
}

TEST_F(TimelineSliderTest, MarkersAndTheCommentsListAgreeOnASubClip) {
    ControlsMedia* back = load(101);
    Movie* movie = GetPlaylistController()->GetMovie(item);
    // For a sub clip, only comments of the movie's own version count: "old" belongs to v1 and must
    // be missing both from the markers and from the list. If the two filtered differently, a
    // marker could point to a comment the list doesn't show.
    movie->mireloType = "SUBCLIP";
    movie->mireloVersionId = "v2";
    comment("old", 10)->versionId = "v1";
    comment("new", 30)->versionId = "v2";
    Strip strip(1016);
    back->frame = 0;
    strip.grabContainer();
    ASSERT_EQ(1U, strip.container.frameTags.size());
    EXPECT_EQ(30, strip.container.frameTags.front().frame);
    QString version = "v2";
    QString search;
    const std::vector<DisplayStoreEntryNote*> list =
        GetDisplayStore()->GetMireloNotes(item, search, version);
    ASSERT_EQ(1U, list.size());
    EXPECT_EQ(30, list.front()->frameNumber);
}

TEST_F(TimelineSliderTest, CutsShowAsAlternatingBands) {
    ControlsMedia* back = load(101);
    const auto range = [](double start, double duration) {
        return opentime::TimeRange(opentime::RationalTime(start, 24),
                                   opentime::RationalTime(duration, 24));
    };
    back->cuts = {range(0, 50), range(50, 51)};
    // The played part ends at x 100, left of the sampled pixels, so they show only the bar and the
    // bands.
    back->frame = 10;
    Strip strip(1016);
    const QImage image = strip.grabSlider();
    // The second item from trunc(50 * 1000 / 101) = 495 on, one row below the bar's top.
    EXPECT_EQ(QColor("#2F353B"), image.pixelColor(800, 13));
    EXPECT_EQ(QColor("#2F353B"), image.pixelColor(496, 1));
    EXPECT_TRUE(near(QColor(50, 50, 50), image.pixelColor(800, 0)));
    EXPECT_TRUE(near(QColor(50, 50, 50), image.pixelColor(300, 5)));
    // One range over everything draws no band.
    back->cuts = {range(0, 101)};
    EXPECT_TRUE(near(QColor(50, 50, 50), strip.grabSlider().pixelColor(800, 5)));
}
