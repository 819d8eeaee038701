#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/scripting/codeeditor.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/scriptdialog.h"
#include "tests/app/support/apptestsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

class ScriptConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationState* state = GetApplicationState();
        state->logPython = false;
        state->scriptEditorTabSize = 4;
        state->ClearRecentScriptFiles();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            messages << title + ": " + text;
        };
        console = std::make_unique<ScriptDialog>();
        tabs = console->tabWidget_scripts;
    }
    void TearDown() override {
        console.reset();
        GetApplicationHooks().showMessage = nullptr;
        MessageBoxes::tripleAnswerForTests = nullptr;
        KVFileDialog::answerForTests = nullptr;
    }

    QString writeFile(const QString& name, const QByteArray& text) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    //! Answers the save question with the button at `choice` and the save dialog with `path`.
    void answer(int choice, const QString& path) {
        MessageBoxes::tripleAnswerForTests = [choice](const QString&, const QStringList&,
                                                      const QString&) { return choice; };
        KVFileDialog::answerForTests = [path](const QString&, const QString&) {
            return path.isEmpty() ? QStringList() : QStringList{path};
        };
    }

    void drop(QWidget* target, const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data.setUrls(urls);
        // A drop reaches only the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        EXPECT_TRUE(event.isAccepted());
    }

    void drain() {
        QDeadlineTimer deadline(10000);
        while (!console->queued.empty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    QTemporaryDir folder;
    QStringList messages;
    std::unique_ptr<ScriptDialog> console;
    QTabWidget* tabs = nullptr;
};

TEST_F(ScriptConsoleTest, ClosingATabKeepsItUnlessSavedOrDiscarded) {
    console->closeScriptTab(0);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "New Tab");

    QDir(folder.path()).mkdir("folder.py"); // a target that cannot be written
    struct Case {
        int button; // 0 Save, 1 Don't Save, 2 Cancel
        QString savePath;
        bool removed;
    };
    const Case cases[] = {{2, QString(), false},
                          {0, QString(), false},
                          {0, folder.filePath("folder.py"), false},
                          {1, QString(), true},
                          {0, folder.filePath("kept"), true}};
    for (const Case& c : cases) {
        console->addTab();
        console->GetActiveCodeEditor()->setPlainText("x = 1");
        const int index = tabs->currentIndex();
        answer(c.button, c.savePath);
        const int before = tabs->count();
        console->closeScriptTab(index);
        EXPECT_EQ(tabs->count(), c.removed ? before - 1 : before) << c.button;
        if (!c.removed) {
            EXPECT_EQ(console->FindCodeEditor(index)->toPlainText(), "x = 1");
            console->FindCodeEditor(index)->calculateLastSaveHash();
            console->closeScriptTab(index);
        }
    }
    // A name without a suffix was saved with ".py".
    EXPECT_EQ(mirelo::apptest::readTextFile(folder.filePath("kept.py")), "x = 1");
    EXPECT_TRUE(messages.contains("Saving Script: Error saving script to\n" +
                                  folder.filePath("folder.py")));
}

TEST_F(ScriptConsoleTest, BuiltInScriptLoadsWithoutPathAndRunsAsText) {
    console->onTetrisScriptAction();
    CodeEditor* editor = console->GetActiveCodeEditor();
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "tetris.py");
    EXPECT_TRUE(editor->filePath.isEmpty());
    EXPECT_TRUE(editor->toPlainText().contains("PySide6"));
    console->on_pushButton_Run_clicked();
    drain();
    EXPECT_EQ(console->debugWindow->toPlainText(),
              "tetris.py needs the Qt for Python bindings (PySide6) built for Qt 6; they are not "
              "installed.\n\n");
}

TEST_F(ScriptConsoleTest, RunWritesTheFileOrRunsTheTextWhenItCannot) {
    const QString path = writeFile("run.py", "print('old')\n");
    CodeEditor* editor = console->GetActiveCodeEditor();
    QString loaded = path;
    ASSERT_TRUE(console->LoadScript(loaded));
    editor->setPlainText("print('new')");
    console->on_pushButton_Run_clicked();
    drain();
    EXPECT_EQ(console->debugWindow->toPlainText(), "new\n\n");
    EXPECT_EQ(mirelo::apptest::readTextFile(path), "print('new')");

    QDir(folder.path()).mkdir("dir.py");
    editor->filePath = folder.filePath("dir.py");
    editor->setPlainText("print('shown')");
    console->on_pushButton_Run_clicked();
    drain();
    const QString pane = console->debugWindow->toPlainText();
    EXPECT_TRUE(pane.contains("could not be written")) << pane.toStdString();
    EXPECT_TRUE(pane.endsWith("shown\n\n")) << pane.toStdString();
}

TEST_F(ScriptConsoleTest, AScriptOfAnyNameLoadsFromTheRecentListRunsAndIsWrittenByItsName) {
    GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                           const QString&) { return true; };
    ApplicationState* state = GetApplicationState();
    CodeEditor* editor = console->GetActiveCodeEditor();
    // Plain ASCII, valid UTF-8 beyond it, and a byte that is not UTF-8.
    for (const std::string name :
         {std::string("plain.py"), std::string("caf\xc3\xa9 \xe7\x89\x87.py"),
          std::string("script\xfe.py")}) {
        SCOPED_TRACE(name);
        const std::string bytes = localpath::bytes(folder.path()) + "/" + name;
        std::ofstream(bytes, std::ios::binary) << "print('loaded')\n";
        const QString path = localpath::text(bytes);
        state->ClearRecentScriptFiles();
        QString added = path;
        state->AddRecentScriptFile(added);
        state->SavePreferences();
        // Read back as the next start reads it; the menu is made again from it.
        state->ClearRecentScriptFiles();
        state->LoadUserPreferences();
        ASSERT_EQ(QStringList{path}, state->scriptRecentFiles);
        QAction* entry = console->recentScriptsMenu->actions().value(0);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(path, entry->text());
        entry->trigger();
        EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
        EXPECT_EQ("print('loaded')", editor->toPlainText());
        EXPECT_EQ(path, editor->filePath);

        // Run writes the file of that name and runs it; so does a file script (as "-r" runs one).
        editor->setPlainText("print('ran')");
        console->onClearConsoleAction();
        console->on_pushButton_Run_clicked();
        drain();
        EXPECT_EQ("ran\n\n", console->debugWindow->toPlainText());
        std::ifstream written(bytes, std::ios::binary);
        EXPECT_EQ("print('ran')", std::string(std::istreambuf_iterator<char>(written),
                                              std::istreambuf_iterator<char>()));
        console->onClearConsoleAction();
        EXPECT_TRUE(console->RunScriptFile(path));
        drain();
        EXPECT_EQ("ran\n\n", console->debugWindow->toPlainText());
    }
    GetApplicationHooks().askQuestion = nullptr;
    // No file of another name was written.
    EXPECT_EQ(3u, localpath::entriesOf(localpath::bytes(folder.path())).size());
}

TEST_F(ScriptConsoleTest, DroppedFilesOpenTabsAndTheRecentListKeepsFive) {
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << writeFile(QString("s%1.py").arg(i), "\tvalue = 1\n");
    }
    console->show();
    drop(console->debugWindow->viewport(), paths.mid(0, 3));
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), "s2.py");
    EXPECT_EQ(console->FindCodeEditor(3)->toPlainText(), "    value = 1");

    // Text, dragged within an editor too, is refused.
    QMimeData text;
    text.setText("value");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(console->FindCodeEditor(3)->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    drop(console->debugWindow->viewport(), paths.mid(3));
    const QStringList& recent = GetApplicationState()->scriptRecentFiles;
    ASSERT_EQ(recent.size(), 5);
    EXPECT_EQ(recent.front(), paths[5]);
    EXPECT_EQ(recent.back(), paths[1]);
    EXPECT_EQ(console->recentScriptsMenu->actions().front()->text(), paths[5]);

    // An entry loads the path it shows, into a new tab when the editor holds text.
    GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                           const QString&) { return false; };
    const int before = tabs->count();
    console->recentScriptsMenu->actions()[1]->trigger();
    GetApplicationHooks().askQuestion = nullptr;
    EXPECT_EQ(tabs->count(), before + 1);
    EXPECT_EQ(console->GetActiveCodeEditor()->filePath, paths[4]);
}

TEST_F(ScriptConsoleTest, EscapeDoesNotCloseTheConsole) {
    console->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(console.get(), &escape);
    EXPECT_TRUE(console->isVisible());
}

TEST_F(ScriptConsoleTest, ButtonsShowTheirIconsAndTabsTheirCloseImage) {
    const std::pair<QPushButton*, const char*> buttons[] = {
        {console->pushButton_File, "File options"},    {console->pushButton_Edit, "Edit options"},
        {console->pushButton_indent, "Change indent"}, {console->pushButton_font, "Change font"},
        {console->pushButton_Run, "Run script"},
    };
    for (const auto& [button, tip] : buttons) {
        SCOPED_TRACE(tip);
        EXPECT_EQ(tip, button->toolTip());
        EXPECT_TRUE(button->text().isEmpty());
        const QImage icon = button->icon().pixmap(24, 24).toImage();
        ASSERT_FALSE(icon.isNull());
        bool drawn = false;
        for (int y = 0; y < icon.height() && !drawn; ++y) {
            for (int x = 0; x < icon.width() && !drawn; ++x) {
                drawn = qAlpha(icon.pixel(x, y)) > 128;
            }
        }
        EXPECT_TRUE(drawn);
    }
    EXPECT_EQ("QTabBar::close-button {\n\timage: url(:/Resources/scriptCloseButton.svg)\n}\n"
              "QTabBar::close-button:hover{\n\tbackground: #A0A0A0\n}",
              tabs->styleSheet());
    EXPECT_TRUE(QFile::exists(":/Resources/scriptCloseButton.svg"));
}

TEST_F(ScriptConsoleTest, Screenshot) {
    console->GetActiveCodeEditor()->setPlainText("for i in range(3):\n    print('line', i)\n");
    console->addTab();
    console->GetActiveCodeEditor()->setPlainText("import sys\nprint(sys.version_info[:2])\n");
    tabs->setCurrentIndex(0);
    console->on_pushButton_Run_clicked();
    drain();
    console->show();
    QCoreApplication::processEvents();
    const QString file = QString(MIRELO_TEST_OUTPUT_DIR) + "/console.png";
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    EXPECT_TRUE(console->grab().save(file));
    EXPECT_TRUE(console->debugWindow->toPlainText().contains("line 2"));
}

} // namespace
