/*
 * Drives the small Qt editing widgets offscreen: sliders paired with a number box, the search
 * field, the time label and time box, and icons that follow the palette. The tests find the inner
 * Qt controls by type with findChild, operate them as a user would, and compare the widget's
 * value, the controls and the number of signals. Much of this is about notification: one change
 * should give one signal, and setting the same value again none. The time tests also destroy a
 * shared TimeObject before the widget lets go of it.
 */
#include "engine/qtwidget/ColorWidget.h"
#include "engine/qtwidget/FloatEditSlider.h"
#include "engine/qtwidget/IntEditSlider.h"
#include "engine/qtwidget/SearchWidget.h"
#include "engine/qtwidget/BellowsButton.h"
#include "engine/qtwidget/Separator.h"
#include "engine/qtwidget/Spacer.h"
#include "engine/qtwidget/SpeedLabel.h"
#include "engine/qtwidget/TimeLabel.h"
#include "engine/qtwidget/TimeSpinBox.h"

#include "QtWidgetTestSupport.h"

#include "engine/qt/TimeObject.h"

#include "engine/timeline/TimeUnits.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vl;
using mirelo::test::qtwidget::offscreenApp;
using opentime::RationalTime;

TEST(EditSliderTest, FloatSliderMapsTheRangeOntoTenThousandSteps) {
    offscreenApp();
    qtwidget::FloatEditSlider widget;
    // The inner controls are found by class, so these lookups depend on which children of each
    // class the widget has and in what order.
    auto slider = widget.findChild<QSlider*>();
    auto spinBox = widget.findChild<QDoubleSpinBox*>();
    auto reset = widget.findChild<QToolButton*>();
    ASSERT_TRUE(slider && spinBox && reset);
    EXPECT_EQ("Noto Mono", spinBox->font().family());
    EXPECT_EQ("Reset to the default value", reset->toolTip());
    // Over the starting range of 0 to 1 a single step of 100 in 10000 is 0.01 and a page of 1000
    // is 0.1.
    EXPECT_EQ(100, slider->singleStep());
    EXPECT_EQ(1000, slider->pageStep());
    EXPECT_EQ(10000, slider->maximum());

    QSignalSpy values(&widget, &qtwidget::FloatEditSlider::valueChanged);
    widget.setValue(.25F);
    // The position is the value's share of the range times 10000: .25 of 0 to 1 gives 2500.
    EXPECT_EQ(2500, slider->value());
    EXPECT_DOUBLE_EQ(.25, spinBox->value());
    ASSERT_EQ(1, values.size());
    widget.setValue(.25F);
    EXPECT_EQ(1, values.size());

    // A slider move gives one signal with the mapped value.
    slider->setValue(5000);
    // Slider and number box update each other, so a loop between them would show up here as extra
    // signals.
    ASSERT_EQ(2, values.size());
    EXPECT_FLOAT_EQ(.5F, values[1][0].toFloat());
    EXPECT_FLOAT_EQ(.5F, widget.value());
    EXPECT_DOUBLE_EQ(.5, spinBox->value());

    // Out of range: kept and reported, shown clamped.
    widget.setValue(3.F);
    // The widget holds 3 while both controls stop at their own ends. The stored value therefore
    // cannot be read back from the slider or the box.
    EXPECT_FLOAT_EQ(3.F, widget.value());
    EXPECT_FLOAT_EQ(3.F, values.back()[0].toFloat());
    EXPECT_EQ(10000, slider->value());
    EXPECT_DOUBLE_EQ(1.0, spinBox->value());

    // The reset button shows with a default in the range, and is off at the default.
    EXPECT_TRUE(reset->isHidden());
    widget.setDefaultValue(.5F);
    EXPECT_FALSE(reset->isHidden());
    EXPECT_TRUE(reset->isEnabled());
    // Counted from here because the steps above have already sent signals; the click must add
    // exactly one.
    const int before = values.size();
    reset->click();
    EXPECT_FLOAT_EQ(.5F, widget.value());
    EXPECT_EQ(before + 1, values.size());
    EXPECT_FALSE(reset->isEnabled());

    // The new orientation keeps the value, range and steps.
    QSignalSpy ranges(&widget, &qtwidget::FloatEditSlider::rangeChanged);
    widget.setRange(math::FloatRange(0.F, 2.F));
    widget.setRange(math::FloatRange(0.F, 2.F));
    // The second call passes an equal range and stays silent.
    EXPECT_EQ(1, ranges.size());
    widget.setOrientation(Qt::Vertical);
    // Looked up again so that the checks do not rest on the earlier slider pointer surviving the
    // change of orientation.
    auto vertical = widget.findChild<QSlider*>();
    ASSERT_TRUE(vertical);
    EXPECT_EQ(Qt::Vertical, vertical->orientation());
    // The value is still .5, now in a range of 0 to 2: .5 / 2 * 10000 = 2500.
    EXPECT_EQ(2500, vertical->value());
    // The step keeps its size in value, not in slider units: 0.01 of an extent of 2 is 50 in
    // 10000, where an extent of 1 gave 100.
    EXPECT_EQ(50, vertical->singleStep());
}

TEST(EditSliderTest, AValueTypedIntoTheFloatBoxIsKept) {
    offscreenApp();
    // The slider on its own and the colour widget's red slider, each typed into as a user
    // does: a click in the box, all selected, "0.35", Tab.
    qtwidget::FloatEditSlider alone;
    // The first number box found in this widget must be the one for red, since the case below
    // reads the red channel back.
    qtwidget::ColorWidget colour;
    colour.setColor(image::Color4f(.8F, .4F, .2F, 1.F));
    // One row per widget under test. The value goes through a function because the two widgets
    // offer different getters.
    struct Case {
        const char* name;
        QWidget* top;
        std::function<float()> value;
    };
    // The lambdas capture the widgets by reference, which holds because both are declared before
    // this list and outlive it.
    const std::vector<Case> cases = {
        {"slider", &alone, [&alone] { return alone.value(); }},
        {"colour", &colour, [&colour] { return colour.color().r; }},
    };
    for (const auto& c : cases) {
        auto spinBox = c.top->findChild<QDoubleSpinBox*>();
        ASSERT_TRUE(spinBox) << c.name;
        QLineEdit* line = spinBox->findChild<QLineEdit*>();
        ASSERT_TRUE(line) << c.name;
        c.top->show();
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, "0.35");
        // Checked before Tab, while the text is still being typed: a widget that wrote its value
        // back after each key would already have changed it.
        EXPECT_EQ("0.35", line->text()) << c.name;
        QTest::keyClick(line, Qt::Key_Tab);
        // The value passes through a float, and .35 has no exact binary form, so the comparison
        // needs a tolerance. The slider check further down allows one step for the same reason.
        EXPECT_NEAR(.35, spinBox->value(), 1e-6) << c.name;
        EXPECT_NEAR(.35F, c.value(), 1e-6F) << c.name;
        EXPECT_EQ("0.35", line->text()) << c.name;
        // The slider follows the typed value.
        EXPECT_NEAR(3500, c.top->findChild<QSlider*>()->value(), 1) << c.name;
        c.top->hide();
    }
}

TEST(EditSliderTest, FloatSliderWithoutExtentSitsAtZero) {
    offscreenApp();
    for (const auto& range :
         {math::FloatRange(.3F, .3F),
          // The range orders its ends, so this one has the minimum 0 and a NaN maximum.
          math::FloatRange(std::numeric_limits<float>::quiet_NaN(), 0.F)}) {
        qtwidget::FloatEditSlider widget;
        widget.setRange(range);
        widget.setValue(.3F);
        auto slider = widget.findChild<QSlider*>();
        EXPECT_EQ(0, slider->value());
        // With no usable extent the share of the range cannot be computed, as it would divide by
        // zero or NaN. Position and steps are 0 instead.
        EXPECT_EQ(0, slider->singleStep());
        EXPECT_EQ(0, slider->pageStep());
        // Created after setValue() so that only the slider's move is counted.
        QSignalSpy values(&widget, &qtwidget::FloatEditSlider::valueChanged);
        slider->setValue(7000);
        // For the range .3 to .3 the value is .3 before and after the move, yet the move is still
        // reported once.
        ASSERT_EQ(1, values.size());
        // Each position maps to the minimum. That is .3 or 0 and never NaN, which would not
        // compare equal even to itself.
        EXPECT_EQ(range.getMin(), widget.value());
    }
}

TEST(EditSliderTest, IntSliderFollowsTheRange) {
    offscreenApp();
    qtwidget::IntEditSlider widget(Qt::Vertical);
    auto slider = widget.findChild<QSlider*>();
    auto spinBox = widget.findChild<QSpinBox*>();
    EXPECT_EQ(Qt::Vertical, slider->orientation());
    // The integer slider uses the range itself as its positions, without the 10000 steps of the
    // float one.
    EXPECT_EQ(100, slider->maximum());
    EXPECT_EQ(10, slider->pageStep());
    QSignalSpy values(&widget, &qtwidget::IntEditSlider::valueChanged);
    slider->setValue(42);
    ASSERT_EQ(1, values.size());
    EXPECT_EQ(42, values[0][0].toInt());
    EXPECT_EQ(42, spinBox->value());
    spinBox->setValue(7);
    EXPECT_EQ(7, widget.value());
    EXPECT_EQ(7, slider->value());
    EXPECT_EQ(2, values.size());
    widget.setRange(math::IntRange(10, 20));
    // The value 7 lies below the new range of 10 to 20: the slider stops at 10 while the widget
    // keeps 7.
    EXPECT_EQ(10, slider->value());
    EXPECT_EQ(7, widget.value());
}

TEST(EditWidgetsTest, SearchSeparatorAndSpacer) {
    offscreenApp();
    qtwidget::SearchWidget search;
    auto lineEdit = search.findChild<QLineEdit*>();
    auto clear = search.findChild<QToolButton*>();
    EXPECT_EQ("Search", lineEdit->toolTip());
    EXPECT_EQ("Clear the search", clear->toolTip());
    EXPECT_FALSE(clear->isEnabled());
    QSignalSpy spy(&search, &qtwidget::SearchWidget::searchChanged);
    QTest::keyClicks(lineEdit, "ab");
    // One signal for each typed character, so listeners can search while the user types.
    EXPECT_EQ(2, spy.size());
    EXPECT_TRUE(clear->isEnabled());
    clear->click();
    ASSERT_EQ(3, spy.size());
    EXPECT_EQ("", spy[2][0].toString());
    EXPECT_FALSE(clear->isEnabled());
    // The field is already empty, so this clear changes nothing and the count stays at 3.
    search.clear();
    EXPECT_EQ(3, spy.size());

    qtwidget::Separator separator;
    EXPECT_EQ(QFrame::HLine, separator.frameShape());
    EXPECT_EQ(QPalette::Mid, separator.foregroundRole());
    separator.setOrientation(Qt::Vertical);
    EXPECT_EQ(QFrame::VLine, separator.frameShape());

    qtwidget::Spacer spacer;
    // The length of 10 runs along the orientation and the 1 across it, so turning the spacer swaps
    // the two.
    EXPECT_EQ(QSize(10, 1), spacer.minimumSize());
    spacer.setOrientation(Qt::Vertical);
    EXPECT_EQ(QSize(1, 10), spacer.minimumSize());
}

TEST(TimeWidgetsTest, LabelsShowRateAndTime) {
    offscreenApp();
    qtwidget::SpeedLabel speed;
    auto speedText = speed.findChild<QLabel*>();
    EXPECT_EQ("0.00", speedText->text());
    speed.setValue(RationalTime(10, 23.976));
    // The label shows the rate of the time, not its value of 10, rounded to two decimals: 23.976
    // becomes 23.98.
    EXPECT_EQ("23.98", speedText->text());
    EXPECT_EQ("Noto Mono", speed.font().family());

    qtwidget::TimeLabel label;
    auto text = label.findChild<QLabel*>();
    EXPECT_EQ("--:--:--:--", text->text());
    // 48 frames at 24 per second are two seconds. The same value later reads "48" in frames and
    // "2.00" in seconds.
    label.setValue(RationalTime(48, 24));
    EXPECT_EQ("00:00:02:00", text->text());
    label.setTimeUnits(timeline::TimeUnits::Frames);
    EXPECT_EQ("48", text->text());

    // A time object's units arrive at once and then through its signal; one destroyed first
    // is dropped.
    auto model = timeline::TimeUnitsModel::create(system::Context::create());
    auto object = std::make_unique<qt::TimeObject>(model);
    object->setTimeUnits(timeline::TimeUnits::Seconds);
    label.setTimeObject(object.get());
    EXPECT_EQ("2.00", text->text());
    object->setTimeUnits(timeline::TimeUnits::Frames);
    EXPECT_EQ("48", text->text());
    // The object dies while the label still refers to it, so the calls that follow must not reach
    // into it.
    object.reset();
    label.setTimeObject(nullptr);
    label.setTimeUnits(timeline::TimeUnits::Timecode);
    EXPECT_EQ("00:00:02:00", text->text());
}

TEST(TimeWidgetsTest, SpinBoxEditsTheTime) {
    offscreenApp();
    qtwidget::TimeSpinBox box;
    box.setTimeUnits(timeline::TimeUnits::Frames);
    // The rate comes from this value: a typed "12" holds no rate of its own and becomes 12 at 24.
    box.setValue(RationalTime(0, 24));
    QSignalSpy values(&box, &qtwidget::TimeSpinBox::valueChanged);
    QSignalSpy units(&box, &qtwidget::TimeSpinBox::timeUnitsChanged);
    auto lineEdit = box.findChild<QLineEdit*>();
    ASSERT_TRUE(lineEdit);
    box.show();
    box.setFocus();

    // "12" and Enter: returnPressed and editingFinished both run, one signal.
    lineEdit->selectAll();
    QTest::keyClicks(lineEdit, "12");
    QTest::keyClick(lineEdit, Qt::Key_Return);
    ASSERT_EQ(1, values.size());
    EXPECT_EQ(RationalTime(12, 24), box.value());
    // No decimal point in Frames.
    QTest::keyClicks(lineEdit, ".");
    EXPECT_EQ("12", lineEdit->text());

    // Bad timecode text is replaced by the value.
    box.setTimeUnits(timeline::TimeUnits::Timecode);
    EXPECT_EQ(1, units.size());
    // A validator checks what is typed, not what setText() puts in, so this gets letters into the
    // field.
    lineEdit->setText("ab:cd:ef:gh");
    QTest::keyClick(lineEdit, Qt::Key_Return);
    EXPECT_EQ(RationalTime(12, 24), box.value());
    // Frame 12 at 24 per second is half a second, which timecode writes as frame 12 of second 0.
    EXPECT_EQ("00:00:00:12", lineEdit->text());

    // Steps have no lower limit.
    box.setTimeUnits(timeline::TimeUnits::Frames);
    box.setValue(RationalTime(0, 24));
    values.clear();
    box.stepBy(-1);
    ASSERT_EQ(1, values.size());
    EXPECT_EQ(RationalTime(-1, 24), box.value());

    // A time object: units taken silently, later ones signalled; one deleted first is dropped.
    auto model = timeline::TimeUnitsModel::create(system::Context::create());
    auto object = std::make_unique<qt::TimeObject>(model);
    object->setTimeUnits(timeline::TimeUnits::Seconds);
    units.clear();
    // Measured while the units are still frames, to show below that the hint grows with the longer
    // text for seconds.
    const int narrow = box.minimumSizeHint().width();
    box.setTimeObject(object.get());
    EXPECT_EQ(0, units.size());
    EXPECT_EQ(timeline::TimeUnits::Seconds, box.timeUnits());
    EXPECT_GT(box.minimumSizeHint().width(), narrow);
    object->setTimeUnits(timeline::TimeUnits::Timecode);
    EXPECT_EQ(1, units.size());
    object.reset();
    box.setTimeObject(nullptr);
    box.setTimeUnits(timeline::TimeUnits::Frames);
    EXPECT_EQ(timeline::TimeUnits::Frames, box.timeUnits());
}

namespace {

//! The darkest and the lightest opaque pixel of an image, by the sum of the channels.
std::pair<int, int> opaqueRange(const QImage& image) {
    // Both starting values lie outside the possible sums of 0 to 765. If no pixel passes the alpha
    // test they come back unchanged, and a lightest of -1 tells the caller so.
    int darkest = 3 * 255 + 1;
    int lightest = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Leaves out the half-transparent pixels at the edges of a shape, whose colours are
            // less exact after blending.
            if (c.alpha() > 200) {
                const int sum = c.red() + c.green() + c.blue();
                darkest = std::min(darkest, sum);
                lightest = std::max(lightest, sum);
            }
        }
    }
    return {darkest, lightest};
}

} // namespace

TEST(EditWidgetsTest, TheIconsTakeThePalettesTextColour) {
    offscreenApp();
    QWidget window;
    auto row = new QHBoxLayout(&window);
    auto search = new qtwidget::SearchWidget;
    auto slider = new qtwidget::FloatEditSlider;
    // A default value is what makes the slider show its reset button.
    slider->setDefaultValue(.5F);
    auto bellows = new qtwidget::BellowsButton;
    bellows->setText("Colour");
    row->addWidget(search);
    row->addWidget(slider);
    row->addWidget(bellows);
    QPalette light;
    light.setColor(QPalette::Window, QColor(245, 245, 245));
    light.setColor(QPalette::Button, QColor(235, 235, 235));
    light.setColor(QPalette::ButtonText, QColor(20, 20, 20));
    light.setColor(QPalette::WindowText, QColor(20, 20, 20));
    // Set on the window alone; Qt hands the palette down to the child widgets.
    window.setPalette(light);
    window.resize(520, 60);
    window.show();
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    window.grab().save(QString(MIRELO_TEST_OUTPUT) + "/icons_light_palette.png");

    // Takes the icon as it is at the time of the call, so it has to be called again after a
    // palette change.
    auto icon = [](QWidget* parent) {
        auto buttons = parent->findChildren<QToolButton*>();
        return buttons.isEmpty() ? QImage() : buttons.front()->icon().pixmap(20, 20).toImage();
    };
    auto label = [](QWidget* parent) {
        // The button has a label for its text as well, so those without a pixmap are passed over.
        for (auto child : parent->findChildren<QLabel*>()) {
            if (!child->pixmap().isNull()) {
                return child->pixmap().toImage();
            }
        }
        return QImage();
    };
    // On the light palette every opaque pixel of the icons is the dark text colour.
    const std::vector<std::pair<const char*, QImage>> images = {
        {"clear", icon(search)}, {"reset", icon(slider)}, {"bellows", label(bellows)}};
    for (const auto& [name, image] : images) {
        ASSERT_FALSE(image.isNull()) << name;
        const auto [darkest, lightest] = opaqueRange(image);
        ASSERT_GE(lightest, 0) << name << " has no opaque pixel";
        // The text colour of 20 in each channel sums to 60, and the limit is 120. Testing the
        // lightest pixel covers the darker ones too.
        EXPECT_LE(lightest, 3 * 40) << name;
    }

    // A dark palette given later turns them light again.
    QPalette dark = light;
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    // The icons are read straight after this without running the event loop, so they must be
    // redrawn within the call.
    window.setPalette(dark);
    for (const auto& [name, image] : std::vector<std::pair<const char*, QImage>>{
             {"clear", icon(search)}, {"reset", icon(slider)}, {"bellows", label(bellows)}}) {
        // Now the darkest pixel counts: 240 in each channel sums to 720, and 600 is the least
        // allowed.
        EXPECT_GE(opaqueRange(image).first, 3 * 200) << name;
    }
}
