/*
 * Tests the system that opens Qt's file dialog and the FileWidget that uses it through the
 * context. The dialog is modal, so a test first arranges an answer with answerNextDialog(), then
 * calls open() or clicks the browse button, and reads the result once that call returns.
 * SeenDialog carries what the dialog showed back to the test. The widget tests count fileChanged
 * signals across typing, choosing, cancelling and clearing, where an unchanged file must stay
 * silent.
 */
#include "engine/qtwidget/FileWidget.h"

#include "QtWidgetTestSupport.h"

#include "engine/qtwidget/FileBrowserSystem.h"

#include "engine/ffmpeg/Plugin.h"

#include "engine/io/System.h"

#include "engine/core/Context.h"
#include "engine/core/FileInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace vl;
using mirelo::test::qtwidget::offscreenApp;

namespace {

//! What the dialog showed when the test's timer found it.
struct SeenDialog {
    // Stays false if no dialog came up, which tells that case apart from a dialog with empty
    // fields.
    bool found = false;
    QStringList filters;
    QString directory;
    QString title;
};

//! Arranges for the next modal file dialog to be answered: "pick" selects that file and
//! accepts, an empty text cancels. Polls until the dialog is up.
void answerNextDialog(SeenDialog& seen, const QString& pick) {
    // The answer runs later, inside the dialog's own event loop. The file name is therefore
    // copied, while "seen" is a reference and must outlive the dialog.
    mirelo::test::qtwidget::answerModalWhenUp<QFileDialog>([&seen, pick](QFileDialog* dialog) {
        seen.found = true;
        seen.filters = dialog->nameFilters();
        seen.directory = dialog->directory().absolutePath();
        seen.title = dialog->windowTitle();
        if (pick.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(pick);
            // QFileDialog makes accept() protected while QDialog has it public, hence the cast.
            // The call is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

class FileWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        offscreenApp();
        // A platform dialog could not be found or driven as a QFileDialog, so Qt has to draw its
        // own even while the system's native flag is on.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        context = system::Context::create();
        // Done before the file browser system is created, so that its filter can offer the
        // extensions this plug-in reads.
        ffmpeg::registerPlugin();
        io::init(context);
        system = qtwidget::FileBrowserSystem::create(context);
        // FileWidget is given the context and not the system, so browsing works only if the system
        // has been added here.
        context->addSystem(system);
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<qtwidget::FileBrowserSystem> system;
};

} // namespace

TEST_F(FileWidgetTest, SystemStartsInTheWorkingDirectoryWithEveryExtension) {
    EXPECT_TRUE(system->isNativeFileDialog());
    system->setNativeFileDialog(false);
    EXPECT_FALSE(system->isNativeFileDialog());
    EXPECT_EQ(file::getCWD(), system->getPath());
    EXPECT_EQ('/', system->getPath().back());
    const QString filter = system->getFilter();
    EXPECT_TRUE(filter.startsWith("Files (*.otio *.otioz ")) << filter.toStdString();
    EXPECT_TRUE(filter.endsWith(")"));
    EXPECT_TRUE(system->getExtensions().contains(".mov"));
    // The leading space ties the match to the start of a pattern in the list.
    EXPECT_TRUE(filter.contains(" *.mov")) << filter.toStdString();
    // A context without plug-ins still offers the timeline files.
    auto bare = system::Context::create();
    EXPECT_EQ("Files (*.otio *.otioz)", qtwidget::FileBrowserSystem::create(bare)->getFilter());
}

TEST_F(FileWidgetTest, DialogOpensInTheStoredPathAndReportsTheChoice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString movie = dir.filePath("shot.mov");
    const QString frame = dir.filePath("plate.0012.exr");
    // The dialog picks existing files, so both must be on disk. Empty ones will do, because their
    // contents play no part here.
    for (const QString& name : {movie, frame}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    system->setPath(dir.path().toStdString() + "/");

    SeenDialog seen;
    // Must come before open(), which does not return until the dialog has been closed.
    answerNextDialog(seen, movie);
    std::vector<file::Path> got;
    system->open(nullptr, [&got](const file::Path& path) { got.push_back(path); });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ("Open", seen.title);
    EXPECT_EQ(QStringList{system->getFilter()}, seen.filters);
    // The stored path ends in a slash and the dialog's does not; going through QDir gives both the
    // same form.
    EXPECT_EQ(QDir(dir.path()).absolutePath(), seen.directory);
    ASSERT_EQ(1U, got.size());
    EXPECT_EQ(movie.toStdString(), got[0].get());

    // A frame of a sequence is parsed as one; the next dialog still opens in the same place.
    SeenDialog seen2;
    answerNextDialog(seen2, frame);
    got.clear();
    system->open(nullptr, [&got](const file::Path& path) { got.push_back(path); });
    ASSERT_EQ(1U, got.size());
    // "plate.0012.exr" splits into a name, the number 0012 read as frame 12, and the extension.
    EXPECT_EQ(12, got[0].getFrame());
    EXPECT_EQ(".exr", got[0].getExtension());
    EXPECT_EQ(QDir(dir.path()).absolutePath(), seen2.directory);

    // Cancelling still answers, with an empty path; no callback is fine too.
    SeenDialog seen3;
    answerNextDialog(seen3, QString());
    got.clear();
    system->open(nullptr, [&got](const file::Path& path) { got.push_back(path); });
    ASSERT_EQ(1U, got.size());
    EXPECT_EQ("", got[0].get());
    SeenDialog seen4;
    answerNextDialog(seen4, QString());
    system->open(nullptr, nullptr);
    EXPECT_TRUE(seen4.found);
}

TEST_F(FileWidgetTest, WidgetSetsItsFileFromTheFieldTheDialogAndClear) {
    QTemporaryDir dir;
    const QString movie = dir.filePath("shot.mov");
    {
        // The inner block closes the file before the dialog is asked to pick it.
        QFile f(movie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    system->setPath(dir.path().toStdString() + "/");
    qtwidget::FileWidget widget(context);
    widget.show();
    QSignalSpy spy(&widget, &qtwidget::FileWidget::fileChanged);
    auto lineEdit = widget.findChild<QLineEdit*>();
    const auto buttons = widget.findChildren<QToolButton*>();
    ASSERT_TRUE(lineEdit);
    // The buttons come in the order they were added as children: browse first, clear second. The
    // tool tips below confirm it.
    ASSERT_EQ(2, buttons.size());
    EXPECT_EQ("File", lineEdit->toolTip());
    EXPECT_EQ("Show the file browser", buttons[0]->toolTip());
    EXPECT_EQ("Clear the file", buttons[1]->toolTip());

    // Typing and Enter sets the file once; Enter again with the same text says nothing.
    lineEdit->setFocus();
    QTest::keyClicks(lineEdit, "/tmp/a.mov");
    QTest::keyClick(lineEdit, Qt::Key_Return);
    QTest::keyClick(lineEdit, Qt::Key_Return);
    // Return also finishes the edit, so a widget that listens to both events without comparing the
    // text would signal more than once.
    ASSERT_EQ(1, spy.size());
    EXPECT_EQ("/tmp/a.mov", spy[0][0].toString());

    // The dialog's choice arrives as the path's full text.
    SeenDialog seen;
    answerNextDialog(seen, movie);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    ASSERT_TRUE(seen.found);
    ASSERT_EQ(2, spy.size());
    EXPECT_EQ(movie, spy[1][0].toString());
    EXPECT_EQ(movie, lineEdit->text());

    // Cancel clears the file once.
    SeenDialog cancel;
    answerNextDialog(cancel, QString());
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    // An empty path from the dialog is taken like a choice, so the earlier movie is replaced by
    // nothing.
    ASSERT_EQ(3, spy.size());
    EXPECT_EQ("", spy[2][0].toString());

    // Setting the same file, and clearing an empty one, say nothing; setFile does not loop
    // back through the field.
    widget.setFile("");
    // The file is empty already after the cancelled dialog, so both calls leave the count at 3.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(3, spy.size());
    widget.setFile("x.exr");
    EXPECT_EQ("x.exr", lineEdit->text());
    EXPECT_EQ(4, spy.size());
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(5, spy.size());
    EXPECT_EQ("", widget.file());
}

TEST_F(FileWidgetTest, BrowseDoesNothingWithoutContextOrSystem) {
    auto bare = system::Context::create();
    // This context never had a FileBrowserSystem added, so the click finds nothing to open.
    qtwidget::FileWidget withoutSystem(bare);
    auto button = withoutSystem.findChildren<QToolButton*>()[0];
    QSignalSpy spy(&withoutSystem, &qtwidget::FileWidget::fileChanged);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(0, spy.size());

    std::unique_ptr<qtwidget::FileWidget> orphan;
    {
        // The test's own pointer to this context ends with the block, while the widget lives on.
        // Browsing must then cope with a context that may be gone.
        auto gone = system::Context::create();
        orphan = std::make_unique<qtwidget::FileWidget>(gone);
    }
    QSignalSpy spy2(orphan.get(), &qtwidget::FileWidget::fileChanged);
    QTest::mouseClick(orphan->findChildren<QToolButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(0, spy2.size());
    // Setting a file needs neither the context nor the system.
    orphan->setFile("still works");
    EXPECT_EQ(1, spy2.size());
}
