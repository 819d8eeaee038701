// Tools > Output Channels on a colour-bar frame: each choice, from the menu or its key, gives the
// viewer the pixels of that channel view (read back from the screen), and the menu ticks it.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/viewer/viewcontroller.h"

#include "ui_mainwindow.h"

#include <QMenu>
#include <QTest>

namespace mainwindowoutputchannelstest {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

//! The four quarters of the movie's frame as the screen shows them: red, green, blue, white.
struct Quarters {
    QColor red, green, blue, white;
};

class OutputChannels : public MovieLoadedWindow {
protected:
    //! The screen's colour at a point of the picture (normalised image coordinates).
    QColor at(const QImage& shot, float x, float y) {
        GetViewController()->UnNormaliseOnMovie(x, y);
        const QPoint origin = viewer->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        return shot.pixelColor(origin + QPoint(static_cast<int>(x), static_cast<int>(y)));
    }
    Quarters shown(const QString& name) {
        // The window redraws itself; the test asks for nothing.
        settle(300);
        const QImage shot = screenshot(name);
        return {at(shot, 0.25F, 0.25F), at(shot, 0.75F, 0.25F), at(shot, 0.25F, 0.75F),
                at(shot, 0.75F, 0.75F)};
    }
};

//! Within a tolerance of the colour the renderer gives.
::testing::AssertionResult near(const QColor& seen, const QColor& expected) {
    if (std::abs(seen.red() - expected.red()) < 24 &&
        std::abs(seen.green() - expected.green()) < 24 &&
        std::abs(seen.blue() - expected.blue()) < 24) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "seen " << seen.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

TEST_F(OutputChannels, EachChoiceGivesTheViewerItsChannelViewAndTheMenuTicksIt) {
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const Quarters colour = shown("channels-colour.png");
    ASSERT_TRUE(near(colour.red, QColor(255, 0, 0)));
    ASSERT_TRUE(near(colour.green, QColor(0, 255, 0)));
    ASSERT_TRUE(near(colour.blue, QColor(0, 0, 255)));
    ASSERT_TRUE(near(colour.white, white));

    struct Choice {
        const char* action;
        //! The key that chooses it, or none to choose it from the menu.
        QKeyCombination key;
        Quarters expected;
    };
    const QKeyCombination menu{};
    const Choice choices[] = {
        {"actionRedChannel", QKeyCombination(Qt::SHIFT, Qt::Key_R), {white, black, black, white}},
        {"actionGreenChannel", QKeyCombination(Qt::SHIFT, Qt::Key_G), {black, white, black, white}},
        {"actionBlueChannel", menu, {black, black, white, white}},
        {"actionAlphaChannel", menu, {white, white, white, white}},
        {"actionInvertChannel",
         menu,
         {QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 255, 0), black}},
    };
    const char* const all[] = {"actionRedChannel",    "actionGreenChannel",
                               "actionBlueChannel",   "actionAlphaChannel",
                               "actionInvertChannel", "actionGreyscaleChannel"};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.action);
        const bool invert = std::string(choice.action) == "actionInvertChannel";
        if (invert) {
            // Invert is a flag of its own, over colour: the ticked alpha is chosen off first.
            window->menuAction("actionAlphaChannel")->trigger();
        }
        if (choice.key == menu) {
            window->menuAction(choice.action)->trigger();
        } else if (choice.key.key() == Qt::Key_G) {
            // Typed on the viewer, which has the keyboard after a click on the picture.
            viewer->requestActivate();
            QTest::keyClick(viewer, choice.key.key(), choice.key.keyboardModifiers());
        } else {
            press(choice.key);
        }
        const Quarters seen = shown(QString("channels-%1.png").arg(choice.action));
        EXPECT_TRUE(near(seen.red, choice.expected.red));
        EXPECT_TRUE(near(seen.green, choice.expected.green));
        EXPECT_TRUE(near(seen.blue, choice.expected.blue));
        EXPECT_TRUE(near(seen.white, choice.expected.white));
        for (const char* other : all) {
            EXPECT_EQ(window->menuAction(other)->isChecked(), other == std::string(choice.action))
                << other;
        }
        if (invert) {
            window->menuAction(choice.action)->trigger();
        }
    }

    // Greyscale: each quarter grey, by its luminance.
    window->menuAction("actionGreyscaleChannel")->trigger();
    const Quarters grey = shown("channels-greyscale.png");
    for (const QColor& c : {grey.red, grey.green, grey.blue}) {
        EXPECT_LT(std::abs(c.red() - c.green()) + std::abs(c.green() - c.blue()), 12)
            << c.name().toStdString();
    }
    EXPECT_GT(grey.green.red(), grey.red.red());
    EXPECT_GT(grey.red.red(), grey.blue.red());
    EXPECT_TRUE(near(grey.white, white));
    EXPECT_TRUE(window->menuAction("actionGreyscaleChannel")->isChecked());

    // Choosing the ticked entry again goes back to colour, with no entry ticked.
    window->menuAction("actionGreyscaleChannel")->trigger();
    const Quarters back = shown("channels-back-to-colour.png");
    EXPECT_TRUE(near(back.red, QColor(255, 0, 0)));
    EXPECT_TRUE(near(back.blue, QColor(0, 0, 255)));
    for (const char* other : all) {
        EXPECT_FALSE(window->menuAction(other)->isChecked()) << other;
    }
}

} // namespace mainwindowoutputchannelstest
