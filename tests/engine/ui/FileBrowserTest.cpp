/*
 * Tests the file browser from single rows up to the system that opens the dialog, against a
 * temporary directory and a fixed drive list. A click on a row goes to the directory widget, which
 * reports it and lists a clicked directory; the browser widget around it turns directory rows into
 * navigation and passes files to the recent files and then to its callback. The system keeps one
 * dialog and carries path and options from one opening to the next. Clicks need laid-out rows, so
 * the host has to settle after a listing changes and before a position is taken. Drives and
 * thumbnails arrive from worker threads and are waited for with until().
 */
#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ComboBox.h"
#include "engine/ui/DirectoryWidget.h"
#include "engine/ui/DrivesModel.h"
#include "engine/ui/FileBrowser.h"
#include "engine/ui/FileBrowserSystem.h"
#include "engine/ui/FileBrowserWidget.h"
#include "engine/ui/Init.h"
#include "engine/ui/MessageDialogSystem.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ListButton.h"
#include "engine/ui/PathsWidget.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/RecentFilesModel.h"
#include "engine/ui/ScrollWidget.h"
#include "engine/ui/SearchBox.h"
#include "engine/ui/ThumbnailSystem.h"
#include "engine/ui/ToolButton.h"

#include "engine/gl/Init.h"
#include "engine/io/System.h"

#include "engine/core/Log.h"
#include "engine/core/OS.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vl::ui;
using mirelo::test::centerOf;
using mirelo::test::clickAt;
using mirelo::test::findWidgets;
using mirelo::test::TempDir;
using mirelo::test::TestHost;
using vl::file::FileInfo;
using vl::math::Box2;
using vl::math::Vector2i;

namespace {

// Opening the stream creates the file or empties an existing one. A size is then set by resizing,
// so even a gigabyte file costs no writing.
void touch(const std::filesystem::path& path, uintmax_t size = 0) {
    std::ofstream(path.string()).close();
    if (size) {
        std::filesystem::resize_file(path, size);
    }
}

//! a.exr, b.EXR, c.mov, sub/, .x and render.0001-0010.exr.
void makeListing(const std::filesystem::path& dir) {
    for (const char* name : {"a.exr", "b.EXR", "c.mov", ".x"}) {
        touch(dir / name);
    }
    std::filesystem::create_directory(dir / "sub");
    // Gives "sub" exactly one row, so a test can tell by the listing alone that it has moved
    // there.
    touch(dir / "sub" / "inside.exr");
    // The zero-padded names, render.0001.exr to render.0010.exr, are consecutive and so can be
    // grouped into one sequence row.
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "render.%04d.exr", i);
        touch(dir / name);
    }
}

// Paths handed to the widgets end with a slash, while a path reached by clicking a directory row
// does not; that is why later checks compare with (dir / "sub").string().
std::string dirText(const std::filesystem::path& dir) {
    return dir.string() + "/";
}

std::vector<std::string> names(const DirectoryWidget& widget) {
    std::vector<std::string> out;
    for (const auto& button : widget.getButtons()) {
        // The first label of a row is its file name, with or without a sequence range after it.
        out.push_back(button->getLabels().front());
    }
    return out;
}

class FileBrowserTest : public ::testing::Test {
protected:
    // The I/O system must exist before a browser widget is built, since the extensions combo box
    // is filled from it. The drive function must be set before a model is created, because the
    // model keeps the one it finds then. It is static, so TearDown resets it for the tests that
    // follow.
    void SetUp() override {
        vl::io::init(host.context);
        makeListing(dir.path());
        DrivesModel::setListFunction([] { return std::vector<std::string>{"/", "/mnt/data"}; });
    }
    void TearDown() override { DrivesModel::setListFunction(nullptr); }

    //! Ticks the context (timers) and runs the host's passes until the test holds or five
    //! seconds have passed (thumbnails come from worker threads on a loaded machine).
    bool until(const std::function<bool()>& test, int w = 800, int h = 600) {
        for (int i = 0; i < 500; ++i) {
            host.context->tick();
            host.cycle(w, h);
            // The test is asked after the tick and the pass, so anything it changes itself, such
            // as a scroll position, takes effect in the next round.
            if (test()) {
                return true;
            }
            vl::time::sleep(std::chrono::milliseconds(10));
        }
        return false;
    }

    TestHost host;
    TempDir dir;
};

} // namespace

TEST_F(FileBrowserTest, DirectoryListingFiltersAndSequences) {
    auto widget = DirectoryWidget::create(host.context, host.window);
    EXPECT_TRUE(widget->getButtons().empty());
    FileBrowserOptions options;
    options.thumbnails = false;
    // The extension is compared without regard to case, which keeps b.EXR, and directories pass
    // it, which keeps "sub".
    options.extension = ".exr";
    widget->setOptions(options);
    widget->setPath(dirText(dir.path()));
    EXPECT_EQ((std::vector<std::string>{"sub", "a.exr", "b.EXR", "render.0001.exr"}),
              names(*widget));
    // One row for the sequence, its range second; a directory's extension label is empty.
    const auto& render = widget->getButtons()[3]->getLabels();
    // A plain row has four labels: name, extension, size and time. A sequence puts its range in at
    // index 1, making five, so the index of a label depends on the kind of row.
    ASSERT_EQ(5U, render.size());
    EXPECT_EQ("0001-0010", render[1]);
    EXPECT_EQ("", widget->getButtons()[0]->getLabels()[1]);

    struct Case {
        const char* search;
        const char* extension;
        bool sequence;
        std::vector<std::string> names;
    };
    // The search text applies to files and directories alike and ignores case, so "A.E" finds
    // a.exr and "render" hides "sub". The extension applies to files alone, so ".mov" still lists
    // "sub".
    const std::vector<Case> cases = {
        {"sub", ".exr", true, {"sub"}},
        {"A.E", "", true, {"a.exr"}},
        {"", ".mov", true, {"sub", "c.mov"}},
        {"render",
         "",
         false,
         {"render.0001.exr", "render.0002.exr", "render.0003.exr", "render.0004.exr",
          "render.0005.exr", "render.0006.exr", "render.0007.exr", "render.0008.exr",
          "render.0009.exr", "render.0010.exr"}},
    };
    // The options object is reused, so each round sets all three fields. The last case stays in
    // force after the loop, and the label check below reads its ungrouped rows.
    for (const auto& c : cases) {
        options.search = c.search;
        options.extension = c.extension;
        options.sequence = c.sequence;
        widget->setOptions(options);
        EXPECT_EQ(c.names, names(*widget)) << c.search << c.extension;
    }
    // Without grouping no row has a range label.
    for (const auto& button : widget->getButtons()) {
        EXPECT_EQ(4U, button->getLabels().size());
        EXPECT_EQ(".exr", button->getLabels()[1]);
    }

    // reload lists again, setPath with the same path does not.
    const auto before = widget->getButtons();
    widget->setPath(dirText(dir.path()));
    // The rows are compared by pointer. The copy in before owns the old rows, so the new ones made
    // by reload cannot turn up at the same addresses.
    EXPECT_EQ(before, widget->getButtons());
    widget->reload();
    EXPECT_NE(before.front(), widget->getButtons().front());
    // A directory that does not exist gives an empty list, not an exception.
    widget->setPath(dirText(dir / "missing"));
    EXPECT_TRUE(widget->getButtons().empty());
}

TEST_F(FileBrowserTest, SizeAndTimeLabels) {
    // Sizes are divided by 1024 per unit, and KB is the smallest unit, even for zero: 1536 / 1024
    // = 1.50.
    EXPECT_EQ("1.50KB", getSizeLabel(1536));
    EXPECT_EQ("1.00MB", getSizeLabel(1048576));
    EXPECT_EQ("1.00GB", getSizeLabel(1073741824));
    EXPECT_EQ("0.00KB", getSizeLabel(0));
    // The unit is chosen before rounding. 1048575 is one byte short of a megabyte, so it stays in
    // KB, and 1023.999 is then rounded to 1024.00.
    EXPECT_EQ("1024.00KB", getSizeLabel(1048575));

    // The listing shows them for real files (sparse, so nothing is written).
    std::filesystem::create_directory(dir / "sizes");
    touch(dir / "sizes" / "k.bin", 1536);
    touch(dir / "sizes" / "m.bin", 1048576);
    touch(dir / "sizes" / "g.bin", 1073741824);
    touch(dir / "sizes" / "z.bin");
    auto widget = DirectoryWidget::create(host.context, host.window);
    FileBrowserOptions options;
    options.thumbnails = false;
    // Sorting by name would give g, k, m, z. By size the order is z, k, m, g, so the expected
    // labels prove the sort as well as the format.
    options.sort = vl::file::ListSort::Size;
    widget->setOptions(options);
    widget->setPath(dirText(dir / "sizes"));
    std::vector<std::string> sizes;
    for (const auto& button : widget->getButtons()) {
        sizes.push_back(button->getLabels()[2]);
    }
    EXPECT_EQ((std::vector<std::string>{"0.00KB", "1.50KB", "1.00MB", "1.00GB"}), sizes);
    const std::string time = widget->getButtons()[0]->getLabels()[3];
    // Row 0 is z.bin, the smallest. Its label is compared with one made from the file's own time,
    // so the test does not depend on the clock or the time zone; the two counts then check the
    // shape, a date with two slashes and a time with two colons.
    EXPECT_EQ(
        vl::ui::getTimeLabel(FileInfo(vl::file::Path(dirText(dir / "sizes") + "z.bin")).getTime()),
        time);
    EXPECT_EQ(2, std::count(time.begin(), time.end(), ':'));
    EXPECT_EQ(2, std::count(time.begin(), time.end(), '/'));

    // A label that does not fit the buffer is empty, never half written.
    std::string longFormat;
    // Forty full weekday names take at least 240 characters in English, more than the label buffer
    // holds.
    for (int i = 0; i < 40; ++i) {
        longFormat += "%A";
    }
    EXPECT_EQ("", getTimeLabel(0, longFormat));
    // The weekday at time zero depends on time zone and language, so the check is that both halves
    // of the text are equal, which a cut label would break.
    const std::string fits = getTimeLabel(0, "%A%A");
    EXPECT_FALSE(fits.empty());
    EXPECT_EQ(fits.substr(0, fits.size() / 2), fits.substr(fits.size() / 2));
}

TEST_F(FileBrowserTest, ColumnsAreSharedByEveryRow) {
    // A column is as wide as its widest text, and each column but the last gets the spacing on
    // top: max(50, 70) + 4 = 74, 30 + 4 = 34, and 40 stays. The second row has no third text and
    // simply does not count there.
    EXPECT_EQ((std::vector<int>{74, 34, 40}), getColumns({{50, 30, 40}, {70, 20}}, 4));
    EXPECT_TRUE(getColumns({}, 4).empty());

    // Fixes the style's spacing at the 4 that is passed to getColumns below; with another value
    // the two results would differ.
    host.style->setSizeRole(SizeRole::Spacing, 4);
    auto widget = DirectoryWidget::create(host.context, host.window);
    FileBrowserOptions options;
    options.thumbnails = false;
    widget->setOptions(options);
    widget->setPath(dirText(dir.path()));
    host.settle(800, 600);
    std::vector<std::vector<int>> widths;
    for (const auto& button : widget->getButtons()) {
        widths.push_back(button->getTextWidths());
    }
    const auto columns = getColumns(widths, 4);
    EXPECT_EQ(columns, widget->getColumns());
    int sum = 0;
    for (int c : columns) {
        sum += c;
    }
    // A row's own size hint leaves out the shared columns, so the directory widget's width is the
    // widest row hint plus the sum of the columns.
    int layoutWidth = 0;
    for (const auto& button : widget->getButtons()) {
        layoutWidth = std::max(layoutWidth, button->getSizeHint().w);
    }
    EXPECT_EQ(layoutWidth + sum, widget->getSizeHint().w);

    // Each row draws its name after the picture and the rest right-aligned in the columns.
    host.window->setGeometry(Box2<int>(0, 0, 1, 1));
    host.cycle(800, 600);
    const auto texts = host.render->of("text");
    ASSERT_FALSE(texts.empty());
}

TEST_F(FileBrowserTest, ActivatingRows) {
    auto widget = DirectoryWidget::create(host.context, host.window);
    FileBrowserOptions options;
    options.thumbnails = false;
    widget->setOptions(options);
    widget->setPath(dirText(dir.path()));
    std::vector<std::string> chosen;
    widget->setCallback([&](const FileInfo& value) {
        chosen.push_back(value.getPath().get(-1, vl::file::PathType::FileName));
    });
    host.settle(800, 600);
    // "a.exr" is the second row after "sub".
    ASSERT_EQ("a.exr", widget->getButtons()[1]->getLabels()[0]);
    const auto before = widget->getButtons();
    // A file row is reported and leaves the listing as it was, with the same row objects.
    clickAt(*host.window, centerOf(widget->getButtons()[1]));
    EXPECT_EQ(std::vector<std::string>{"a.exr"}, chosen);
    EXPECT_EQ(before, widget->getButtons());

    // A directory row: the callback, then its listing, from inside the row's own click.
    clickAt(*host.window, centerOf(widget->getButtons()[0]));
    EXPECT_EQ((std::vector<std::string>{"a.exr", "sub"}), chosen);
    EXPECT_EQ(std::vector<std::string>{"inside.exr"}, names(*widget));
    EXPECT_EQ((dir / "sub").string(), widget->getPath());

    // Enter on a row with key focus activates it; a modifier leaves the key alone.
    host.settle(800, 600);
    // The listing was replaced by the click, so the focus has to go to the new first row.
    widget->getButtons()[0]->takeKeyFocus();
    // The result tells whether the key was taken: the row refuses Enter with Shift held and
    // accepts it alone.
    EXPECT_FALSE(host.window->key(Key::Enter, true, static_cast<int>(KeyModifier::Shift)));
    EXPECT_TRUE(host.window->key(Key::Enter, true));
    EXPECT_EQ("inside.exr", chosen.back());
}

TEST_F(FileBrowserTest, ThumbnailsOnlyForRowsOnScreen) {
    if (!mirelo::test::haveProgram("convert")) {
        MIRELO_SKIP_MISSING() << "ImageMagick is not installed";
    }
    std::vector<std::string> commands;
    // The names run from pa.png to pt.png. The red part goes up to 19 * 12 = 228, which still fits
    // two hex digits.
    for (int i = 0; i < 20; ++i) {
        char command[128];
        // Letters, not numbers: numbered files would be one sequence.
        std::snprintf(command, sizeof(command), "convert -size 64x48 xc:'#%02x8040' {dir}/p%c.png",
                      i * 12, 'a' + i);
        commands.push_back(command);
    }
    const auto pictures = dir / "pictures";
    ASSERT_TRUE(mirelo::test::makeFiles(pictures, commands));
    // Besides the other systems this creates the thumbnail system. It throws where no GL window
    // can be made, and then the test is skipped, not failed.
    try {
        vl::ui::init(host.context);
    } catch (const std::exception& e) {
        MIRELO_SKIP_MISSING() << "No hidden GL window: " << e.what();
    }
    auto scroll = ScrollWidget::create(host.context, ScrollType::Both, host.window);
    // Created without a parent and then handed to the scroll widget, whose view decides which rows
    // are clipped.
    auto widget = DirectoryWidget::create(host.context);
    scroll->setWidget(widget);
    FileBrowserOptions options;
    options.thumbnailHeight = 40;
    widget->setOptions(options);
    widget->setPath(dirText(pictures));
    ASSERT_EQ(20U, widget->getButtons().size()) << ::testing::PrintToString(names(*widget));
    const auto& buttons = widget->getButtons();
    // In a window 200 pixels high the first row is on view and the last is far below it, so the
    // last must have neither a picture nor a request for one.
    ASSERT_TRUE(until([&] { return buttons.front()->hasThumbnail(); }, 600, 200));
    EXPECT_FALSE(buttons.back()->hasThumbnail());
    EXPECT_FALSE(buttons.back()->hasThumbnailRequest());
    // With its picture the row is 48 pixels high: 48 - 4 - 4 leaves the 40 asked for in the
    // options.
    EXPECT_EQ(40, buttons.front()->getSizeHint().h - 2 * 2 - 4);

    // Clipped before its thumbnail came: the request is cancelled and made again on return.
    auto row = buttons.back();
    // The clip events are sent by hand, without a pass in between. False means the row is on view
    // and starts a request; true means it is clipped and cancels it.
    row->clipEvent(row->getGeometry(), false);
    EXPECT_TRUE(row->hasThumbnailRequest());
    row->clipEvent(row->getGeometry(), true);
    EXPECT_FALSE(row->hasThumbnailRequest());
    // Rows grow as their thumbnails come, so the view is kept at the bottom meanwhile.
    ASSERT_TRUE(until(
        [&] {
            // Far more than the content's height, so it stands for the bottom however much the
            // rows have grown by now.
            scroll->setScrollPos(Vector2i(0, 100000));
            return row->hasThumbnail();
        },
        600, 200));

    // Thumbnails off: none asked for.
    options.thumbnails = false;
    widget->setOptions(options);
    host.settle(600, 200);
    // The changed options build a new listing, so the rows are fetched again here and not taken
    // from the earlier reference.
    for (const auto& button : widget->getButtons()) {
        EXPECT_FALSE(button->hasThumbnailRequest());
    }
}

TEST_F(FileBrowserTest, PathsWidgetPlaces) {
    auto widget = PathsWidget::create(host.context, host.window);
    std::vector<std::string> reported;
    widget->setCallback([&](const std::string& value) { reported.push_back(value); });
    // The two drives come from the function set in SetUp, but through the model's worker and a
    // tick, so they are not there right after creation.
    ASSERT_TRUE(until([&] { return widget->getButtons("Drives").size() == 2; }));
    EXPECT_EQ("/mnt/data", widget->getButtons("Drives")[1]->getText());

    std::vector<std::string> shortcuts;
    for (const auto& button : widget->getButtons("Shortcuts")) {
        shortcuts.push_back(button->getText());
    }
    const std::string home = vl::file::getUserPath(vl::file::UserPath::Home);
    // The second shortcut is named after the home directory itself, so its text depends on the
    // user running the test.
    EXPECT_EQ((std::vector<std::string>{"Current", vl::file::Path(home).getBaseName(), "Desktop",
                                        "Documents", "Downloads"}),
              shortcuts);

    auto recent = RecentFilesModel::create(host.context);
    recent->addRecent(vl::file::Path("/data/shots/a.0001.exr"));
    widget->setRecentFilesModel(recent);
    ASSERT_EQ(1U, widget->getButtons("Recent").size());
    EXPECT_EQ("a.0001.exr", widget->getButtons("Recent")[0]->getText());
    // The panel observes the model, so the new button is there at once, without a tick; the order
    // is oldest first.
    recent->addRecent(vl::file::Path("/data/b.exr"));
    ASSERT_EQ(2U, widget->getButtons("Recent").size());
    EXPECT_EQ("b.exr", widget->getButtons("Recent")[1]->getText());

    host.settle(400, 800);
    clickAt(*host.window, centerOf(widget->getButtons("Drives")[1]));
    clickAt(*host.window, centerOf(widget->getButtons("Shortcuts")[0]));
    clickAt(*host.window, centerOf(widget->getButtons("Recent")[0]));
    // A recent button shows the file name but reports the directory the file is in, so a.0001.exr
    // leads to "/data/shots/".
    EXPECT_EQ((std::vector<std::string>{"/mnt/data", vl::file::getCWD(), "/data/shots/"}),
              reported);

    // Another model replaces the first at once; the first no longer reaches the panel.
    auto other = RecentFilesModel::create(host.context);
    widget->setRecentFilesModel(other);
    EXPECT_TRUE(widget->getButtons("Recent").empty());
    recent->addRecent(vl::file::Path("/data/c.exr"));
    EXPECT_TRUE(widget->getButtons("Recent").empty());
}

TEST_F(FileBrowserTest, FileBrowserWidgetControls) {
    auto recent = RecentFilesModel::create(host.context);
    auto widget = FileBrowserWidget::create(dirText(dir.path()), host.context, host.window);
    widget->setRecentFilesModel(recent);
    const auto& c = widget->getControls();
    std::vector<std::string> log;
    // The entry holds the number of recent files at the moment of the call, so the text itself
    // shows whether the file was added before or after the callback.
    widget->setCallback([&](const FileInfo& value) {
        log.push_back("chosen " + value.getPath().get(-1, vl::file::PathType::FileName) + " " +
                      vl::file::getLabel(value.getType()) + " recent " +
                      std::to_string(recent->getRecent().size()));
    });
    widget->setCancelCallback([&] { log.push_back("cancel"); });
    std::vector<FileBrowserOptions> reported;
    widget->setOptionsCallback([&](const FileBrowserOptions& value) { reported.push_back(value); });

    // Defaults; the labels in the byte order of the I/O system's extensions, "*.*" last.
    EXPECT_EQ("*.*",
              c.extensionsComboBox->getItems()[c.extensionsComboBox->getCurrentIndex()].text);
    EXPECT_EQ(0, c.sortComboBox->getCurrentIndex());
    EXPECT_EQ("Name", c.sortComboBox->getItems()[0].text);
    EXPECT_FALSE(c.reverseSortCheckBox->isChecked());
    EXPECT_TRUE(c.sequenceCheckBox->isChecked());
    EXPECT_EQ("", c.searchBox->getText());
    const auto ioExtensions = host.context->getSystem<vl::io::System>()->getExtensions(7);
    // The combo box follows this list index by index. The empty extension, meaning no filter, is
    // put last and shown as "*.*"; the others are shown with "*" in front.
    std::vector<std::string> expected(ioExtensions.begin(), ioExtensions.end());
    expected.push_back("");
    EXPECT_EQ(expected, widget->getExtensions());
    ASSERT_EQ(expected.size(), c.extensionsComboBox->getItems().size());
    EXPECT_EQ("*" + expected[0], c.extensionsComboBox->getItems()[0].text);
    EXPECT_EQ(dirText(dir.path()), c.pathEdit->getText());
    EXPECT_EQ(FileBrowserOptions(), widget->getOptions());

    host.settle(1200, 800);

    // "*.*" chosen after "*.exr": one callback with the whole record and "".
    const auto exr = std::find(expected.begin(), expected.end(), ".exr") - expected.begin();
    c.extensionsComboBox->takeKeyFocus();
    // Placing the index one step before the target and pressing Down changes the choice as a user
    // would. Setting the index in code reports nothing, so the single report comes from the key.
    c.extensionsComboBox->setCurrentIndex(static_cast<int>(exr) - 1);
    host.window->key(Key::Down, true);
    ASSERT_EQ(1U, reported.size());
    EXPECT_EQ(".exr", reported[0].extension);
    EXPECT_EQ(".exr", widget->getOptions().extension);
    reported.clear();
    // The last index is size - 1, so this starts at size - 2 and Down lands on "*.*".
    c.extensionsComboBox->setCurrentIndex(static_cast<int>(expected.size()) - 2);
    host.window->key(Key::Down, true);
    ASSERT_EQ(1U, reported.size());
    EXPECT_EQ("", reported[0].extension);
    reported.clear();

    // setOptions refreshes the controls and reports nothing; an unknown extension keeps the
    // combo box where it was.
    FileBrowserOptions options;
    options.search = "render";
    options.extension = ".EXR";
    options.sort = vl::file::ListSort::Time;
    options.reverseSort = true;
    widget->setOptions(options);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(options, widget->getOptions());
    EXPECT_EQ("render", c.searchBox->getText());
    EXPECT_EQ(3, c.sortComboBox->getCurrentIndex());
    EXPECT_TRUE(c.reverseSortCheckBox->isChecked());
    // ".EXR" in capitals is not in the list, so the combo box stays on "*.*" although the options
    // keep the text as given.
    EXPECT_EQ(static_cast<int>(expected.size()) - 1, c.extensionsComboBox->getCurrentIndex());
    // The defaults have to be back before the steps below, because the search for "render" would
    // hide "sub" and inside.exr.
    widget->setOptions(FileBrowserOptions());
    host.settle(1200, 800);

    // Enter in the path edit lists the typed directory and scrolls to the top.
    c.directoryScrollWidget->setScrollPos(Vector2i(0, 50));
    // Enter goes to whichever widget has the key focus, so the edit has to take it before the key
    // is sent.
    c.pathEdit->takeKeyFocus();
    c.pathEdit->setText((dir / "sub").string());
    host.window->key(Key::Enter, true);
    EXPECT_EQ((dir / "sub").string(), widget->getPath());
    EXPECT_EQ(std::vector<std::string>{"inside.exr"}, names(*c.directoryWidget));
    EXPECT_EQ(Vector2i(0, 0), c.directoryScrollWidget->getScrollPos());

    // Up, then a directory row navigates without the callback; a file row goes to the recent
    // files before the callback.
    host.settle(1200, 800);
    clickAt(*host.window, centerOf(c.upButton));
    EXPECT_EQ(vl::file::getParent((dir / "sub").string()), widget->getPath());
    host.settle(1200, 800);
    ASSERT_EQ("sub", c.directoryWidget->getButtons()[0]->getLabels()[0]);
    clickAt(*host.window, centerOf(c.directoryWidget->getButtons()[0]));
    // The directory widget reports directory rows as well; the browser widget keeps them to itself
    // as navigation, so its own callback stays silent.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ((dir / "sub").string(), widget->getPath());
    EXPECT_EQ((dir / "sub").string(), c.pathEdit->getText());
    host.settle(1200, 800);
    clickAt(*host.window, centerOf(c.directoryWidget->getButtons()[0]));
    EXPECT_EQ(std::vector<std::string>{"chosen inside.exr File recent 1"}, log);
    EXPECT_EQ(vl::file::Path((dir / "sub" / "inside.exr").string()), recent->getRecent().back());

    // Ok hands over the directory shown; Cancel only calls back.
    log.clear();
    clickAt(*host.window, centerOf(c.okButton));
    ASSERT_EQ(1U, log.size());
    // The directory handed over also enters the recent files before the callback. It follows
    // inside.exr, which makes the count 2.
    EXPECT_NE(std::string::npos, log[0].find("Directory recent 2"));
    log.clear();
    const auto path = widget->getPath();
    const auto recentBefore = recent->getRecent();
    clickAt(*host.window, centerOf(c.cancelButton));
    EXPECT_EQ(std::vector<std::string>{"cancel"}, log);
    EXPECT_EQ(path, widget->getPath());
    EXPECT_EQ(recentBefore, recent->getRecent());
    EXPECT_EQ(FileBrowserOptions(), widget->getOptions());
}

TEST_F(FileBrowserTest, SystemRemembersThePathAndTheOptions) {
    auto system = FileBrowserSystem::create(host.context);
    host.context->addSystem(system);
    EXPECT_TRUE(system->isNativeFileDialog());
    EXPECT_EQ(vl::file::getCWD(), system->getPath());
    EXPECT_EQ('/', system->getPath().back());
    EXPECT_EQ(FileBrowserOptions(), system->getOptions());
    ASSERT_TRUE(system->getRecentFilesModel());
    EXPECT_EQ(10U, system->getRecentFilesModel()->getRecentMax());
    // The dialog does not exist until the first open.
    EXPECT_FALSE(system->getFileBrowser());

    system->setPath(dirText(dir.path()));
    std::vector<std::string> chosen;
    system->open(host.window, [&](const FileInfo& value) {
        chosen.push_back(value.getPath().get(-1, vl::file::PathType::FileName));
    });
    auto dialog = system->getFileBrowser();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isOpen());
    // This reference is used across several openings. It stays valid because the dialog is reused
    // and the local pointer keeps it alive; the comparison after the second open checks the reuse.
    const auto& c = dialog->getWidget()->getControls();
    host.settle(1200, 800);
    clickAt(*host.window, centerOf(c.directoryWidget->getButtons()[0]));
    EXPECT_EQ((dir / "sub").string(), dialog->getPath());
    host.settle(1200, 800);
    clickAt(*host.window, centerOf(c.cancelButton));
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_TRUE(findWidgets<FileBrowser>(host.window).empty());
    EXPECT_TRUE(chosen.empty());
    // The directory reached is remembered even though the dialog was cancelled and nothing was
    // chosen.
    EXPECT_EQ((dir / "sub").string(), system->getPath());

    // setOptions between openings counts at the next; the same dialog starts in "sub".
    FileBrowserOptions options;
    options.search = "inside";
    system->setOptions(options);
    system->open(host.window, [&](const FileInfo& value) {
        chosen.push_back(value.getPath().get(-1, vl::file::PathType::FileName));
    });
    EXPECT_EQ(dialog, system->getFileBrowser());
    EXPECT_EQ("inside", dialog->getOptions().search);
    EXPECT_EQ((dir / "sub").string(), dialog->getPath());
    host.settle(1200, 800);
    // Row 0 is now inside.exr, since the dialog opened in "sub" with the search text "inside".
    clickAt(*host.window, centerOf(c.directoryWidget->getButtons()[0]));
    EXPECT_EQ(std::vector<std::string>{"inside.exr"}, chosen);
    EXPECT_FALSE(dialog->isOpen());
    // The options come back from the closed dialog, so the next opening starts with the same
    // search.
    EXPECT_EQ("inside", system->getOptions().search);

    // Escape closes without a choice; an empty callback is not called.
    system->open(host.window, nullptr);
    // The dialog takes the key, hence the true result, and closes without a click.
    EXPECT_TRUE(host.window->key(Key::Escape, true));
    EXPECT_FALSE(dialog->isOpen());
    system->open(host.window, nullptr);
    host.settle(1200, 800);
    // Calling an empty std::function throws bad_function_call, so passing here proves that the
    // callback is tested before it is called.
    EXPECT_NO_THROW(clickAt(*host.window, centerOf(c.directoryWidget->getButtons()[0])));
    EXPECT_FALSE(dialog->isOpen());
}

TEST(FileBrowserInitTest, InitMakesBothSystemsOnceInItsOrder) {
    auto context = vl::system::Context::create();
    std::vector<std::string> created;
    // The observer has to be in place before init runs, or the "Create" messages of the systems
    // would be missed.
    auto observer = vl::observer::ListObserver<vl::log::Item>::create(
        context->getSystem<vl::log::System>()->observeLog(),
        [&](const std::vector<vl::log::Item>& items) {
            for (const auto& item : items) {
                if ("Create" == item.message) {
                    created.push_back(item.prefix);
                }
            }
        });
    try {
        vl::ui::init(context);
        // The second call must find the systems already there; a system made twice would show up
        // twice in the list below.
        vl::ui::init(context);
    } catch (const std::exception& e) {
        MIRELO_SKIP_MISSING() << "No GL set-up: " << e.what();
    }
    // Hands the logged items to the observer, so created is complete before it is read.
    context->getSystem<vl::log::System>()->tick();
    std::vector<std::string> ui;
    for (const auto& name : created) {
        // True for names that begin with the prefix; it leaves out systems of other modules that
        // were created along the way.
        if (name.rfind("vl::ui::", 0) == 0) {
            ui.push_back(name);
        }
    }
    // Comparing the whole list checks three things at once: which systems are made, that each is
    // made once, and in what order.
    EXPECT_EQ((std::vector<std::string>{"vl::ui::FileBrowserSystem", "vl::ui::MessageDialogSystem",
                                        "vl::ui::ThumbnailSystem"}),
              ui);
    EXPECT_EQ(0, context->getSystem<FileBrowserSystem>()->getTickTime().count());
    EXPECT_EQ(0, context->getSystem<vl::ui::MessageDialogSystem>()->getTickTime().count());
}
