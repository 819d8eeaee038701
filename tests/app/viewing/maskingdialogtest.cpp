/*
 * Drives the masking dialog through its widgets or SetUpMask, then reads the outcome from the
 * current item's mask, from other items, from the list of custom names or from painted pixels. The
 * fixture makes a current item first and the dialog after it, because the dialog's controls act on
 * the item that the media controller holds as current. The last test leaves the dialog aside and
 * hands argument lists straight to MovieMask.
 */
#include "tests/app/viewing/viewingtestsupport.h"

#include "app/viewing/maskingdialog.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <memory>

using viewingtest::ViewingTest;

namespace {

class Masking : public ViewingTest {
protected:
    void SetUp() override {
        ViewingTest::SetUp();
        current = item("current", true);
        dialog = std::make_unique<MaskingDialog>();
    }
    void TearDown() override {
        // The dialog goes first, while the items and controllers set up by the base class still
        // exist.
        dialog.reset();
        ViewingTest::TearDown();
    }
    template <typename T>
    T* child(const char* name) {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(nullptr, widget) << name;
        return widget;
    }
    //! Types the text into the mask list and confirms it with Return, as a user does.
    void type(const QString& text) {
        QComboBox* combo = child<QComboBox>("maskComboBox");
        combo->lineEdit()->setText(text);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }
    MovieMask& mask() { return current->GetMovieMask(); }

    Movie* current = nullptr;
    std::unique_ptr<MaskingDialog> dialog;
};

} // namespace

// The rows share one dialog and depend on their order: "2 : 1" adds "2:1" to the custom names, and
// the later rows still find it there. "2 :1" loses its space and so adds no second entry, and "16
// : 9" becomes plain 16:9, which adds none either. A single number is a width over 1, so "2.40"
// gives 2.4 by 1.
TEST_F(Masking, TypedTextsGiveAMaskOnlyForTwoFinitePositiveParts) {
    const struct {
        const char* text;
        bool on;
        float width;
        float height;
        std::vector<std::string> custom;
    } cases[] = {
        {"16:9", true, 16, 9, {}},        {"2.40", true, 2.4F, 1, {}},
        {"2 : 1", true, 2, 1, {"2:1"}},   {"2 :1", true, 2, 1, {"2:1"}},
        {"16 : 9", true, 16, 9, {"2:1"}}, {"abc", false, 16, 9, {"2:1"}},
        {"0:1", false, 16, 9, {"2:1"}},   {"1,85", false, 16, 9, {"2:1"}},
        {"nan", false, 16, 9, {"2:1"}},   {"inf:1", false, 16, 9, {"2:1"}},
        {"-16:9", false, 16, 9, {"2:1"}}, {"1.85:-1", false, 16, 9, {"2:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString reset("16:9");
        // Going back to 16:9 for each row is what makes 16 and 9 the expected leftovers of a
        // refused text.
        dialog->SetUpMask(reset);
        type(c.text);
        EXPECT_EQ(c.on, mask().IsEnabled());
        // A text that gives no mask keeps the ratio it had.
        EXPECT_FLOAT_EQ(c.width, mask().GetWidthRatio());
        EXPECT_FLOAT_EQ(c.height, mask().GetHeightRatio());
        EXPECT_FLOAT_EQ(1.0F, mask().GetScale());
        EXPECT_FLOAT_EQ(0.5F, mask().GetXPosition());
        EXPECT_EQ(c.custom, dialog->customMaskNames);
    }
}

// On 478x200 a 16:9 opening is 200 * 16 / 9 = 356 wide, leaving about 61 pixels on each side, so x
// = 10 lies in a bar. On 320x180 a 2.40 opening is 320 / 2.4 = 133 high, leaving about 23 above
// and below, so y = 5 lies in a bar.
TEST_F(Masking, TheMaskBarsFollowTheImageShape) {
    // Bars left and right for 16:9 on a 2.39:1 image, top and bottom for 2.40 on 16:9.
    const struct {
        const char* text;
        int width;
        int height;
        QPoint bar;
        QPoint clear;
    } cases[] = {{"16:9", 478, 200, {10, 100}, {239, 100}},
                 {"2.40", 320, 180, {160, 5}, {160, 90}}};
    for (const auto& c : cases) {
        QString text(c.text);
        dialog->SetUpMask(text);
        QImage image(c.width, c.height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        mask().SetMovieWidthAndHeight(static_cast<float>(c.width), static_cast<float>(c.height));
        // Drawn as for a saved frame: the image is the whole target.
        ViewController* view = GetViewController();
        view->explicitSizeMode = true;
        view->explicitWidth = c.width;
        view->explicitHeight = c.height;
        QPainter painter(&image);
        mask().Render(&painter, false, false, false);
        painter.end();
        EXPECT_EQ(QColor(Qt::black), image.pixelColor(c.bar)) << c.text;
        EXPECT_EQ(QColor(Qt::white), image.pixelColor(c.clear)) << c.text;
        // Reflects the point through the centre to reach the opposite bar: (10, 100) on 478x200
        // becomes (467, 99).
        const QPoint mirrored(c.width - 1 - c.bar.x(), c.height - 1 - c.bar.y());
        EXPECT_EQ(QColor(Qt::black), image.pixelColor(mirrored)) << c.text << " the other bar";
    }
}

TEST_F(Masking, TheControlsWriteTheMaskOfTheCurrentItem) {
    // Enable on a mask never set up gives 16:9.
    child<QCheckBox>("checkBox_EnableMask")->setChecked(true);
    EXPECT_TRUE(mask().IsEnabled());
    EXPECT_EQ("16:9", mask().GetMaskString());

    // 53 is off the round steps, so a slider that snapped its value would fail here.
    child<QSlider>("opacitySlider")->setValue(53);
    EXPECT_EQ(53, child<QSlider>("opacitySlider")->value());
    EXPECT_EQ("53%", child<QLabel>("opacityLabel")->text());
    child<QPushButton>("opacity60Button")->click();
    EXPECT_EQ(60, child<QSlider>("opacitySlider")->value());
    EXPECT_EQ("60%", child<QLabel>("opacityLabel")->text());

    // Adjust mode ends when the dialog closes.
    child<QPushButton>("adjustButton")->click();
    EXPECT_TRUE(mask().GetMovingMode());
    dialog->show();
    dialog->close();
    EXPECT_FALSE(mask().GetMovingMode());
}

// Ticking the box copies the mask at once, a later change copies it again, and clearing the box
// makes a last copy that carries the cleared flag. The sequence keeps its identity mask
// throughout, although the other item is its member.
TEST_F(Masking, ApplyToAllCopiesInBothStatesButNeverToSequences) {
    Movie* other = item("other");
    Movie* sequence = item("sequence");
    sequence->sequenceMembers = {other->id};
    QString text("2.39");
    dialog->SetUpMask(text);
    dialog->updateUI();
    child<QCheckBox>("applyToAllCheckBox")->setChecked(true);
    EXPECT_EQ("2.39", other->GetMovieMask().GetMaskString());
    EXPECT_TRUE(other->GetMovieMask().GetApplyToAllMovies());
    EXPECT_TRUE(sequence->GetMovieMask().IsIdentityMask());

    // The slider counts in percent and the mask holds a fraction, so 30 becomes 0.3.
    child<QSlider>("opacitySlider")->setValue(30);
    EXPECT_FLOAT_EQ(0.3F, other->GetMovieMask().GetAlpha()) << "copied with every change";
    child<QCheckBox>("applyToAllCheckBox")->setChecked(false);
    EXPECT_FALSE(other->GetMovieMask().GetApplyToAllMovies()) << "copied once more, cleared";
    EXPECT_TRUE(sequence->GetMovieMask().IsIdentityMask());
}

TEST_F(Masking, RemovingACustomMaskResetsEveryItemThatUsedIt) {
    VexaSentRecorder sent;
    Movie* other = item("other");
    QString text("3:1");
    dialog->SetUpMask(text);
    other->GetMovieMask() = mask();
    // With a session on, the empty recorder below shows that the removal itself sends nothing.
    GetVexa()->inSession = true;
    dialog->updateMaskCombo();
    dialog->updateUI();
    EXPECT_TRUE(child<QPushButton>("removeMaskButton")->isEnabled());
    child<QPushButton>("removeMaskButton")->click();
    EXPECT_TRUE(mask().IsIdentityMask());
    EXPECT_TRUE(other->GetMovieMask().IsIdentityMask());
    EXPECT_TRUE(dialog->customMaskNames.empty());
    EXPECT_TRUE(sent.texts.empty()) << "nothing is sent";
    EXPECT_EQ(-1, child<QComboBox>("maskComboBox")->findText("3:1"));
}

TEST_F(Masking, WithoutAnItemOnlyTheListIsEnabled) {
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    dialog->updateUI();
    for (const char* name :
         {"opacitySlider", "opacity60Button", "opacity100Button", "alignCentreButton",
          "adjustButton", "checkBox_EnableMask", "applyToAllCheckBox", "removeMaskButton"}) {
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(child<QComboBox>("maskComboBox")->isEnabled());
    EXPECT_EQ("100%", child<QLabel>("opacityLabel")->text());
    // With a current item this text would join the custom names, as the first test shows; without
    // one it must leave no trace.
    type("2:1");
    EXPECT_TRUE(dialog->customMaskNames.empty());
}

// Places 3 and 4 of the list hold the width and height of the ratio, and place 1 switches the mask
// on. Each bad row changes one value of a good list, so a refusal can be put down to that value.
TEST_F(Masking, AReceivedMaskIsRefusedUnlessItsValuesAreUsable) {
    const std::vector<std::string> good = {"false", "true", "0.5", "16", "9", "1", "0.5", "0.5"};
    MovieMask received;
    ASSERT_TRUE(MovieMask::FromSyncArguments(good, received));
    EXPECT_EQ("16:9", received.GetMaskString());
    EXPECT_FLOAT_EQ(0.5F, received.GetAlpha());
    const struct {
        int index;
        const char* value;
    } bad[] = {{2, "nan"}, {2, "1.5"}, {3, "-16"}, {4, "0"}, {4, "inf"},
               {5, "0"},   {5, "2"},   {6, "nan"}, {7, "x"}};
    for (const auto& b : bad) {
        std::vector<std::string> args = good;
        args[static_cast<size_t>(b.index)] = b.value;
        // A new mask for each row shows that a refused list leaves its target untouched, not half
        // filled.
        MovieMask kept;
        EXPECT_FALSE(MovieMask::FromSyncArguments(args, kept)) << b.index << " " << b.value;
        EXPECT_TRUE(kept.IsIdentityMask());
    }
    // A fractional side is named with two decimals and a height of 1 is left out: 1.85 and 1.5
    // give "1.85:1.50", while 1.85 and 1 give "1.85". Switched off, the mask is called "No Mask"
    // whatever its ratio.
    std::vector<std::string> named = good;
    named[3] = "1.85";
    named[4] = "1.5";
    ASSERT_TRUE(MovieMask::FromSyncArguments(named, received));
    EXPECT_EQ("1.85:1.50", received.GetMaskString());
    named[4] = "1";
    ASSERT_TRUE(MovieMask::FromSyncArguments(named, received));
    EXPECT_EQ("1.85", received.GetMaskString());
    named[1] = "false";
    ASSERT_TRUE(MovieMask::FromSyncArguments(named, received));
    EXPECT_EQ("No Mask", received.GetMaskString());
}
