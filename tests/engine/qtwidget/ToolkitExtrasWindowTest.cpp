/*
 * Drives Qt widgets and toolkit widgets together in real OpenGL windows with simulated mouse,
 * wheel and key events, and checks both the state they report and the pixels they draw. The long
 * test builds one window and works through it in stages that build on each other: key focus,
 * committed texts and the browser's folder carry over from one stage to the next. Toolkit widgets
 * live inside a container, so a click goes to the container at the centre of the toolkit widget's
 * geometry. Menus, dialogs and the file browser are found by walking the tree from the toolkit
 * window. Layout and drawing follow on timers, so events run for a while before new geometry or
 * pixels are read.
 */
#include "engine/qtwidget/BellowsWidget.h"
#include "engine/qtwidget/ColorSwatch.h"
#include "engine/qtwidget/ColorWidget.h"
#include "engine/qtwidget/ContainerWidget.h"
#include "engine/qtwidget/FileBrowserSystem.h"
#include "engine/qtwidget/FileWidget.h"
#include "engine/qtwidget/FloatEditSlider.h"
#include "engine/qtwidget/IntEditSlider.h"
#include "engine/qtwidget/SearchWidget.h"
#include "engine/qtwidget/Separator.h"
#include "engine/qtwidget/Spacer.h"
#include "engine/qtwidget/SpeedLabel.h"
#include "engine/qtwidget/System.h"
#include "engine/qtwidget/TimeLabel.h"
#include "engine/qtwidget/TimeSpinBox.h"
#include "engine/qtwidget/TimelineViewport.h"

#include "QtWidgetTestSupport.h"
#include "tests/engine/timelineui/ViewportTestSupport.h"

#include "engine/qt/System.h"
#include "engine/qt/TimelinePlayer.h"

#include "engine/ui/Bellows.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ComboBox.h"
#include "engine/ui/Divider.h"
#include "engine/ui/FileBrowser.h"
#include "engine/ui/FileBrowserSystem.h"
#include "engine/ui/IMenuPopup.h"
#include "engine/ui/IWindow.h"
#include "engine/ui/Init.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ListButton.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/MessageDialogSystem.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SearchBox.h"
#include "engine/ui/Spacer.h"
#include "engine/ui/Splitter.h"
#include "engine/ui/Style.h"
#include "engine/ui/ThumbnailSystem.h"
#include "engine/ui/ToolButton.h"
#include "engine/ui/VerticalLayout.h"

#include <filesystem>
#include <fstream>

#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vl;
using mirelo::test::qtwidget::app;
using mirelo::test::viewport::movies;

namespace {

// Alpha is ignored. The tolerance of .03 is about 7.6 steps of 255, so a channel may be 7 steps
// off but not 8.
bool near(const QColor& a, const image::Color4f& b, float tolerance = .03F) {
    return std::abs(a.redF() - b.r) < tolerance && std::abs(a.greenF() - b.g) < tolerance &&
           std::abs(a.blueF() - b.b) < tolerance;
}

// Toolkit geometry is used unscaled here and below, both as a mouse position in the container and
// as a pixel position in its image. The division drops the half: 10 to 19 gives 14.
QPoint centre(const math::Box2<int>& box) {
    return QPoint((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
}

//! The widgets of the class in a toolkit tree, in tree order.
template <typename T>
void findAll(const std::shared_ptr<ui::IWidget>& root, std::vector<std::shared_ptr<T>>& out) {
    // The root itself counts as a match, and the cast also accepts classes derived from T.
    if (auto widget = std::dynamic_pointer_cast<T>(root)) {
        out.push_back(widget);
    }
    // A widget goes in before its children, and siblings keep their order, so front() of the
    // result is the topmost first match. The root must not be null.
    for (const auto& child : root->getChildren()) {
        findAll<T>(child, out);
    }
}

// T appears only in the return type, so callers have to name it. The result shares ownership of
// the widgets: a caller that keeps it also keeps closed popups alive.
template <typename T>
std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<ui::IWidget>& root) {
    std::vector<std::shared_ptr<T>> out;
    findAll<T>(root, out);
    return out;
}

//! The file row with the name, or empty.
std::shared_ptr<ui::Button> fileRow(const std::shared_ptr<ui::IWidget>& root,
                                    const std::string& name) {
    // The first row in tree order wins. Callers also use the empty result, to check that a file is
    // not listed.
    for (const auto& row : findAll<ui::Button>(root)) {
        if (row->getLabels().front() == name) {
            return row;
        }
    }
    return nullptr;
}

//! Lets the containers' timers run a few passes.
void settle() {
    // 20 waits of 10 ms give about 200 ms in which Qt's event loop runs, so timers fire and posted
    // events are delivered. A plain sleep would let neither happen.
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(10);
    }
}

// The sum of the three channels, from 0 for black to 3 for white, not their average. Margins used
// with it are on that scale.
float brightness(const QColor& color) {
    return static_cast<float>(color.redF() + color.greenF() + color.blueF());
}

} // namespace

// One window carries all the stages because they also check how the widgets affect each other,
// such as focus moving from one field to the next. Expected vectors are therefore cumulative: a
// callback that fires once too often in an early stage still shows in a later comparison.
TEST(ToolkitExtrasWindowTest, EveryWidgetInOneWindow) {
    // This check and the one for the movies come ahead of app() and the context, before any widget
    // is built.
    if (qgetenv("DISPLAY").isEmpty()) {
        MIRELO_SKIP_MISSING() << "The window needs a display (Xvfb) for OpenGL";
    }
    if (!movies().ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the test movies";
    }
    app();
    auto context = system::Context::create();
    qt::init(qt::DefaultSurfaceFormat::Unset, context);
    // The toolkit's start-up: movie reading, the thumbnails, the message dialogs and the file
    // browser.
    ui::init(context);
    context->addSystem(qtwidget::System::create(context));
    context->addSystem(qtwidget::FileBrowserSystem::create(context));
    // Both containers and the viewport share this style, and the pixel checks below take their
    // expected colours from it. They keep holding when the palette changes, as long as the roles
    // stay distinct.
    auto style = ui::Style::create(context);

    // Declared after the context and the style, so it is destroyed before them, together with the
    // widgets it owns. Widgets made with plain new become its children when the layout is set,
    // which is why none is deleted here.
    QWidget window;
    window.setWindowTitle("Toolkit extras");

    // The Qt widgets.
    auto qtColumn = new QVBoxLayout;
    auto search = new qtwidget::SearchWidget;
    qtColumn->addWidget(search);
    auto floatSlider = new qtwidget::FloatEditSlider;
    floatSlider->setDefaultValue(.5F);
    floatSlider->setValue(.25F);
    qtColumn->addWidget(floatSlider);
    auto intSlider = new qtwidget::IntEditSlider;
    intSlider->setValue(40);
    qtColumn->addWidget(intSlider);
    qtColumn->addWidget(new qtwidget::Separator);
    qtColumn->addWidget(new qtwidget::Spacer(Qt::Vertical));
    auto timeRow = new QHBoxLayout;
    auto speed = new qtwidget::SpeedLabel;
    speed->setValue(opentime::RationalTime(0, 23.976));
    timeRow->addWidget(speed);
    timeRow->addWidget(new qtwidget::Separator(Qt::Vertical));
    auto timeLabel = new qtwidget::TimeLabel;
    timeLabel->setValue(opentime::RationalTime(36, 24));
    timeRow->addWidget(timeLabel);
    auto timeSpinBox = new qtwidget::TimeSpinBox;
    timeSpinBox->setValue(opentime::RationalTime(12, 24));
    timeRow->addWidget(timeSpinBox);
    qtColumn->addLayout(timeRow);
    auto colorRow = new QHBoxLayout;
    auto swatch = new qtwidget::ColorSwatch;
    swatch->setColor(image::Color4f(1.F, .6F, 0.F, 1.F));
    colorRow->addWidget(swatch);
    auto bellows = new qtwidget::BellowsWidget;
    bellows->setTitle("Color");
    auto colorWidget = new qtwidget::ColorWidget;
    colorWidget->setColor(image::Color4f(.2F, .4F, .8F, 1.F));
    bellows->setWidget(colorWidget);
    bellows->setOpen(true);
    colorRow->addWidget(bellows, 1);
    qtColumn->addLayout(colorRow);
    auto fileWidget = new qtwidget::FileWidget(context);
    fileWidget->setFile("/shots/plate.0012.exr");
    qtColumn->addWidget(fileWidget);
    // The stretch takes the spare height, so the widgets above it stay packed at the top.
    qtColumn->addStretch();

    // The toolkit widgets in a container.
    auto container = new qtwidget::ContainerWidget(style, context);
    auto layout = ui::VerticalLayout::create(context);
    layout->setMarginRole(ui::SizeRole::MarginSmall);
    layout->setSpacingRole(ui::SizeRole::SpacingSmall);
    auto push = ui::PushButton::create("Reset", context, layout);
    push->setIcon("Reset");
    int pushClicks = 0;
    push->setClickedCallback([&pushClicks] { ++pushClicks; });
    auto tool = ui::ToolButton::create("T", context, layout);
    auto check = ui::CheckBox::create("Loop", context, layout);
    // The callback reports a button by its index in the order of addButton, so "Second" is 1.
    auto group = ui::ButtonGroup::create(ui::ButtonGroupType::Radio, context);
    std::vector<std::shared_ptr<ui::ListButton>> items;
    for (const char* name : {"First", "Second", "Third"}) {
        auto item = ui::ListButton::create(name, context, layout);
        // Expanding lets the button fill the layout's width. The short names then leave bare fill
        // near the right edge, where the colour checks below take their samples.
        item->setHStretch(ui::Stretch::Expanding);
        group->addButton(item);
        items.push_back(item);
    }
    std::vector<int> checkedItems;
    group->setCheckedCallback([&checkedItems](int i, bool) { checkedItems.push_back(i); });
    ui::Divider::create(ui::Orientation::Vertical, context, layout);
    auto splitter = ui::Splitter::create(ui::Orientation::Horizontal, context, layout);
    ui::Label::create("Left", context, splitter);
    ui::Label::create("Right", context, splitter);
    auto toolkitBellows = ui::Bellows::create("Section", context, layout);
    // Created without a parent, since setWidget hands it to the bellows.
    toolkitBellows->setWidget(ui::Label::create("Inside the bellows", context));
    toolkitBellows->setOpen(true);
    container->setWidget(layout);
    container->setMinimumSize(240, 420);

    // The second container: text fields and a combo box; the dialogs open on its window.
    auto fieldsContainer = new qtwidget::ContainerWidget(style, context);
    auto fields = ui::VerticalLayout::create(context);
    fields->setMarginRole(ui::SizeRole::MarginSmall);
    fields->setSpacingRole(ui::SizeRole::SpacingSmall);
    auto lineEdit = ui::LineEdit::create(context, fields);
    std::vector<std::string> committed;
    lineEdit->setTextCallback(
        [&committed](const std::string& value) { committed.push_back(value); });
    auto searchBox = ui::SearchBox::create(context, fields);
    std::vector<std::string> searched;
    searchBox->setCallback([&searched](const std::string& value) { searched.push_back(value); });
    auto combo = ui::ComboBox::create({"Take 1", "Take 2", "Take 3"}, context, fields);
    std::vector<std::string> picked;
    combo->setItemCallback(
        [&picked](const ui::ComboBoxItem& item) { picked.push_back(item.text); });
    fieldsContainer->setWidget(fields);
    // The menu, the message dialog and the file browser are all drawn inside this container, so it
    // needs room for them beyond its own three fields.
    fieldsContainer->setMinimumSize(1000, 600);

    // The viewport playing the solid movie.
    auto viewport = new qtwidget::TimelineViewport(style, context);
    viewport->setMinimumSize(240, 160);
    auto player = QSharedPointer<qt::TimelinePlayer>(new qt::TimelinePlayer(
        timeline::Player::create(timeline::Timeline::create(movies().solid, context), context),
        context));
    viewport->setPlayer(player);

    auto main = new QHBoxLayout;
    main->addLayout(qtColumn);
    main->addWidget(container);
    // With a stretch of 1 the viewport takes the extra width, while the other columns have none.
    main->addWidget(viewport, 1);
    main->addWidget(fieldsContainer);
    window.setLayout(main);
    window.resize(1900, 620);
    window.show();
    // Geometry means nothing before the window is exposed and the containers have laid out their
    // widgets, so no click may come earlier than the settle() that follows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();

    // Clicks: the second list button of the Radio group, then the push button, which takes
    // key focus; Enter clicks it.
    QTest::mouseClick(container, Qt::LeftButton, Qt::NoModifier, centre(items[1]->getGeometry()));
    EXPECT_TRUE(items[1]->isChecked());
    // A single entry also shows that the click is reported once, with no extra call for the
    // buttons left unchecked.
    EXPECT_EQ(std::vector<int>{1}, checkedItems);
    QTest::mouseClick(container, Qt::LeftButton, Qt::NoModifier, centre(push->getGeometry()));
    EXPECT_TRUE(push->hasKeyFocus());
    QTest::keyClick(container, Qt::Key_Enter);
    // One click from the mouse and one from Enter.
    EXPECT_EQ(2, pushClicks);
    // Tab moves Qt's focus through the Qt widgets.
    auto searchEdit = search->findChild<QLineEdit*>();
    searchEdit->setFocus();
    QTest::keyClicks(searchEdit, "shot");
    QTest::keyClick(searchEdit, Qt::Key_Tab);
    EXPECT_FALSE(searchEdit->hasFocus());
    // A wheel notch zooms the viewport; Backspace frames it again.
    settle();
    // Taken after the passes above, when the movie has been fitted to the viewport. The zoom after
    // the wheel is compared with this value and not with a fixed number, as it depends on the
    // window's size.
    const double fitted = viewport->viewZoom();
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
    // The angle is given in eighths of a degree, so 120 is 15 degrees, one notch of a common
    // wheel. One notch up multiplies the zoom by 1.1: a fitted zoom of .5 would become .55.
    QWheelEvent wheel(QPointF(middle), QPointF(viewport->mapToGlobal(middle)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_DOUBLE_EQ(fitted * 1.1, viewport->viewZoom());
    viewport->setFocus();
    QTest::keyClick(viewport, Qt::Key_Backspace);
    EXPECT_TRUE(viewport->hasFrameView());
    // The cursor leaves the buttons so that no hover covers them.
    QTest::mouseMove(container, QPoint(container->width() - 2, container->height() - 2));
    settle();

    // These two images come straight from each widget's own framebuffer and use that widget's
    // coordinates. The window image below is composited by Qt, so positions in it need the
    // container's offset added.
    const QImage toolkit = container->grabFramebuffer();
    const QImage video = viewport->grabFramebuffer();
    // The folder has to exist before the first save, as QImage::save does not create it. The
    // images are for looking at; whether saving worked is not checked.
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    const QImage shot = window.grab().toImage();
    shot.save(QString(MIRELO_TEST_OUTPUT) + "/toolkit_extras.png");

    // The movie's red at the viewport's centre.
    const QColor centreColor = video.pixelColor(video.width() / 2, video.height() / 2);
    // Limits rather than equality, because encoding and the conversion between colour spaces shift
    // the movie's red a little.
    EXPECT_GT(centreColor.red(), 230);
    EXPECT_LT(centreColor.green(), 25);
    // The focused push button's outline, two pixels wide at its edge.
    const auto& g = push->getGeometry();
    // The outline covers the columns min.x and min.x + 1. This reads the inner one at half height,
    // away from the corners.
    const QColor outline = toolkit.pixelColor(g.min.x + 1, (g.min.y + g.max.y) / 2);
    EXPECT_TRUE(near(outline, style->getColorRole(ui::ColorRole::KeyFocus)))
        << outline.name().toStdString();
    // The checked list button's fill.
    const auto& item = items[1]->getGeometry();
    // Three pixels in from the right edge, where the text does not reach and the fill shows alone.
    const QColor fill = toolkit.pixelColor(item.max.x - 3, (item.min.y + item.max.y) / 2);
    EXPECT_TRUE(near(fill, style->getColorRole(ui::ColorRole::Checked)))
        << fill.name().toStdString();
    // The same spot on a button that is not checked. Without this the check above would also pass
    // if every list button had the Checked colour.
    const QColor unchecked =
        toolkit.pixelColor(items[2]->getGeometry().max.x - 3,
                           (items[2]->getGeometry().min.y + items[2]->getGeometry().max.y) / 2);
    EXPECT_FALSE(near(unchecked, style->getColorRole(ui::ColorRole::Checked)));
    // Text over a lighter fill: the push button's face, the checked list button and the
    // bellows header, as the window shows them (Qt composites the container's pixels with
    // its alpha). Every pixel inside the fill (clear of the focus outline) is the fill, the
    // text colour or a blend of the two, so no channel falls below both.
    const QPoint at = container->mapTo(&window, QPoint(0, 0));
    const auto bellowsHeaders = findAll<ui::ListButton>(toolkitBellows);
    // front() is called on this list just below, so the test has to stop here if it is empty.
    ASSERT_FALSE(bellowsHeaders.empty());
    const image::Color4f text = style->getColorRole(ui::ColorRole::Text);
    // A negative grow shrinks the box on all sides. The push button loses 4 pixels because it has
    // key focus and its outline must stay out of the scan; the others need only 1.
    for (const auto& [name, box] : std::vector<std::pair<std::string, math::Box2<int>>>{
             {"push button", push->getGeometry().grow(-4)},
             {"checked list button", items[1]->getGeometry().grow(-1)},
             {"bellows header", bellowsHeaders.front()->getGeometry().grow(-1)}}) {
        // The bottom right corner of the shrunken box serves as the sample of the plain fill, so
        // no text may reach it.
        const QColor face = shot.pixelColor(at.x() + box.max.x, at.y() + box.max.y);
        // Per channel, the darker of fill and text. With a fill of .3 and a text of .9 the floor
        // is .3, and a blend of the two lies between them.
        const float floor[] = {std::min(static_cast<float>(face.redF()), text.r),
                               std::min(static_cast<float>(face.greenF()), text.g),
                               std::min(static_cast<float>(face.blueF()), text.b)};
        int darker = 0;
        QColor first;
        for (int y = box.min.y; y <= box.max.y; ++y) {
            for (int x = box.min.x; x <= box.max.x; ++x) {
                const QColor c = shot.pixelColor(at.x() + x, at.y() + y);
                // The slack of .02, about 5 steps of 255, absorbs rounding. With a floor of .3, a
                // channel at .29 passes and one at .27 counts as darker.
                if (c.redF() < floor[0] - .02F || c.greenF() < floor[1] - .02F ||
                    c.blueF() < floor[2] - .02F) {
                    // Only the first dark pixel is kept for the failure message, while the count
                    // covers the whole box.
                    if (0 == darker) {
                        first = c;
                    }
                    ++darker;
                }
            }
        }
        EXPECT_EQ(0, darker) << name << " on " << face.name().toStdString() << ", first "
                             << first.name().toStdString();
    }

    // Typing in the fields: the main keyboard's Return commits the line edit.
    QTest::mouseClick(fieldsContainer, Qt::LeftButton, Qt::NoModifier,
                      centre(lineEdit->getGeometry()));
    EXPECT_TRUE(lineEdit->hasKeyFocus());
    QTest::keyClicks(fieldsContainer, "plate 2");
    QTest::keyClick(fieldsContainer, Qt::Key_Backspace);
    QTest::keyClick(fieldsContainer, Qt::Key_Return);
    // Backspace took the "2" away and left the space before it.
    EXPECT_EQ("plate ", lineEdit->getText());
    // A single entry: typing and Backspace do not call the text callback, only the commit does.
    EXPECT_EQ(std::vector<std::string>{"plate "}, committed);
    QTest::mouseClick(fieldsContainer, Qt::LeftButton, Qt::NoModifier,
                      centre(searchBox->getLineEdit()->getGeometry()));
    QTest::keyClicks(fieldsContainer, "sh");
    // Unlike the line edit, the search box reports after each key, without a Return.
    EXPECT_EQ((std::vector<std::string>{"s", "sh"}), searched);
    // The second entry comes from the click on the search box: the line edit commits its text
    // again when it loses key focus, even though the text has not changed since Return.
    EXPECT_EQ((std::vector<std::string>{"plate ", "plate "}), committed);

    // The combo box's menu opens below it; a click on the third item picks it.
    auto toolkitWindow = lineEdit->getWindow();
    // This window is the root for the searches below. An open popup is found in its tree, and a
    // closed one is gone from it.
    ASSERT_TRUE(toolkitWindow);
    QTest::mouseClick(fieldsContainer, Qt::LeftButton, Qt::NoModifier,
                      centre(combo->getGeometry()));
    settle();
    auto menus = findAll<ui::IMenuPopup>(toolkitWindow);
    ASSERT_EQ(1U, menus.size());
    // y grows downwards, so the menu lies wholly below the combo box's last row.
    EXPECT_GT(menus[0]->getMenuGeometry().min.y, combo->getGeometry().max.y);
    fieldsContainer->grabFramebuffer().save(QString(MIRELO_TEST_OUTPUT) + "/toolkit_menu.png");
    auto menuItems = findAll<ui::ListButton>(menus[0]);
    ASSERT_EQ(3U, menuItems.size());
    QTest::mouseClick(fieldsContainer, Qt::LeftButton, Qt::NoModifier,
                      centre(menuItems[2]->getGeometry()));
    // The menu closes within the click itself, so the callback, the index, the empty tree and the
    // returned focus are all checked without waiting.
    EXPECT_EQ(std::vector<std::string>{"Take 3"}, picked);
    EXPECT_EQ(2, combo->getCurrentIndex());
    EXPECT_TRUE(findAll<ui::IMenuPopup>(toolkitWindow).empty());
    EXPECT_TRUE(combo->hasKeyFocus());
    // The two vectors share ownership of the closed menu and its items; clearing them lets those
    // go before the dialog stage.
    menus.clear();
    menuItems.clear();

    // The message dialog: a panel in the Window colour inside the 40-pixel margin, its shadow
    // below it and none above; "OK" answers once and takes the dialog away.
    auto messages = context->getSystem<ui::MessageDialogSystem>();
    ASSERT_TRUE(messages);
    // The cursor moves off the widgets before the first grab, so a hover cannot make the images
    // before and after differ. The dialog should be the only change between them.
    QTest::mouseMove(fieldsContainer, QPoint(fieldsContainer->width() - 2, 300));
    settle();
    const QImage beforeDialog = fieldsContainer->grabFramebuffer();
    std::vector<bool> answers;
    // open() returns without waiting for an answer, which arrives later through the callback. That
    // lets the test inspect the dialog in between.
    messages->open("Replace the clip in the playlist?", toolkitWindow,
                   [&answers](bool value) { answers.push_back(value); });
    settle();
    auto dialogs = findAll<ui::MessageDialog>(toolkitWindow);
    ASSERT_EQ(1U, dialogs.size());
    // The dialog's first child is the visible panel, and the margin is measured to the panel, not
    // to the dialog.
    const auto panel = dialogs[0]->getChildren().front()->getGeometry();
    const QImage dialogImage = fieldsContainer->grabFramebuffer();
    dialogImage.save(QString(MIRELO_TEST_OUTPUT) + "/toolkit_message.png");
    EXPECT_GE(panel.min.x, 40);
    EXPECT_GE(panel.min.y, 40);
    // Box ends are inclusive: a container 1000 pixels wide has columns 0 to 999, so the panel may
    // reach column 959 at most.
    EXPECT_LE(panel.max.x, fieldsContainer->width() - 1 - 40);
    EXPECT_LE(panel.max.y, fieldsContainer->height() - 1 - 40);
    // A point of the panel between the title and the buttons.
    const QColor panelColor =
        dialogImage.pixelColor(panel.min.x + 3, (panel.min.y + panel.max.y) / 2);
    EXPECT_TRUE(near(panelColor, style->getColorRole(ui::ColorRole::Window)))
        << panelColor.name().toStdString();
    const int cx = (panel.min.x + panel.max.x) / 2;
    const QPoint belowPanel(cx, panel.max.y + 4);
    const QPoint abovePanel(cx, panel.min.y - 4);
    // The shadow must darken the point by more than .01 on the scale of 0 to 3, so that rounding
    // alone cannot pass.
    EXPECT_LT(brightness(dialogImage.pixelColor(belowPanel)),
              brightness(beforeDialog.pixelColor(belowPanel)) - .01F);
    // Exact equality: above the panel there is neither shadow nor any dimming of the background.
    EXPECT_EQ(beforeDialog.pixelColor(abovePanel), dialogImage.pixelColor(abovePanel));
    std::vector<std::shared_ptr<ui::PushButton>> okButtons;
    for (const auto& button : findAll<ui::PushButton>(dialogs[0])) {
        if (button->getText() == "OK") {
            okButtons.push_back(button);
        }
    }
    // Exactly one, so that the click below cannot land on a wrong button of the same name.
    ASSERT_EQ(1U, okButtons.size());
    QTest::mouseClick(fieldsContainer, Qt::LeftButton, Qt::NoModifier,
                      centre(okButtons[0]->getGeometry()));
    EXPECT_EQ(std::vector<bool>{true}, answers);
    EXPECT_TRUE(findAll<ui::MessageDialog>(toolkitWindow).empty());
    // Letting go of the last references here may destroy the dialog. The check after settle() then
    // shows that neither this nor a later pass answers a second time.
    dialogs.clear();
    okButtons.clear();
    settle();
    EXPECT_EQ(std::vector<bool>{true}, answers);

    // The file browser on a prepared folder, with thumbnails of its pictures.
    mirelo::test::TempDir folder;
    std::vector<std::string> pictures;
    for (const char* name : {"dawn", "noon", "dusk"}) {
        // The entries are ImageMagick commands, not file names, with {dir} left as a placeholder
        // for the folder. The gradient runs from orange in the top row to navy in the bottom row.
        pictures.push_back(std::string("convert -size 96x64 gradient:orange-navy {dir}/") + name +
                           ".png");
    }
    ASSERT_TRUE(mirelo::test::makeFiles(folder.path(), pictures));
    // Empty files, so they hold no picture to make a thumbnail from. They cover an upper-case
    // extension, a movie and a name with a leading dot, which the browser must not list.
    for (const char* name : {"a.exr", "b.EXR", "c.mov", ".x"}) {
        std::ofstream((folder / name).string()).close();
    }
    // The folder must be made first, since std::ofstream does not create missing folders.
    std::filesystem::create_directory(folder / "sub");
    std::ofstream((folder / "sub" / "take.exr").string()).close();
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        // Four digits with leading zeros give render.0001.exr to render.0010.exr, a numbered
        // sequence. The longest name has 15 characters and fits the buffer.
        std::snprintf(name, sizeof(name), "render.%04d.exr", i);
        std::ofstream((folder / name).string()).close();
    }
    auto browsers = context->getSystem<ui::FileBrowserSystem>();
    ASSERT_TRUE(browsers);
    ASSERT_TRUE(context->getSystem<ui::ThumbnailSystem>());
    // Set before open(), so the browser starts in the prepared folder.
    browsers->setPath(folder.path().string() + "/");
    std::vector<std::string> chosen;
    auto choose = [&chosen](const file::FileInfo& value) {
        chosen.push_back(value.getPath().get(-1, file::PathType::Full));
    };
    browsers->open(toolkitWindow, choose);
    auto browser = browsers->getFileBrowser();
    ASSERT_TRUE(browser);
    // At most 500 passes of 10 ms or more, so about five seconds or longer. Running out is not an
    // error here: the checks after the loop fail if a picture still has no thumbnail.
    for (int i = 0; i < 500; ++i) {
        // The program's own timer ticks the context, which publishes the drives.
        context->tick();
        QTest::qWait(10);
        // Both lists are read afresh in each pass, because the browser may replace its widgets
        // while it loads.
        const auto rows = findAll<ui::Button>(browser);
        const auto places = findAll<ui::ListButton>(browser);
        const bool drives =
            std::any_of(places.begin(), places.end(), [](const std::shared_ptr<ui::ListButton>& b) {
                return b->getText() == "/";
            });
        // Three is the number of pictures made above. Waiting for the drives as well keeps the
        // places from still filling up when the geometry is read.
        if (drives &&
            std::count_if(rows.begin(), rows.end(), [](const std::shared_ptr<ui::Button>& row) {
                return row->hasThumbnail();
            }) >= 3) {
            break;
        }
    }
    settle();
    for (const char* name : {"dawn.png", "noon.png", "dusk.png"}) {
        ASSERT_TRUE(fileRow(browser, name)) << name;
        EXPECT_TRUE(fileRow(browser, name)->hasThumbnail()) << name;
    }
    EXPECT_FALSE(fileRow(browser, ".x"));
    const QImage browserShot = fieldsContainer->grabFramebuffer();
    browserShot.save(QString(MIRELO_TEST_OUTPUT) + "/toolkit_file_browser.png");
    // The thumbnails are upright: the pictures run from orange at the top to navy below.
    {
        // Both points lie 8 pixels from the row's left edge, on the thumbnail, near its top and
        // bottom. Orange is (255, 165, 0) and navy (0, 0, 128), so an upside-down picture fails
        // all four checks. The limit for blue is only 80 because navy itself has no more than 128.
        const auto row = fileRow(browser, "dawn.png")->getGeometry();
        const QColor top = browserShot.pixelColor(row.min.x + 8, row.min.y + 6);
        const QColor bottom = browserShot.pixelColor(row.min.x + 8, row.max.y - 6);
        EXPECT_GT(top.red(), 200) << top.name().toStdString();
        EXPECT_LT(top.blue(), 100) << top.name().toStdString();
        EXPECT_LT(bottom.red(), 100) << bottom.name().toStdString();
        EXPECT_GT(bottom.blue(), 80) << bottom.name().toStdString();
    }
    QTest::mouseClick(fieldsContainer, Qt::LeftButton, Qt::NoModifier,
                      centre(fileRow(browser, "sub")->getGeometry()));
    settle();
    ASSERT_TRUE(fileRow(browser, "take.exr"));
    // A click on a folder enters it and is not a choice, so the callback has not run yet.
    EXPECT_TRUE(chosen.empty());
    QTest::mouseClick(fieldsContainer, Qt::LeftButton, Qt::NoModifier,
                      centre(fileRow(browser, "take.exr")->getGeometry()));
    EXPECT_EQ(std::vector<std::string>{(folder / "sub" / "take.exr").string()}, chosen);
    // The test still holds the browser, so it can be asked after closing, although it has left the
    // window's tree.
    EXPECT_FALSE(browser->isOpen());
    EXPECT_TRUE(findAll<ui::FileBrowser>(toolkitWindow).empty());
    // The next opening starts in "sub"; Escape closes it without a choice.
    browsers->open(toolkitWindow, choose);
    // The pointer from the first opening is used again, so the system has to reopen the same
    // browser object.
    EXPECT_EQ((folder / "sub").string(), browser->getPath());
    settle();
    QTest::keyClick(fieldsContainer, Qt::Key_Escape);
    EXPECT_FALSE(browser->isOpen());
    EXPECT_EQ(1U, chosen.size());
    // The system keeps the last folder even when the browser is closed without a choice.
    EXPECT_EQ((folder / "sub").string(), browsers->getPath());
}

// Covers a text that changes and a paint that comes before the container's next timer pass. That
// early paint must not use up the redraw the new text needs, or the field would keep showing the
// old one.
TEST(ToolkitExtrasWindowTest, ATextSetByAClickIsDrawnAtOnce) {
    if (qgetenv("DISPLAY").isEmpty()) {
        MIRELO_SKIP_MISSING() << "The window needs a display (Xvfb) for OpenGL";
    }
    app();
    auto context = system::Context::create();
    qt::init(qt::DefaultSurfaceFormat::Unset, context);
    ui::init(context);
    auto style = ui::Style::create(context);
    // A button that puts a folder into a field, as the file browser's places put theirs into
    // its path field.
    auto container = new qtwidget::ContainerWidget(style, context);
    auto layout = ui::VerticalLayout::create(context);
    layout->setMarginRole(ui::SizeRole::MarginSmall);
    auto place = ui::PushButton::create("Home", context, layout);
    auto field = ui::LineEdit::create(context, layout);
    field->setHStretch(ui::Stretch::Expanding);
    field->setText("/shots/seq010/plates");
    // Captured by reference, so the button's callback takes no share in the field's ownership.
    place->setClickedCallback([&field] { field->setText("/"); });
    container->setWidget(layout);
    QWidget window;
    auto box = new QVBoxLayout(&window);
    box->addWidget(container);
    window.resize(400, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    const auto fieldBox = field->getGeometry();
    const QRect fieldRect(fieldBox.min.x, fieldBox.min.y, fieldBox.getWidth(),
                          fieldBox.getHeight());
    // Only the field's part is compared. The button may change its look with the click, and that
    // alone would make whole images differ.
    const QImage before = container->grabFramebuffer().copy(fieldRect);

    // A quick click: pressed and let go between two passes of the container's timer, and the
    // window painted before the next pass, as Qt may paint it.
    QTest::mouseClick(container, Qt::LeftButton, Qt::NoModifier, centre(place->getGeometry()));
    // repaint() paints at once without going through the event loop, which puts the paint ahead of
    // the next timer pass. With update() the order would be left to Qt.
    container->repaint();
    EXPECT_EQ("/", field->getText());
    // Gives the container the passes in which it may lay out and draw the new text. The check is
    // on what finally stays visible.
    settle();
    const QImage shot = container->grabFramebuffer();
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    shot.save(QString(MIRELO_TEST_OUTPUT) + "/toolkit_field_after_click.png");
    EXPECT_NE(before, shot.copy(fieldRect)) << "the field still shows the old text";
}
