/*
 * Checks start-up of the Qt widget library: which systems init() puts into a context, the bundled
 * SVG icons and the fonts that are added. Two of the tests look at the context's log rather than
 * at the objects, as it shows how often a system was created and which fonts were loaded. The icon
 * test renders each SVG and compares its outline with the toolkit's PNG of the same name, and
 * saves both on one sheet for viewing.
 */
#include "engine/qtwidget/Init.h"

#include "QtWidgetTestSupport.h"

#include "engine/qtwidget/FileBrowserSystem.h"
#include "engine/qtwidget/System.h"

#include "engine/ui/IconLibrary.h"
#include "engine/ui/ThumbnailSystem.h"

#include "engine/io/System.h"

#include "engine/core/Image.h"

#include "engine/qt/System.h"

#include "engine/timeline/System.h"

#include "engine/gl/GLFWSystem.h"
#include "engine/gl/Init.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vl;
using mirelo::test::qtwidget::app;
using mirelo::test::qtwidget::logItems;

namespace {

// A system logs "Create" under its class name when it is made, so a second instance shows as a
// count of 2 even if the context hands out just one.
size_t countCreated(const std::vector<log::Item>& items, const std::string& prefix) {
    return std::count_if(items.begin(), items.end(), [&prefix](const log::Item& item) {
        return "Create" == item.message && prefix == item.prefix;
    });
}

bool haveDisplay(const std::shared_ptr<system::Context>& context) {
    // Changes the context as well as testing it: the GL systems are already in place when the
    // caller goes on to qtwidget::init().
    gl::init(context);
    auto glfw = context->getSystem<gl::GLFWSystem>();
    // A missing GLFW system and one that could not start both count as no display.
    return glfw && glfw->isInitialized();
}

} // namespace

TEST(QtWidgetInit, InitTwiceRegistersEachSystemOnce) {
    app();
    auto context = system::Context::create();
    if (!haveDisplay(context)) {
        MIRELO_SKIP_MISSING() << "The thumbnail generator needs a display for its hidden GL window";
    }
    qtwidget::init(qt::DefaultSurfaceFormat::Unset, context);
    qtwidget::init(qt::DefaultSurfaceFormat::Unset, context);
    const auto items = logItems(context);
    // The list goes beyond the Qt widget systems, because init() also has to bring in the toolkit,
    // Qt and timeline systems they build on.
    for (const char* name :
         {"vl::qtwidget::System", "vl::qtwidget::FileBrowserSystem", "vl::qt::System",
          "vl::ui::ThumbnailSystem", "vl::ui::FileBrowserSystem", "vl::ui::MessageDialogSystem",
          "vl::timeline::System"}) {
        EXPECT_EQ(1U, countCreated(items, name)) << name;
    }
    EXPECT_TRUE(context->getSystem<qtwidget::System>());
    EXPECT_TRUE(context->getSystem<ui::ThumbnailSystem>());

    // The Qt file browser as start-up leaves it: never ticked, the native flag on, the working
    // directory, and every extension the registered plug-ins read.
    auto fileBrowser = context->getSystem<qtwidget::FileBrowserSystem>();
    ASSERT_TRUE(fileBrowser);
    EXPECT_EQ(std::chrono::milliseconds(0), fileBrowser->getTickTime());
    EXPECT_TRUE(fileBrowser->isNativeFileDialog());
    EXPECT_EQ('/', fileBrowser->getPath().back());
    const QString filter = fileBrowser->getFilter();
    EXPECT_TRUE(filter.startsWith("Files (*.otio *.otioz ")) << filter.toStdString();
    for (const char* pattern : {" *.mov", " *.exr"}) {
        EXPECT_TRUE(filter.contains(pattern)) << pattern;
    }
}

TEST(QtWidgetInit, TheIconBundleHoldsDrawableSVGs) {
    app();
    auto context = system::Context::create();
    context->addSystem(qtwidget::System::create(context));
    const QStringList names = QDir(":/Icons").entryList();
    EXPECT_EQ(45, names.size());
    for (const char* name : {"Audio.svg", "Clear.svg", "WindowSecondary.svg", "Empty.svg"}) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
    EXPECT_FALSE(names.contains("CloseSmall.svg"));

    // "Clear" is a light grey disc with a cross cut out of it.
    QSvgRenderer svg(QString(":/Icons/Clear.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(QSize(20, 20), svg.defaultSize());
    // Twice the default size of 20 x 20, so (20, 20) is the centre, where the cross is cut, and
    // (1, 1) is a corner outside the disc.
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter ends with the block, so drawing is finished before pixels are read.
        QPainter painter(&image);
        svg.render(&painter);
    }
    const QColor disc = image.pixelColor(10, 30);
    EXPECT_NEAR(240, disc.red(), 2);
    EXPECT_EQ(255, disc.alpha());
    EXPECT_EQ(0, image.pixelColor(20, 20).alpha());
    EXPECT_EQ(0, image.pixelColor(1, 1).alpha());

    // Every SVG draws the shapes of the toolkit's PNG icon of the same name.
    io::init(context);
    auto library = ui::IconLibrary::create(context);
    // Each of the 45 icons gets a cell 44 wide, 40 plus a margin of 2 on either side. The two
    // rows, SVG above PNG, make a height of 88. The number of icons checked above has to agree
    // with this width.
    QImage sheet(45 * 44, 88, QImage::Format_ARGB32);
    sheet.fill(QColor(48, 48, 48));
    int column = 0;
    for (const QString& name : names) {
        QSvgRenderer icon(":/Icons/" + name);
        ASSERT_TRUE(icon.isValid()) << name.toStdString();
        QImage drawn(40, 40, QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            icon.render(&painter);
        }
        // Cutting the last four characters takes off ".svg". The scale of 2 asks for 40 pixels, to
        // match the rendered SVG, and get() waits until the icon is loaded.
        const auto png = library->request(name.chopped(4).toStdString(), 2.F).get();
        ASSERT_TRUE(png) << name.toStdString();
        ASSERT_EQ(40, png->getWidth()) << name.toStdString();
        double difference = 0.0;
        QImage reference(40, 40, QImage::Format_ARGB32);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Four bytes a pixel and no padding between rows: x = 3, y = 1 starts at byte (40
                // + 3) * 4 = 172.
                const uint8_t* p = png->getData() + (y * 40 + x) * 4;
                reference.setPixelColor(x, y, QColor(p[0], p[1], p[2], p[3]));
                // Compares alpha alone, so the shapes must agree but the colours may differ.
                difference += std::abs(drawn.pixelColor(x, y).alpha() - p[3]);
            }
        }
        // 1600 is the number of pixels, 40 x 40. A total of 16000 averages 10 and passes; 19200
        // averages 12 and fails.
        EXPECT_LT(difference / 1600.0, 12.0) << name.toStdString();
        QPainter painter(&sheet);
        // Column 1 starts at x = 46. The SVG fills rows 2 to 41 and the PNG rows 46 to 85.
        painter.drawImage(column * 44 + 2, 2, drawn);
        painter.drawImage(column * 44 + 2, 46, reference);
        ++column;
    }
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    sheet.save(QString(MIRELO_TEST_OUTPUT) + "/icons.png");
}

TEST(QtWidgetInit, InitFontsAddsTheBuiltInFonts) {
    app();
    auto context = system::Context::create();
    qtwidget::initFonts(context);
    const auto items = logItems(context);
    const auto i = std::find_if(items.begin(), items.end(), [](const log::Item& item) {
        return "vl::qtwidget::initFonts" == item.prefix;
    });
    // Fatal, because the next line reads through the iterator.
    ASSERT_NE(items.end(), i);
    // A family is named once for each font added, so Noto Sans stands twice; the order is checked
    // too.
    EXPECT_EQ("Added Qt application fonts: Noto Mono, Noto Sans, Noto Sans", i->message);
}
