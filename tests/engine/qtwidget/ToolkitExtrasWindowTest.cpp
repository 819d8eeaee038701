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
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Divider.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListButton.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/Splitter.h"
#include "engine/ui/Style.h"
#include "engine/ui/ToolButton.h"
#include "engine/ui/VerticalLayout.h"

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

bool near(const QColor& a, const image::Color4f& b, float tolerance = .03F) {
    return std::abs(a.redF() - b.r) < tolerance && std::abs(a.greenF() - b.g) < tolerance &&
           std::abs(a.blueF() - b.b) < tolerance;
}

QPoint centre(const math::Box2<int>& box) {
    return QPoint((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
}

} // namespace

TEST(ToolkitExtrasWindowTest, EveryWidgetInOneWindow) {
    if (qgetenv("DISPLAY").isEmpty()) {
        MIRELO_SKIP_MISSING() << "The window needs a display (Xvfb) for OpenGL";
    }
    if (!movies().ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the test movies";
    }
    app();
    auto context = system::Context::create();
    qt::init(qt::DefaultSurfaceFormat::Unset, context);
    mirelo::test::viewport::addMovieReading(context);
    context->addSystem(qtwidget::System::create(context));
    context->addSystem(qtwidget::FileBrowserSystem::create(context));
    auto style = ui::Style::create(context);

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
    auto group = ui::ButtonGroup::create(ui::ButtonGroupType::Radio, context);
    std::vector<std::shared_ptr<ui::ListButton>> items;
    for (const char* name : {"First", "Second", "Third"}) {
        auto item = ui::ListButton::create(name, context, layout);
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
    toolkitBellows->setWidget(ui::Label::create("Inside the bellows", context));
    toolkitBellows->setOpen(true);
    container->setWidget(layout);
    container->setMinimumSize(240, 420);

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
    main->addWidget(viewport, 1);
    window.setLayout(main);
    window.resize(900, 440);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(10);
        }
    };
    settle();

    // Clicks: the second list button of the Radio group, then the push button, which takes
    // key focus; Enter clicks it.
    QTest::mouseClick(container, Qt::LeftButton, Qt::NoModifier, centre(items[1]->getGeometry()));
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_EQ(std::vector<int>{1}, checkedItems);
    QTest::mouseClick(container, Qt::LeftButton, Qt::NoModifier, centre(push->getGeometry()));
    EXPECT_TRUE(push->hasKeyFocus());
    QTest::keyClick(container, Qt::Key_Enter);
    EXPECT_EQ(2, pushClicks);
    // Tab moves Qt's focus through the Qt widgets.
    auto searchEdit = search->findChild<QLineEdit*>();
    searchEdit->setFocus();
    QTest::keyClicks(searchEdit, "shot");
    QTest::keyClick(searchEdit, Qt::Key_Tab);
    EXPECT_FALSE(searchEdit->hasFocus());
    // A wheel notch zooms the viewport; Backspace frames it again.
    settle();
    const double fitted = viewport->viewZoom();
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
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

    const QImage toolkit = container->grabFramebuffer();
    const QImage video = viewport->grabFramebuffer();
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    window.grab().save(QString(MIRELO_TEST_OUTPUT) + "/toolkit_extras.png");

    // The movie's red at the viewport's centre.
    const QColor centreColor = video.pixelColor(video.width() / 2, video.height() / 2);
    EXPECT_GT(centreColor.red(), 230);
    EXPECT_LT(centreColor.green(), 25);
    // The focused push button's outline, two pixels wide at its edge.
    const auto& g = push->getGeometry();
    const QColor outline = toolkit.pixelColor(g.min.x + 1, (g.min.y + g.max.y) / 2);
    EXPECT_TRUE(near(outline, style->getColorRole(ui::ColorRole::KeyFocus)))
        << outline.name().toStdString();
    // The checked list button's fill.
    const auto& item = items[1]->getGeometry();
    const QColor fill = toolkit.pixelColor(item.max.x - 3, (item.min.y + item.max.y) / 2);
    EXPECT_TRUE(near(fill, style->getColorRole(ui::ColorRole::Checked)))
        << fill.name().toStdString();
    const QColor unchecked =
        toolkit.pixelColor(items[2]->getGeometry().max.x - 3,
                           (items[2]->getGeometry().min.y + items[2]->getGeometry().max.y) / 2);
    EXPECT_FALSE(near(unchecked, style->getColorRole(ui::ColorRole::Checked)));
}
