#include "engine/qtwidget/TimelineWidget.h"

#include "QtWidgetTestSupport.h"

#include "engine/qtwidget/Init.h"

#include "engine/timelineui/IBasicItem.h"
#include "engine/timelineui/TimelineItem.h"
#include "engine/timelineui/TimelineWidget.h"

#include "engine/ui/ScrollWidget.h"
#include "engine/ui/Style.h"
#include "engine/ui/ThumbnailSystem.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/TimeUnits.h"
#include "engine/timeline/Timeline.h"

#include "engine/gl/GLFWSystem.h"
#include "engine/gl/Init.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Gap.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace vl;
using mirelo::test::qtwidget::app;
namespace otio = opentimelineio;

namespace {

//! One-second movies of one colour each and one-second tones, made once for the suite.
struct Media {
    mirelo::test::TempDir dir;
    std::vector<std::string> colours = {"red", "lime", "blue"};
    std::vector<std::string> movies;
    std::vector<std::string> tones;
    bool ok = false;

    Media() {
        std::vector<std::string> commands;
        for (const auto& colour : colours) {
            movies.push_back((dir / (colour + ".mov")).string());
            commands.push_back("ffmpeg -nostdin -y -f lavfi -i color=c=" + colour +
                               ":s=64x36:r=24:d=1 -c:v mjpeg -q:v 1 -pix_fmt yuvj444p '{dir}/" +
                               colour + ".mov' >/dev/null 2>&1");
            tones.push_back((dir / (colour + ".wav")).string());
            commands.push_back("ffmpeg -nostdin -y -f lavfi -i sine=f=440:r=48000:d=1 -c:a "
                               "pcm_s16le '{dir}/" +
                               colour + ".wav' >/dev/null 2>&1");
        }
        // Red above, blue below: which way up a thumbnail is drawn.
        split = (dir / "split.mov").string();
        commands.push_back("ffmpeg -nostdin -y -f lavfi -i color=c=blue:s=64x36:r=24:d=1,"
                           "drawbox=x=0:y=0:w=64:h=18:color=red:t=fill -c:v mjpeg -q:v 1 "
                           "-pix_fmt yuvj444p '{dir}/split.mov' >/dev/null 2>&1");
        ok = mirelo::test::makeFiles(dir.path(), commands);
    }
    std::string split;
};

//! Made at the first test that wants it, and removed with its folder when the program exits.
Media* sharedMedia() {
    static Media shared;
    return &shared;
}

Media* media = nullptr;

otio::Clip* clip(const std::string& name, const std::string& path, double seconds, double rate) {
    const otio::TimeRange range(otio::RationalTime(0, rate),
                                otio::RationalTime(seconds * rate, rate));
    return new otio::Clip(name, new otio::ExternalReference(path, range), range);
}

//! Writes a timeline file of the tracks and gives its path.
std::string write(const std::string& name, const std::vector<otio::Composable*>& children) {
    otio::SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline(name));
    auto stack = new otio::Stack();
    for (auto child : children) {
        stack->append_child(child);
    }
    timeline->set_tracks(stack);
    const std::string path = (media->dir / (name + ".otio")).string();
    timeline->to_json_file(path);
    return path;
}

std::vector<std::string> names(const otio::Track* track) {
    std::vector<std::string> out;
    for (const auto& child : track->children()) {
        out.push_back(child->name());
    }
    return out;
}

class TimelineWidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!media) {
            media = sharedMedia();
        }
    }

    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty()) {
            MIRELO_SKIP_MISSING() << "The timeline widget needs a display (Xvfb) for OpenGL";
        }
        if (!media->ok) {
            MIRELO_SKIP_MISSING() << "ffmpeg cannot make the test media";
        }
        app();
        QDir().mkpath(QString::fromUtf8(MIRELO_TEST_OUTPUT));
        context = system::Context::create();
        gl::init(context);
        auto glfw = context->getSystem<gl::GLFWSystem>();
        if (!glfw || !glfw->isInitialized()) {
            MIRELO_SKIP_MISSING() << "No display can be opened for OpenGL";
        }
        qtwidget::init(qt::DefaultSurfaceFormat::Unset, context);
        thumbnailSystem = context->getSystem<ui::ThumbnailSystem>();
        style = ui::Style::create(context);
        widget = std::make_unique<qtwidget::TimelineWidget>(
            timeline::TimeUnitsModel::create(context), style, context);
        widget->resize(600, 260);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }

    void TearDown() override {
        widget.reset();
        player.reset();
        thumbnailSystem.reset();
        style.reset();
        context.reset();
    }

    //! The three one-second clips A, B and C of one video track.
    std::string threeClips() {
        auto track = new otio::Track("V1", std::nullopt, otio::Track::Kind::video);
        track->append_child(clip("A", media->movies[0], 1.0, 24.0));
        track->append_child(clip("B", media->movies[1], 1.0, 24.0));
        track->append_child(clip("C", media->movies[2], 1.0, 24.0));
        return write("three", {track});
    }

    void open(const std::string& path) {
        player = timeline::Player::create(timeline::Timeline::create(file::Path(path), context),
                                          context);
        widget->setPlayer(player);
        settle();
    }

    //! Lets the player, the context and the container's timer run.
    void settle(int passes = 20) {
        for (int i = 0; i < passes; ++i) {
            if (player) {
                player->tick();
            }
            context->tick();
            QTest::qWait(10);
        }
    }

    //! Runs passes until the condition holds or about five seconds have gone.
    bool waitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 500 && !condition(); ++i) {
            settle(1);
        }
        return condition();
    }

    std::shared_ptr<timelineui::TimelineWidget> toolkitWidget() const {
        return std::dynamic_pointer_cast<timelineui::TimelineWidget>(widget->getWidget());
    }

    std::shared_ptr<timelineui::TimelineItem> item() const {
        return toolkitWidget()->getTimelineItem();
    }

    //! The middle of a clip item, in widget pixels (the display ratio is 1 on Xvfb).
    QPoint centre(int row, int index) const {
        const auto g = item()->getRowItems()[row][index]->getGeometry();
        return QPoint((g.min.x + g.max.x) / 2, (g.min.y + g.max.y) / 2);
    }

    //! Mouse events sent straight to the widget, so that the pointer of the shared display
    //! (and other test programs' windows on it) play no part.
    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
        if (QEvent::MouseButtonPress == type) {
            buttons |= button;
        } else if (QEvent::MouseButtonRelease == type) {
            buttons &= ~button;
        }
        QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                          modifiers);
        QCoreApplication::sendEvent(widget.get(), &event);
    }
    void move(const QPoint& pos) { mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoModifier); }
    void press(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, modifiers);
    }
    void release(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, modifiers);
    }

    //! Without settling the release is handled and nothing more has run.
    void drag(const QPoint& from, const QPoint& to, bool settleAfter = true) {
        move(from);
        settle(2);
        press(from);
        settle(2);
        const QPoint mid((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        move(mid);
        settle(2);
        move(to);
        settle(2);
        release(to);
        if (settleAfter) {
            settle();
        }
    }

    std::vector<otio::Track*> tracks() const {
        std::vector<otio::Track*> out;
        for (const auto& child : player->getTimeline()->getTimeline()->tracks()->children()) {
            if (auto track = dynamic_cast<otio::Track*>(child.value)) {
                out.push_back(track);
            }
        }
        return out;
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<ui::ThumbnailSystem> thumbnailSystem;
    std::shared_ptr<ui::Style> style;
    std::unique_ptr<qtwidget::TimelineWidget> widget;
    std::shared_ptr<timeline::Player> player;
    Qt::MouseButtons buttons;
};

} // namespace

TEST_F(TimelineWidgetTest, ScrubbingAtAPixelSeeksToTheTimeUnderIt) {
    open(threeClips());
    ASSERT_TRUE(item());
    // Three seconds fitted into the view; the time at a pixel is its frame at that scale.
    const double scale = toolkitWidget()->getScale();
    ASSERT_GT(scale, 150.0);
    auto frameAt = [scale](int x) {
        return opentime::RationalTime(std::round(x / scale * 24), 24);
    };
    bool scrubbing = false;
    std::vector<opentime::RationalTime> scrubbed;
    QObject::connect(widget.get(), &qtwidget::TimelineWidget::scrubChanged,
                     [&scrubbing](bool value) { scrubbing = value; });
    QObject::connect(
        widget.get(), &qtwidget::TimelineWidget::timeScrubbed,
        [&scrubbed](const opentime::RationalTime& value) { scrubbed.push_back(value); });

    // On the ruler above the clips.
    move(QPoint(300, 5));
    settle(2);
    press(QPoint(300, 5));
    settle(2);
    EXPECT_TRUE(scrubbing);
    EXPECT_EQ(frameAt(300), player->observeCurrentTime()->get());

    // Moving while pressed keeps seeking.
    move(QPoint(500, 5));
    settle(2);
    EXPECT_EQ(frameAt(500), player->observeCurrentTime()->get());
    release(QPoint(500, 5));
    settle(2);
    EXPECT_FALSE(scrubbing);
    ASSERT_FALSE(scrubbed.empty());
    EXPECT_EQ(frameAt(500), scrubbed.back());

    // A press with a modifier neither scrubs nor seeks.
    move(QPoint(100, 5));
    settle(2);
    press(QPoint(100, 5), Qt::ShiftModifier);
    release(QPoint(100, 5), Qt::ShiftModifier);
    settle(2);
    EXPECT_EQ(frameAt(500), player->observeCurrentTime()->get());
}

TEST_F(TimelineWidgetTest, AWidgetOutOfSightLaysOutItsPlayersClipsWhenShown) {
    widget->hide();
    open(threeClips());
    EXPECT_FALSE(item());
    widget->show();
    ASSERT_TRUE(waitFor([this] { return item() && !item()->getRowItems().empty(); }));
    EXPECT_EQ(3U, item()->getRowItems()[0].size());

    // Hidden again, a new player lets the old one go and waits for the next show.
    widget->hide();
    const std::weak_ptr<timeline::Player> first = player;
    open(threeClips());
    EXPECT_FALSE(item());
    EXPECT_TRUE(first.expired());
    widget->show();
    ASSERT_TRUE(waitFor([this] { return item() != nullptr; }));
    // None while hidden is none at once.
    widget->hide();
    widget->setPlayer(nullptr);
    player.reset();
    widget->show();
    settle(2);
    EXPECT_FALSE(item());
}

TEST_F(TimelineWidgetTest, ThumbnailsArriveInTheBackgroundAndShowInTheStrip) {
    open(threeClips());
    ASSERT_TRUE(item());
    const auto data = toolkitWidget()->getItemData();
    // The clip items asked during the draws above and drew black meanwhile; the answers come
    // in on later ticks.
    ASSERT_TRUE(waitFor([&data] { return data->thumbnailImages.size() >= 3; }));
    EXPECT_EQ(3U, data->info.size());
    settle();

    const QImage image = widget->grabFramebuffer();
    const QString dir = QString::fromUtf8(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(image.save(dir + "/timeline-strip.png"));

    // Each clip's strip starts with a thumbnail of its colour.
    const std::vector<QColor> expected = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        const auto g = item()->getRowItems()[0][i]->getGeometry();
        const QColor c = image.pixelColor(g.min.x + 12, g.max.y - 12);
        EXPECT_NEAR(expected[i].red(), c.red(), 24) << i;
        EXPECT_NEAR(expected[i].green(), c.green(), 24) << i;
        EXPECT_NEAR(expected[i].blue(), c.blue(), 24) << i;
    }
}

TEST_F(TimelineWidgetTest, ThumbnailsInTheStripAreTheRightWayUp) {
    auto track = new otio::Track("V1", std::nullopt, otio::Track::Kind::video);
    track->append_child(clip("S", media->split, 1.0, 24.0));
    open(write("split", {track}));
    ASSERT_TRUE(item());
    const auto data = toolkitWidget()->getItemData();
    ASSERT_TRUE(waitFor([&data] { return !data->thumbnailImages.empty(); }));
    settle();
    const QImage image = widget->grabFramebuffer();
    EXPECT_TRUE(image.save(QString::fromUtf8(MIRELO_TEST_OUTPUT) + "/timeline-strip-split.png"));

    // The first thumbnail's top left corner is the movie's red, its bottom left the blue.
    const auto clipBox = item()->getRowItems()[0][0]->getGeometry();
    const int height = toolkitWidget()->getDisplayOptions().thumbnailHeight;
    // The thumbnail strip fills the bottom of the clip item.
    const int bottom = clipBox.max.y - 4;
    const int top = bottom - height + 8;
    const QColor upper = image.pixelColor(clipBox.min.x + 6, top);
    const QColor lower = image.pixelColor(clipBox.min.x + 6, bottom);
    EXPECT_GT(upper.red(), 200) << upper.name().toStdString();
    EXPECT_LT(upper.blue(), 60) << upper.name().toStdString();
    EXPECT_GT(lower.blue(), 200) << lower.name().toStdString();
    EXPECT_LT(lower.red(), 60) << lower.name().toStdString();
}

TEST_F(TimelineWidgetTest, DraggingTheSecondClipToTheFrontMovesItInThePlayersTimeline) {
    open(threeClips());
    toolkitWidget()->setEditable(true);
    ASSERT_TRUE(item());
    const std::weak_ptr<timelineui::TimelineItem> before = item();
    const QPoint b = centre(0, 1);
    const auto a = item()->getRowItems()[0][0]->getGeometry();
    drag(b, QPoint(a.min.x + 1, b.y()), false);

    ASSERT_EQ(1U, tracks().size());
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), names(tracks()[0]));
    // A player tick publishes the new timeline and the widget builds a new item for it. The
    // old item's generator goes to the thumbnail system, which ends it in a later tick of the
    // context, instead of being joined here.
    EXPECT_EQ(0U, thumbnailSystem->getReleasedCount());
    for (int i = 0; i < 1000 && !before.expired(); ++i) {
        player->tick();
        QTest::qWait(5);
    }
    EXPECT_TRUE(before.expired());
    ASSERT_TRUE(item());
    EXPECT_EQ(1U, thumbnailSystem->getReleasedCount());
    settle();
    EXPECT_EQ(
        "B",
        std::dynamic_pointer_cast<timelineui::IBasicItem>(item()->getRowItems()[0][0])->getLabel());
    EXPECT_TRUE(waitFor([this] { return 0U == thumbnailSystem->getReleasedCount(); }));

    // A drop away from every drop position leaves the timeline as it is.
    const QPoint c = centre(0, 2);
    drag(c, QPoint(c.x() - 30, c.y()));
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), names(tracks()[0]));
}

TEST_F(TimelineWidgetTest, AssociatedClipLandsAtTheSameTimeInItsOwnTrack) {
    // A leading stack child that is no track: the moves must address the tracks, not it.
    auto lead = new otio::Stack("lead");
    lead->append_child(new otio::Gap(otio::RationalTime(24, 24)));
    auto video = new otio::Track("V", std::nullopt, otio::Track::Kind::video);
    video->append_child(clip("V1", media->movies[0], 1.0, 24.0));
    video->append_child(clip("V23", media->movies[1], 2.0, 24.0));
    auto audio = new otio::Track("A", std::nullopt, otio::Track::Kind::audio);
    audio->append_child(clip("A1", media->tones[0], 1.0, 48000.0));
    audio->append_child(clip("A2", media->tones[1], 1.0, 48000.0));
    audio->append_child(clip("A3", media->tones[2], 1.0, 48000.0));
    open(write("associated", {lead, video, audio}));
    toolkitWidget()->setEditable(true);
    ASSERT_TRUE(item());
    ASSERT_EQ(2U, item()->getRowItems().size());
    // The tones' waveforms arrive as the thumbnails do.
    const auto data = toolkitWidget()->getItemData();
    EXPECT_TRUE(waitFor([&data] { return data->waveformMeshes.size() >= 3; }));
    settle();
    EXPECT_TRUE(widget->grabFramebuffer().save(QString::fromUtf8(MIRELO_TEST_OUTPUT) +
                                               "/timeline-strip-audio.png"));

    // V1 to the end of its row: A1 goes with it to the end of its own row, 2 s to 3 s, not
    // to the third position of its row.
    const auto last = item()->getRowItems()[0][1]->getGeometry();
    const QPoint v1 = centre(0, 0);
    drag(v1, QPoint(last.max.x - 1, v1.y()));

    ASSERT_EQ(2U, tracks().size());
    EXPECT_EQ((std::vector<std::string>{"V23", "V1"}), names(tracks()[0]));
    EXPECT_EQ((std::vector<std::string>{"A2", "A3", "A1"}), names(tracks()[1]));
    EXPECT_TRUE(dynamic_cast<otio::Stack*>(
        player->getTimeline()->getTimeline()->tracks()->children()[0].value));

    // Without editing associated clips only the picked clip moves.
    auto options = widget->itemOptions();
    options.editAssociatedClips = false;
    widget->setItemOptions(options);
    const auto first = item()->getRowItems()[0][0]->getGeometry();
    const QPoint moved = centre(0, 1);
    drag(moved, QPoint(first.min.x + 1, moved.y()));
    EXPECT_EQ((std::vector<std::string>{"V1", "V23"}), names(tracks()[0]));
    EXPECT_EQ((std::vector<std::string>{"A2", "A3", "A1"}), names(tracks()[1]));
}

TEST_F(TimelineWidgetTest, PressWithExtraModifiersDoesNotScrollFromAnEarlierPress) {
    open(threeClips());
    const auto scrollWidget = toolkitWidget()->getScrollWidget();
    // The largest zoom: one second fills the view.
    toolkitWidget()->setViewZoom(10000.0, math::Vector2i(0, 0));
    settle();
    ASSERT_FALSE(widget->hasFrameView());
    ASSERT_EQ(0, scrollWidget->getScrollPos().x);

    // A Control drag scrolls.
    move(QPoint(300, 100));
    settle(2);
    press(QPoint(300, 100), Qt::ControlModifier);
    move(QPoint(200, 100));
    settle(2);
    release(QPoint(200, 100), Qt::ControlModifier);
    settle(2);
    EXPECT_EQ(100, scrollWidget->getScrollPos().x);

    // Control with Shift is no scroll press: moving afterwards, pressed or not, keeps the
    // view where it is, and the view still follows the current frame afterwards.
    move(QPoint(500, 100));
    settle(2);
    press(QPoint(500, 100), Qt::ControlModifier | Qt::ShiftModifier);
    move(QPoint(450, 100));
    settle(2);
    release(QPoint(450, 100), Qt::ControlModifier | Qt::ShiftModifier);
    move(QPoint(350, 100));
    settle(2);
    EXPECT_EQ(100, scrollWidget->getScrollPos().x);

    // 2.5 s lies right of the view; following puts it at 90 % of the viewport's width.
    player->seek(opentime::RationalTime(60, 24));
    settle(2);
    const auto viewport = scrollWidget->getViewport();
    const int edge = viewport.max.x - static_cast<int>(viewport.getWidth() * .1);
    EXPECT_EQ(static_cast<int>(2.5 * toolkitWidget()->getScale()) - edge,
              scrollWidget->getScrollPos().x);
}
