// The colour picker, its spectrum and the colour button; the colour meter's values and its
// refresh without a viewer; the colour dialogs' pictures.
#include "tests/app/colour/colourtestsupport.h"

#include "app/dialogs/colourfield.h"
#include "app/colour/colourconversions.h"
#include "app/colour/colourmeterdialog.h"
#include "app/colour/colourpickerbutton.h"
#include "app/colour/colourpickerdialog.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <memory>

using colourtest::ColourTest;

namespace {

// Each case gets its own dialog and a spy on its colour signal. Tests change the dialog through
// setCurrentColor and updateUI, or through the child widgets as a user would, and then compare the
// controls with what the spy recorded.
class PickerTest : public ColourTest {
protected:
    // The base runs first so that the dialog is constructed against freshly reset singletons. The
    // spy is attached after construction, so its count starts at zero for the test body.
    void SetUp() override {
        ColourTest::SetUp();
        picker = std::make_unique<ColourPickerDialog>();
        emitted =
            std::make_unique<QSignalSpy>(picker.get(), &ColourPickerDialog::currentColorChanged);
    }
    // Teardown runs in reverse: the spy goes before the dialog it listens to, and both go before
    // the base resets the singletons.
    void TearDown() override {
        emitted.reset();
        picker.reset();
        ColourTest::TearDown();
    }

    // Looks a widget up by type and object name, so a rename in the form shows up here. The
    // expectation only logs the name and carries on; a missing child still comes back null.
    template <typename T>
    T* child(const char* name) {
        T* found = picker->findChild<T*>(name);
        EXPECT_NE(nullptr, found) << name;
        return found;
    }

    // With nothing emitted this is an invalid colour, which equals no valid one, so a comparison
    // fails cleanly instead of indexing an empty list.
    QColor lastEmitted() const {
        return emitted->isEmpty() ? QColor() : emitted->last().at(0).value<QColor>();
    }

    std::unique_ptr<ColourPickerDialog> picker;
    std::unique_ptr<QSignalSpy> emitted;
};

} // namespace

TEST_F(PickerTest, TheFormIsFixedAndStaysOnTopWithNinePresetSwatches) {
    EXPECT_EQ(QSize(284, 488), picker->size());
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(picker->minimumSize(), picker->maximumSize());
    EXPECT_TRUE(picker->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ("Colour Picker", picker->windowTitle());
    EXPECT_FALSE(picker->hideAlphaControls);
    EXPECT_EQ(QSize(240, 240), child<ColourSpectrum>("widgetColourSpectrum")->size());
    // The indigo swatch shows its colour.
    const QImage swatch = child<QPushButton>("pushButton_indigo")->icon().pixmap(20, 20).toImage();
    EXPECT_EQ(QColor(75, 0, 130), swatch.pixelColor(10, 10));
}

TEST_F(PickerTest, SetCurrentColourAloneChangesNothingUntilTheRefresh) {
    picker->setCurrentColor(QColor(10, 20, 30, 40));
    picker->updateUI();
    picker->show();
    const QImage before = picker->grab().toImage();
    // This only stores the colour: neither the picture nor the spin box moves until a refresh
    // copies the stored value into the controls.
    picker->setCurrentColor(QColor(200, 150, 100, 50));
    EXPECT_EQ(before, picker->grab().toImage());
    EXPECT_EQ(10, child<QSpinBox>("spinBox_R")->value());
    // The checks follow with no event processing in between, so the signal has to reach the
    // refresh directly and not through a queued connection.
    emit picker->updateUINow();
    EXPECT_EQ(200, child<QSpinBox>("spinBox_R")->value());
    EXPECT_EQ(150, child<QSlider>("horizontalSlider_G")->value());
    EXPECT_EQ(50, child<QSpinBox>("spinBox_A")->value());
    // The preview carries the alpha too (premultiplied when shown, so within a step or two).
    const QColor preview = child<QLabel>("label_Example")->pixmap().toImage().pixelColor(1, 1);
    // Premultiplying by alpha 50 loses precision: 200 is stored as 200 * 50 / 255 = 39 and comes
    // back as 39 * 255 / 50 = 199, while 100 goes through 20 and comes back as 102.
    EXPECT_NEAR(200, preview.red(), 3);
    EXPECT_NEAR(150, preview.green(), 3);
    EXPECT_NEAR(100, preview.blue(), 3);
    EXPECT_EQ(50, preview.alpha());
    // Neither storing a colour nor refreshing the controls may count as a user's change, although
    // the refresh sets sliders and spin boxes that emit when a user moves them.
    EXPECT_TRUE(emitted->isEmpty());
    picker->hide();
}

TEST_F(PickerTest, PresetsAndRowsEmitTheColourOfTheControls) {
    picker->setCurrentColor(QColor(1, 2, 3, 90));
    picker->updateUI();
    child<QPushButton>("pushButton_indigo")->click();
    // A preset changes several controls at once but must be announced once. It replaces red, green
    // and blue and leaves the alpha of 90 alone.
    ASSERT_EQ(1, emitted->count());
    EXPECT_EQ(QColor(75, 0, 130, 90), lastEmitted());
    EXPECT_EQ(QColor(75, 0, 130, 90), picker->currentColor());
    EXPECT_EQ(75, child<QSlider>("horizontalSlider_R")->value());

    // Slider and spin box of a row follow each other, whichever is moved. The emitted colour is
    // put together from all rows, so the earlier indigo values remain in it.
    child<QSlider>("horizontalSlider_G")->setValue(60);
    EXPECT_EQ(60, child<QSpinBox>("spinBox_G")->value());
    EXPECT_EQ(QColor(75, 60, 130, 90), lastEmitted());
    child<QSpinBox>("spinBox_A")->setValue(200);
    EXPECT_EQ(200, child<QSlider>("horizontalSlider_A")->value());
    EXPECT_EQ(QColor(75, 60, 130, 200), lastEmitted());
}

TEST_F(PickerTest, HsbModeMakesTheColourOpaqueEmitsNothingAndAPresetReturnsToRgb) {
    picker->setCurrentColor(QColor(255, 0, 255, 100));
    picker->updateUI();
    auto* type = child<QComboBox>("comboBox_SliderType");
    type->setCurrentIndex(1);
    EXPECT_TRUE(emitted->isEmpty());
    EXPECT_EQ(255, picker->currentColor().alpha());
    EXPECT_EQ("H:", child<QLabel>("label_R")->text());
    // Hue is scaled so that a full turn is 256: magenta at 300 degrees gives 300 / 360 * 256 =
    // 213.3, stored as 213.
    EXPECT_EQ(213, child<QSpinBox>("spinBox_R")->value());
    // The dialog is not shown in this test, so isVisible() would be false for any child;
    // isHidden() reports an explicit hide.
    EXPECT_TRUE(child<QSpinBox>("spinBox_A")->isHidden());
    // A change in HSB mode emits the converted, opaque colour.
    child<QSpinBox>("spinBox_R")->setValue(85);
    EXPECT_EQ(QColor(1, 255, 0, 255), lastEmitted());

    // The alpha spin box kept 100; a preset selects RGB again and uses it.
    child<QPushButton>("pushButton_red")->click();
    EXPECT_EQ(0, type->currentIndex());
    EXPECT_EQ(QColor(255, 0, 0, 100), lastEmitted());
    // The refresh of the mode change has not run: the labels still read as HSB.
    EXPECT_EQ("H:", child<QLabel>("label_R")->text());

    // The mode is RGB again by now, so alpha staying hidden after this refresh is down to the flag
    // and not to HSB mode.
    picker->hideAlphaControls = true;
    picker->updateUI();
    EXPECT_TRUE(child<QSpinBox>("spinBox_A")->isHidden());
}

TEST_F(PickerTest, DraggingOnTheSpectrumHandsOverTheColourOfTheMapping) {
    auto* spectrum = child<ColourSpectrum>("widgetColourSpectrum");
    picker->setCurrentColor(QColor(0, 0, 0, 255));
    picker->updateUI();
    const struct {
        QPoint at;
        QColor colour;
    } cases[] = {
        {{0, 0}, QColor(255, 255, 255)},
        {{119, 120}, QColor(2, 255, 249)},
        {{120, 120}, QColor(0, 255, 249)},
        {{240, 240}, QColor(0, 0, 0)},
    };
    // The top edge gives white, the bottom edge black, and the middle row a strong hue. The point
    // (240, 240) lies one past the last pixel of the 240 by 240 widget and must still map to a
    // colour.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
        // Sent as made: the test library would take the point (0, 0) for the centre.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at),
                          spectrum->mapToGlobal(QPointF(c.at)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers before it returns, so the emitted colour can be read on the next
        // line. A press alone is enough; no move has to follow.
        QCoreApplication::sendEvent(spectrum, &press);
        const QColor got = lastEmitted();
        EXPECT_EQ(c.colour.rgb(), got.rgb())
            << got.red() << "," << got.green() << "," << got.blue();
        EXPECT_EQ(255, got.alpha());
    }
    // The marker follows the refresh of a colour.
    picker->setCurrentColor(QColor(255, 0, 255));
    picker->updateUI();
    // The marker is kept as hue and saturation rather than as a pixel position, in the same 0 to
    // 255 units as the HSB spin boxes.
    EXPECT_EQ(213, spectrum->markedHue());
    EXPECT_EQ(255, spectrum->markedSaturation());
}

TEST_F(PickerTest, TheColourButtonDrawsItsCircleFromTheDrawingColourOrItsOwn) {
    GetApplicationState()->rV2 = 20;
    GetApplicationState()->gV2 = 180;
    GetApplicationState()->bV2 = 60;
    ColourPickerButton button;
    button.resize(40, 40);
    // Each call grabs the button again, so it paints with the fields as they are at that moment.
    const auto centre = [&button] { return button.grab().toImage().pixelColor(20, 20); };
    // The point (7, 7) is 13 pixels left of and 13 above the centre, about 18.4 away, so it lies
    // outside the circle though still on the button.
    const auto corner = [&button] { return button.grab().toImage().pixelColor(7, 7); };
    EXPECT_EQ(QColor(20, 180, 60), centre());
    EXPECT_NE(QColor(20, 180, 60), corner());
    button.red = 200;
    button.green = 10;
    button.blue = 90;
    button.alpha = 255;
    EXPECT_EQ(QColor(200, 10, 90), centre());
    EXPECT_NE(QColor(200, 10, 90), button.grab().toImage().pixelColor(33, 33));
    button.setEnabled(false);
    // darker(200) halves the brightness, which gives roughly (100, 5, 45) for a disabled button.
    // Comparing rgb() drops the finer precision QColor holds beyond eight bits.
    EXPECT_EQ(QColor(200, 10, 90).darker(200).rgb(), centre().rgb());
    // A value outside a byte gives no colour at all.
    button.setEnabled(true);
    button.red = 300;
    // 300 & 255 is 44, so a centre of (44, 10, 90) would mean that the value had wrapped round
    // instead of being refused.
    EXPECT_NE(QColor(300 & 255, 10, 90), centre());
}

// Type 0 is decimal, 1 hexadecimal with at least two digits, 2 a percentage of 255. Percentages
// are cut, not rounded: 254 * 100 / 255 is 99.6 and reads 99%, and 1 gives 0.39 and reads 0%.
TEST(ColourMeter, ValuesAreDecimalHexadecimalOrTruncatedPercentages) {
    const struct {
        int value;
        int type;
        const char* text;
    } cases[] = {{0, 0, "0"},      {255, 0, "255"},  {10, 1, "0x0A"}, {0, 1, "0x00"},
                 {255, 1, "0xFF"}, {255, 2, "100%"}, {254, 2, "99%"}, {128, 2, "50%"},
                 {3, 2, "1%"},     {1, 2, "0%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, ColourMeterDialog::FormatValue(c.value, c.type).toStdString())
            << c.value << " " << c.type;
    }
}

TEST_F(ColourTest, TheMeterWithoutAViewerWindowKeepsItsPicture) {
    ColourMeterDialog meter;
    EXPECT_EQ(QSize(381, 197), meter.size());
    auto* red = meter.findChild<QLabel*>("label_R");
    auto* viewport = meter.findChild<QLabel*>("label_Viewport");
    ASSERT_NE(nullptr, red);
    ASSERT_NE(nullptr, viewport);
    // The cache key identifies a pixmap's contents and is shared by its copies, so an equal key
    // after the refresh means that the label was not given a new picture.
    const qint64 picture = viewport->pixmap().cacheKey();
    emit meter.updateUINow();
    EXPECT_EQ("255", red->text());
    EXPECT_EQ(picture, viewport->pixmap().cacheKey());
    // Two null pixmaps would have equal keys as well, so this check gives the comparison above its
    // meaning.
    EXPECT_FALSE(viewport->pixmap().isNull());
}

TEST(ColourResources, EveryPictureTheColourDialogsNameIsBuiltIn) {
    const char* paths[] = {
        ":/Resources/colour_greyscale.svg",
        ":/Resources/colour_red.svg",
        ":/Resources/colour_green.svg",
        ":/Resources/colour_blue.svg",
        ":/Resources/colour_alpha.png",
        ":/Resources/colour_invert.svg",
        ":/Resources/colour_white.svg",
        ":/Resources/colour_white_brightness.svg",
        ":/Resources/colour_red_brightness.svg",
        ":/Resources/colour_green_brightness.svg",
        ":/Resources/colour_blue_brightness.svg",
        ":/Resources/colour_saturation.svg",
        ":/Resources/colour_contrast.svg",
        ":/Resources/colour_tint.svg",
        ":/Resources/colour_gamma.svg",
        ":/Resources/gear.svg",
        ":/Resources/disk.svg",
        ":/Resources/colourpicker.svg",
        ":/Resources/colourpickerselected.svg",
        ":/Resources/Blackboard.png",
    };
    for (const char* path : paths) {
        EXPECT_TRUE(QFile::exists(path)) << path;
        // A file can be present and still fail to draw, for instance when no plugin can read its
        // format, so each picture is also rendered.
        EXPECT_FALSE(QIcon(path).pixmap(24, 24).isNull()) << path;
    }
}
