// The Shortcuts tab (filter, row editors, reset) and the restart prompt with the main window's
// close.

#include "preferencestestsupport.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/embeddedstrings.h"
#include "app/dialogs/keyboardshortcutitem.h"
#include "app/dialogs/logdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"

#include <QAction>
#include <QApplication>
#include <QKeySequenceEdit>

using preferencestest::PreferencesWindow;

class ShortcutTable : public PreferencesWindow {
protected:
    void SetUp() override {
        PreferencesWindow::SetUp();
        ApplicationState* state = GetApplicationState();
        state->currentKeyboardShortCuts = {
            {"actionOpen", "File\\Open Media", QKeySequence("Ctrl+O")},
            {"actionSave", "File\\Save Session", QKeySequence("Ctrl+S")},
            {"actionOpenSession", "File\\Open Session", QKeySequence("Ctrl+Shift+O")},
            {"actionReopen", "Recent\\Reopen Last", QKeySequence("Ctrl+R")},
        };
        state->defaultKeyboardShortCuts = state->currentKeyboardShortCuts;
        dialog->show();
        dialog->SetTabCurrentIndex(6);
    }

    QTableWidget* table() const { return ui()->tableWidget_keybaordShortcuts; }
    KeyboardShortcutItem* editor(int row) const {
        return qobject_cast<KeyboardShortcutItem*>(table()->cellWidget(row, 1));
    }
    QStringList shownTexts() const {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row) {
            texts << table()->item(row, 0)->text();
        }
        return texts;
    }
    QKeySequence stored(const char* name) const {
        for (const auto& entry : GetApplicationState()->currentKeyboardShortCuts) {
            if (entry.name == name) {
                return entry.sequence;
            }
        }
        return {};
    }
};

TEST_F(ShortcutTable, TheFilterIgnoresCaseAndSurroundingBlanks) {
    ASSERT_EQ(4, table()->rowCount());
    EXPECT_EQ(48, table()->rowHeight(0));
    EXPECT_EQ(176, editor(0)->width());
    ui()->lineEdit_FilterKeyboardShortcuts->setText(" OPEN ");
    EXPECT_EQ((QStringList{"File\\Open Media", "File\\Open Session", "Recent\\Reopen Last"}),
              shownTexts());
    ui()->lineEdit_FilterKeyboardShortcuts->setText("nothing like it");
    EXPECT_EQ(0, table()->rowCount());
    ui()->lineEdit_FilterKeyboardShortcuts->clear();
    EXPECT_EQ(4, table()->rowCount());
}

TEST_F(ShortcutTable, TakingAnotherActionsKeyEmptiesItsRowAtOnce) {
    KeyboardShortcutItem* save = editor(1);
    answers = {true};
    save->sequenceEntered(QKeySequence("Ctrl+O"));
    EXPECT_EQ(QStringList{"Keyboard Shortcut Conflict"}, asked);
    EXPECT_EQ(QKeySequence("Ctrl+O"), stored("actionSave"));
    EXPECT_TRUE(stored("actionOpen").isEmpty());
    QApplication::processEvents();
    EXPECT_TRUE(editor(0)->editor()->keySequence().isEmpty()) << "the other row is rebuilt";
    EXPECT_EQ(save, editor(1)) << "the edited row keeps its editor";
}

TEST_F(ShortcutTable, ResetUnderAFilterKeepsTheFilter) {
    ui()->lineEdit_FilterKeyboardShortcuts->setText("open");
    GetApplicationState()->currentKeyboardShortCuts[0].sequence = QKeySequence("Ctrl+K");
    answers = {false};
    ui()->pushButton_ResetKeyboardShortCuts->click();
    EXPECT_EQ(QKeySequence("Ctrl+K"), stored("actionOpen")) << "No changes nothing";
    answers = {true};
    ui()->pushButton_ResetKeyboardShortCuts->click();
    EXPECT_EQ((QStringList{"Restore Defaults", "Restore Defaults"}), asked);
    EXPECT_EQ(QKeySequence("Ctrl+O"), stored("actionOpen"));
    EXPECT_EQ("open", ui()->lineEdit_FilterKeyboardShortcuts->text());
    EXPECT_EQ(3, table()->rowCount());
}

TEST_F(ShortcutTable, AnEditorsRowCountsInTheFilteredList) {
    ui()->lineEdit_FilterKeyboardShortcuts->setText("open");
    KeyboardShortcutItem* second = editor(1);
    ASSERT_EQ("actionOpenSession", second->entry().name);
    second->sequenceCleared();
    QApplication::processEvents();
    EXPECT_TRUE(stored("actionOpenSession").isEmpty());
    EXPECT_EQ(QKeySequence("Ctrl+S"), stored("actionSave"));
    EXPECT_NE(second, editor(1));
    EXPECT_EQ("actionOpenSession", editor(1)->entry().name);
    EXPECT_TRUE(editor(1)->editor()->keySequence().isEmpty());
}

class RestartPrompt : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QApplication::setQuitOnLastWindowClosed(false);
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString&,
                                                   const QString& accept, const QString& reject) {
            asked << title << accept << reject;
            if (answers.empty()) {
                return false;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
    void TearDown() override {
        GetApplicationHooks().askQuestion = nullptr;
        WindowTest::TearDown();
    }
    QStringList asked;
    std::deque<bool> answers;
};

TEST_F(RestartPrompt, ChineseAsksInChineseAndACancelledCloseKeepsTheDrawings) {
    auto window = std::make_unique<MainWindow>();
    window->show();
    Movie* movie = GetPlaylistController()->NewMovie("/media/item.mov");
    auto* square = new DisplayStoreEntrySquare;
    square->id = "square-1";
    square->movieId = movie->id;
    square->frameNumber = 3;
    GetDisplayStore()->AddDisplayEntry(square, false);
    GetApplicationState()->showCloseConfirmation = true;

    PreferencesDialog* dialog = window->GetPreferencesDialog();
    ASSERT_NE(nullptr, dialog);
    QComboBox* language = dialog->form()->comboBox_Language;
    // Yes to the restart, then No to the close question.
    answers = {true, false};
    language->setCurrentIndex(1);
    emit language->activated(1);
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(EmbeddedStrings::getString_restartTitle(1), asked[0]);
    EXPECT_EQ(EmbeddedStrings::getString_restartYes(1), asked[1]);
    EXPECT_EQ(EmbeddedStrings::getString_restartNo(1), asked[2]);
    EXPECT_NE(EmbeddedStrings::getString_restartTitle(0), asked[0]);
    EXPECT_EQ(1, GetApplicationState()->language);
    EXPECT_TRUE(window->isVisible()) << "the close was cancelled";
    EXPECT_EQ(0, window->restartCode);
    EXPECT_EQ(1, GetDisplayStore()->NumberOfAnnotedFrames()) << "the drawing is still there";

    // Back to the start language: stored without a question.
    asked.clear();
    language->setCurrentIndex(0);
    emit language->activated(0);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(0, GetApplicationState()->language);

    // Yes to the restart and to the close: the restart is asked for.
    answers = {true, true, false};
    language->setCurrentIndex(2);
    emit language->activated(2);
    EXPECT_EQ(-666, window->restartCode);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RestartPrompt, TheMenuOpensTheWindowAndItsLogReader) {
    auto window = std::make_unique<MainWindow>();
    PreferencesDialog* dialog = window->GetPreferencesDialog();
    ASSERT_NE(nullptr, dialog);
    GetApplicationState()->thumbnailFrameIndex = 61;
    window->findChild<QAction*>("actionPreferences")->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(61, dialog->form()->spinBox_thumbnailFrame->value()) << "refreshed as it opens";
    window->findChild<QAction*>("actionLog_Viewer")->trigger();
    EXPECT_TRUE(dialog->logDialog()->isVisible());
}
