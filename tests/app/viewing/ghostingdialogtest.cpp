/*
 * Checks how annotations of neighbouring frames are drawn as faded ghosts, how their counts are
 * kept within 0 to 99, and how the dialog stores and sends them. The drawing tests put one stroke
 * per frame into the display store, render a single frame and read the alpha where each stroke
 * lies. The counts live in the application state, which the renderer, received messages, stored
 * preferences and the dialog all work with.
 */
#include "tests/app/viewing/viewingtestsupport.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystoreentry.h"
#include "app/viewing/ghostingdialog.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QCheckBox>
#include <QPainter>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

using viewingtest::ViewingTest;

namespace {

// Gives the drawing tests an image area of 200 by 200 pixels, so a stroke at height 0.3 is found
// in pixel row 60.
class Ghosting : public ViewingTest {
protected:
    void SetUp() override {
        ViewingTest::SetUp();
        ResetAnnotationHooksForTests();
        GetAnnotationHooks()->movieRect = QRectF(0.0, 0.0, 200.0, 200.0);
        // A tool width is then that many pixels.
        GetAnnotationHooks()->targetSize = QSizeF(985.0, 0.0);
    }
    void TearDown() override {
        ResetAnnotationHooksForTests();
        ViewingTest::TearDown();
    }

    //! A red horizontal stroke across the image at height y on a frame of item 1.
    static void stroke(int frame, double y) {
        auto* entry = new DisplayStoreEntryLine(0);
        entry->id = "f" + std::to_string(frame);
        entry->movieId = 1;
        entry->frameNumber = frame;
        entry->lineWidth = 6;
        entry->r = 255;
        // The stroke runs from pixel 20 to 180, so column 100, where the tests sample, is well
        // inside it.
        for (const double x : {0.1, 0.9}) {
            entry->points.push_back({1.0F, static_cast<float>(x), static_cast<float>(y)});
        }
        GetDisplayStore()->AddDisplayEntry(entry, false);
    }

    //! Frame `frame` of item 1 drawn with ghosts onto a transparent 200 by 200 image.
    static QImage render(int frame) {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QImage scratch(image.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        GetDisplayStore()->Render(&painter, &scratch, 1, frame, true, 0, 1.0F);
        // Painting has to end before the image is handed out and read.
        painter.end();
        return image;
    }
};

} // namespace

TEST_F(Ghosting, NeighbourFramesFadeWithTheirDistance) {
    ApplicationState* state = GetApplicationState();
    state->ghostFrameActivated = true;
    state->preNumGhostFrames = 3;
    state->postNumGhostFrames = 1;
    const struct {
        int frame;
        double y;
        double alpha;
    } frames[] = {{7, 0.1, 0.25}, {8, 0.2, 0.5}, {9, 0.3, 0.75}, {10, 0.5, 1.0},
                  {11, 0.7, 0.5}, {6, 0.8, 0.0}, {12, 0.9, 0.0}};
    for (const auto& f : frames) {
        stroke(f.frame, f.y);
    }
    const QImage image = render(10);
    for (const auto& f : frames) {
        EXPECT_NEAR(255 * f.alpha, image.pixelColor(100, static_cast<int>(200 * f.y)).alpha(), 3)
            << "frame " << f.frame;
    }
}

TEST_F(Ghosting, NoFrameBeforeTheFirstIsDrawnAndHugeCountsAreClamped) {
    ApplicationState* state = GetApplicationState();
    state->ghostFrameActivated = true;
    state->preNumGhostFrames = 5;
    state->postNumGhostFrames = 0;
    stroke(0, 0.3);
    stroke(-1, 0.6); // an entry without a frame
    QImage image = render(1);
    // Frame 0 is one step before frame 1 with a count of 5, so its alpha is 1 - 1/6, about 212 of
    // 255.
    EXPECT_NEAR(255 * (1.0 - 1.0 / 6.0), image.pixelColor(100, 60).alpha(), 3);
    EXPECT_EQ(0, image.pixelColor(100, 120).alpha()) << "no negative frame is drawn";

    // A peer's count far beyond the range: clamped on receipt, and the paint still ends.
    EXPECT_TRUE(ApplyReceivedGhostMode({"true", "2147483647", "2147483647"}));
    EXPECT_EQ(99, state->preNumGhostFrames);
    EXPECT_EQ(99, state->postNumGhostFrames);
    // Written straight into the state, past the clamp on receipt, so the renderer has to cope with
    // the huge count by itself.
    state->preNumGhostFrames = 2147483647;
    image = render(1);
    EXPECT_GT(image.pixelColor(100, 60).alpha(), 0);

    // Malformed messages change nothing.
    state->preNumGhostFrames = 4;
    // In turn: a count that is not a number, a missing argument, and a count in exponent form. The
    // last also asks to switch ghosting off, so the checks show that a rejected message is not
    // applied in part.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"true", "x", "3"}, {"true", "3"}, {"false", "1e9", "2"}}) {
        EXPECT_FALSE(ApplyReceivedGhostMode(args));
        EXPECT_EQ(4, state->preNumGhostFrames);
        EXPECT_TRUE(state->ghostFrameActivated);
    }
    EXPECT_TRUE(ApplyReceivedGhostMode({"yes", "-4", "7"}));
    EXPECT_FALSE(state->ghostFrameActivated) << "only \"true\" switches ghosting on";
    EXPECT_EQ(0, state->preNumGhostFrames);
    EXPECT_EQ(7, state->postNumGhostFrames);
}

TEST_F(Ghosting, AStoredCountBeyondTheRangeIsClampedOnLoad) {
    // Declared before the settings, so it is destroyed after them: QSettings may still write its
    // file when it goes, and the folder is then removed.
    QTemporaryDir folder;
    QSettings store(folder.filePath("settings.ini"), QSettings::IniFormat);
    store.setValue("preNumGhostFrames", 150);
    store.setValue("postNumGhostFrames", -3);
    GetApplicationState()->ReadPreferences(&store, false);
    EXPECT_EQ(99, GetApplicationState()->preNumGhostFrames);
    EXPECT_EQ(0, GetApplicationState()->postNumGhostFrames);
}

TEST_F(Ghosting, TheDialogWritesTheSettingsAndTellsTheSession) {
    VexaSentRecorder sent;
    GhostingDialog dialog;
    auto* enable = dialog.findChild<QCheckBox*>("enableGhosting");
    auto* save = dialog.findChild<QCheckBox*>("saveGhostingFrames");
    auto* before = dialog.findChild<QSpinBox*>("spinBoxGhostingBefore");
    auto* after = dialog.findChild<QSpinBox*>("spinBoxGhostingAfter");
    EXPECT_EQ(QSize(341, 141), dialog.size());
    // The controls are greyed while ghosting is off, but setValue() also works on a disabled
    // widget, so the change below still reaches the dialog.
    EXPECT_FALSE(before->isEnabled());
    EXPECT_FALSE(after->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    Vexa* vexa = GetVexa();
    vexa->inSession = true;

    // A change while ghosting is off is stored and still sent, with "false".
    before->setValue(3);
    EXPECT_EQ(3, GetApplicationState()->preNumGhostFrames);
    ASSERT_EQ(1U, sent.texts.size());
    EXPECT_EQ("SvrGhostMode", sent.last().command);
    // The arguments are the switch, the count before and the count after; the 5 is the after
    // count, which the test has not touched yet.
    EXPECT_EQ((std::vector<std::string>{"false", "3", "5"}), sent.last().args);

    enable->setChecked(true);
    EXPECT_TRUE(GetApplicationState()->ghostFrameActivated);
    EXPECT_TRUE(before->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ((std::vector<std::string>{"true", "3", "5"}), sent.last().args);
    // Marks the annotations as changed, since switching ghosts on alters what is drawn.
    EXPECT_TRUE(GetDisplayStore()->changed);

    // Saving the ghosts changes nothing on screen and sends nothing.
    const size_t count = sent.texts.size();
    save->setChecked(true);
    EXPECT_TRUE(GetApplicationState()->exportGhostFrames);
    EXPECT_EQ(count, sent.texts.size());

    // A refresh shows a stored value beyond the range clamped, without writing it back.
    GetApplicationState()->postNumGhostFrames = 150;
    emit dialog.updateUINow();
    // The refresh moves the spin box to its limit of 99, and that move must not be taken for a
    // user's edit: the stored 150 stays and no message goes out.
    EXPECT_EQ(99, after->value());
    EXPECT_EQ(150, GetApplicationState()->postNumGhostFrames);
    EXPECT_EQ(count, sent.texts.size());
}
