// The engine systems that start-up registers for the toolkit and the Qt widget layer, in the
// context the program hands its controllers.

#include "app/media/vlrcontroller.h"

#include <engine/core/Context.h>
#include <engine/core/FileInfo.h>
#include <engine/core/Log.h>
#include <engine/device/Init.h>
#include <engine/qtwidget/FileBrowserSystem.h>
#include <engine/qtwidget/Init.h>
#include <engine/ui/FileBrowserOptions.h>
#include <engine/ui/FileBrowserSystem.h>
#include <engine/ui/MessageDialogSystem.h>
#include <engine/ui/RecentFilesModel.h>

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <map>
#include <string>

namespace {

//! The engine as app/main.cpp starts it, with the number of "Create" lines each system's name
//! has in the engine log by then.
std::map<std::string, int> startEngine() {
    auto context = vl::system::Context::create();
    std::map<std::string, int> created;
    auto logSystem = context->getSystem<vl::log::System>();
    auto observer = vl::observer::ListObserver<vl::log::Item>::create(
        logSystem->observeLog(), [&created](const std::vector<vl::log::Item>& items) {
            for (const auto& item : items) {
                if ("Create" == item.message) {
                    ++created[item.prefix];
                }
            }
        });
    vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    vl::device::init(context);
    GetVlrController()->SetContext(context);
    logSystem->tick();
    return created;
}

} // namespace

TEST(EngineSystems, TheFileBrowserAndMessageDialogSystemsAreRegisteredOnceAndNeverTicked) {
    if (QGuiApplication::platformName() == "offscreen") {
        MIRELO_SKIP_MISSING() << "No display for the engine's OpenGL set-up";
    }
    const auto created = startEngine();
    auto context = GetVlrController()->GetContext();
    ASSERT_TRUE(context);
    for (const char* name : {"vl::qtwidget::FileBrowserSystem", "vl::ui::FileBrowserSystem",
                             "vl::ui::MessageDialogSystem"}) {
        const auto i = created.find(name);
        EXPECT_EQ(1, i != created.end() ? i->second : 0) << name;
    }

    // The Qt file dialog's system: the native flag on, the working directory, every openable
    // extension in its filter.
    auto qtBrowser = context->getSystem<vl::qtwidget::FileBrowserSystem>();
    ASSERT_TRUE(qtBrowser);
    EXPECT_EQ(0, qtBrowser->getTickTime().count());
    EXPECT_TRUE(qtBrowser->isNativeFileDialog());
    EXPECT_EQ(vl::file::getCWD(), qtBrowser->getPath());
    ASSERT_FALSE(qtBrowser->getPath().empty());
    EXPECT_EQ('/', qtBrowser->getPath().back());
    const QString filter = qtBrowser->getFilter();
    EXPECT_TRUE(filter.startsWith("Files (*.otio *.otioz")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.mov")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.exr")) << filter.toStdString();

    // The toolkit's file browser: nothing opened yet, its real state from the start.
    auto browser = context->getSystem<vl::ui::FileBrowserSystem>();
    ASSERT_TRUE(browser);
    EXPECT_EQ(0, browser->getTickTime().count());
    EXPECT_TRUE(browser->isNativeFileDialog());
    EXPECT_EQ(vl::file::getCWD(), browser->getPath());
    EXPECT_EQ('/', browser->getPath().back());
    EXPECT_EQ(vl::ui::FileBrowserOptions(), browser->getOptions());
    ASSERT_TRUE(browser->getRecentFilesModel());
    EXPECT_TRUE(browser->getRecentFilesModel()->getRecent().empty());
    EXPECT_EQ(10U, browser->getRecentFilesModel()->getRecentMax());
    EXPECT_FALSE(browser->getFileBrowser());

    // The message dialogs: none open.
    auto messages = context->getSystem<vl::ui::MessageDialogSystem>();
    ASSERT_TRUE(messages);
    EXPECT_EQ(0, messages->getTickTime().count());
    EXPECT_FALSE(messages->getDialog());

    ResetVlrControllerForTests();
}
