#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/uploadcontroller.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>

#include <deque>
#include <string>
#include <vector>

namespace {

// The close question is titled after the program: here the test program.
const std::string closeTitle = "Closing";
const std::string saveTitle = "Save the drawings and playlist in this session?";
const std::string leaveTitle = "Leave Session";

//! One row of the close matrix: the work in the program, the answers given, what must follow.
struct CloseCase {
    const char* name;
    int localItems = 0;
    int assetItems = 0;
    bool drawing = false;
    bool unpostedDrawings = false;
    bool confirm = true;
    bool inSession = false;
    bool savedJustBefore = false;
    bool restart = false;
    std::vector<bool> answers;
    // Expected.
    bool closed = true;
    std::vector<std::string> asked;
    bool saved = false;
};

class MainWindowClose : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::setQuitOnLastWindowClosed(false);
        // The window starts analytics and the update check: both go to a closed local port.
        GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
        GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
        GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.askQuestion = [this](const QString& title, const QString&, const QString&,
                                   const QString&) {
            // The close question's title ends with the program's name.
            const QString name = " " + QCoreApplication::applicationName();
            asked.push_back(title.endsWith(name) ? title.chopped(name.size()).toStdString()
                                                 : title.toStdString());
            if (answers.empty()) {
                return false;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        hooks.showMessage = [this](const QString& title, const QString&) {
            shown.push_back(title);
        };
        sessionFile = QString::fromStdString((dir / "session.mvs").string());
        resetServices();
    }

    void TearDown() override {
        GetApplicationHooks().askQuestion = nullptr;
        GetApplicationHooks().showMessage = nullptr;
        resetServices();
    }

    static void resetServices() {
        ResetVexaForTests();
        ResetDisplayStoreForTests();
        ResetPlaylistControllerForTests();
        DownloadController::instance.reset();
        UploadController::instance.reset();
        ResetVexaControllerForTests();
        GetApplicationState()->sessionDigest.clear();
        GetApplicationState()->showCloseConfirmation = true;
    }

    void addItems(int local, int asset) {
        for (int i = 0; i < local + asset; ++i) {
            const std::string path = (dir / ("item" + std::to_string(i) + ".mov")).string();
            Movie* movie = GetPlaylistController()->NewMovie(path);
            if (i >= local) {
                movie->mireloAssetId = "asset-" + std::to_string(i);
            }
            firstItem = i == 0 ? movie->id : firstItem;
        }
    }

    void addDrawing() {
        auto* entry = new DisplayStoreEntrySquare;
        entry->id = "square-1";
        entry->movieId = firstItem;
        entry->frameNumber = 3;
        GetDisplayStore()->AddDisplayEntry(entry, false);
    }

    mirelo::test::TempDir dir;
    QString sessionFile;
    unsigned int firstItem = 0;
    std::vector<std::string> asked;
    std::deque<bool> answers;
    std::vector<QString> shown;
};

} // namespace

TEST_F(MainWindowClose, QuestionsAndOutcomesFollowTheWorkInTheProgram) {
    const std::vector<CloseCase> cases = {
        {.name = "nothing to lose asks nothing"},
        {.name = "No to the close question keeps the window",
         .localItems = 1,
         .answers = {false},
         .closed = false,
         .asked = {closeTitle}},
        {.name = "unsaved local items: the save question, Yes saves",
         .localItems = 2,
         .answers = {true, true},
         .asked = {closeTitle, saveTitle},
         .saved = true},
        {.name = "No to the save question still closes",
         .localItems = 1,
         .drawing = true,
         .answers = {true, false},
         .asked = {closeTitle, saveTitle}},
        {.name = "saved just before: no save question",
         .localItems = 1,
         .drawing = true,
         .savedJustBefore = true,
         .answers = {true},
         .asked = {closeTitle}},
        {.name = "asset-service items only: no save question",
         .assetItems = 2,
         .answers = {true},
         .asked = {closeTitle}},
        {.name = "asset-service items with drawings still to post: the save question",
         .assetItems = 1,
         .drawing = true,
         .unpostedDrawings = true,
         .answers = {true, true},
         .asked = {closeTitle, saveTitle},
         .saved = true},
        {.name = "confirmation off asks nothing",
         .localItems = 1,
         .drawing = true,
         .confirm = false},
        {.name = "cancelled leave keeps the window",
         .localItems = 1,
         .inSession = true,
         .answers = {false},
         .closed = false,
         .asked = {leaveTitle}},
        {.name = "a confirmed leave replaces the close question",
         .localItems = 1,
         .inSession = true,
         .answers = {true, false},
         .asked = {leaveTitle, saveTitle}},
        {.name = "a cancelled restart is no restart",
         .localItems = 1,
         .restart = true,
         .answers = {false},
         .closed = false,
         .asked = {closeTitle}},
        {.name = "a restart asks about drawings it would clear, also with confirmation off",
         .localItems = 1,
         .drawing = true,
         .confirm = false,
         .restart = true,
         .answers = {true},
         .asked = {saveTitle},
         .saved = true},
    };
    for (const CloseCase& row : cases) {
        SCOPED_TRACE(row.name);
        resetServices();
        asked.clear();
        shown.clear();
        QFile::remove(sessionFile);
        // The window reads the stored preferences as it is made: the case's settings follow.
        auto window = std::make_unique<MainWindow>();
        window->show();
        addItems(row.localItems, row.assetItems);
        if (row.drawing) {
            addDrawing();
        }
        GetDisplayStore()->hasMireloAnnotationsToSave = row.unpostedDrawings;
        GetApplicationState()->showCloseConfirmation = row.confirm;
        GetApplicationState()->lastUsedSessionFilePath = sessionFile.toStdString();
        GetVexa()->inSession = row.inSession;
        if (row.savedJustBefore) {
            ASSERT_TRUE(GetVexaController()->SaveSession(sessionFile.toStdString()));
            QFile::remove(sessionFile);
        }
        answers.assign(row.answers.begin(), row.answers.end());

        if (row.restart) {
            window->RestartApplication();
        } else {
            window->close();
        }
        EXPECT_EQ(row.asked, asked);
        EXPECT_TRUE(answers.empty()) << "every answer is used";
        EXPECT_EQ(row.closed, !window->isVisible());
        EXPECT_EQ(row.closed, window->closing);
        EXPECT_EQ(row.closed, window->uiRefreshStopped);
        EXPECT_EQ(row.closed, GetDownloadController()->abortedForShutdown);
        EXPECT_EQ(row.closed, GetUploadController()->abortedForShutdown);
        EXPECT_EQ(row.closed, GetVexaController()->socketPaused);
        EXPECT_EQ(row.saved, QFile::exists(sessionFile));
        EXPECT_EQ(row.restart && row.closed ? -666 : 0, window->restartCode);
        if (row.saved && row.drawing) {
            QFile file(sessionFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains("square-1")) << "the drawing is in the file";
        }
        if (row.restart && row.closed) {
            EXPECT_EQ(0, GetDisplayStore()->NumberOfAnnotedFrames()) << "cleared after asking";
        }
        if (row.inSession && row.closed) {
            EXPECT_FALSE(GetVexa()->inSession);
        }
    }
}

TEST_F(MainWindowClose, WithoutConfirmationClosesAtOnceAndStopsNothing) {
    addItems(1, 0);
    addDrawing();
    GetVexa()->inSession = true;
    MainWindow window;
    window.show();
    window.shutDownWithoutConformation();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(GetDownloadController()->abortedForShutdown);
    EXPECT_FALSE(GetVexaController()->socketPaused);
    EXPECT_TRUE(GetVexa()->inSession);
}

TEST_F(MainWindowClose, OtherWindowsCloseInTheirOrderAndTheReviewSyncEnds) {
    std::vector<QString> closed;
    struct Recorder : QObject {
        std::vector<QString>* closed = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Close) {
                closed->push_back(watched->objectName());
            }
            return false;
        }
    } recorder;
    recorder.closed = &closed;
    std::vector<QPointer<QDialog>> others;
    const auto& names = MainWindow::windowsClosedAtClose();
    GetReviziz()->connected = true;
    {
        MainWindow window;
        window.show();
        GetApplicationState()->showCloseConfirmation = false;
        // Shown in reverse, so only the close order can put the records in the table's order.
        // The window's own dialogs are watched; the windows it does not make stand in here.
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (*it == "QColorDialog" || *it == "ScriptDialog") {
                continue;
            }
            QWidget* shown = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != &window && top->objectName() == *it) {
                    shown = top;
                    break;
                }
            }
            if (!shown) {
                auto* other = new QDialog;
                other->setObjectName(*it);
                others.emplace_back(other);
                shown = other;
            }
            shown->installEventFilter(&recorder);
            shown->show();
        }
        EXPECT_TRUE(window.close());
    }
    std::vector<QString> expected;
    for (const QString& name : names) {
        if (name != "QColorDialog" && name != "ScriptDialog") {
            expected.push_back(name);
        }
    }
    EXPECT_EQ(expected, closed);
    EXPECT_FALSE(GetReviziz()->connected);
    ResetRevizizForTests();
    for (QPointer<QDialog>& other : others) {
        delete other;
    }
}

TEST_F(MainWindowClose, TheDestructorSavesThePreferencesAndRemovesOnlyThisRunsFolder) {
    const QString mine = GetApplicationController()->GetKorvalaTempPath();
    ASSERT_TRUE(QDir(mine).exists());
    QFile(mine + "/frame.png").open(QIODevice::WriteOnly);
    // A folder of another running copy of the program, and one of another program.
    const QString other = QDir::tempPath() + "/rovevuvadOTHER1";
    const QString unrelated = QDir::tempPath() + "/unrelated-folder";
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QDir().mkpath(unrelated));
    GetApplicationState()->showSidebarOnStart = false;
    QPointer<QWidget> dialog;
    {
        MainWindow window;
        window.show();
        dialog = window.dialogs.front();
        GetApplicationState()->volume = 37;
    }
    EXPECT_FALSE(QDir(mine).exists());
    EXPECT_TRUE(QDir(other).exists());
    EXPECT_TRUE(QDir(unrelated).exists());
    EXPECT_TRUE(dialog.isNull()) << "the window deletes the dialogs it made";
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    EXPECT_EQ(37, settings.value("Main/volume").toInt());
    QDir(other).removeRecursively();
    QDir(unrelated).removeRecursively();
}
