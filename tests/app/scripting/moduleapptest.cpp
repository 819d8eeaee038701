#include "tests/app/scripting/scriptmodulestestsupport.h"

#include "app/core/filehash.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

using scriptmodulestest::ScriptModulesTest;

using ScriptAppModule = ScriptModulesTest;

TEST_F(ScriptAppModule, ConsoleMessagesComeAtOnceBeforeTheRunsOutput) {
    EXPECT_EQ("ba\n\n", run("print('a')\nkorvalaApp.PrintConsoleMessage('b')").toStdString());
    // No line break is added: the next output goes on in the same line.
    EXPECT_EQ("no breakmore\n\n",
              run("korvalaApp.PrintConsoleMessage('no break')\nprint('more')").toStdString());
}

//! How many of the menu bar's menus are called `title`.
int menusTitled(QMenuBar* bar, const QString& title) {
    int count = 0;
    for (QAction* action : bar->actions()) {
        count += action->menu() && action->menu()->title() == title ? 1 : 0;
    }
    return count;
}

TEST_F(ScriptAppModule, ScriptMenusRunTheirOwnFilesWhereverTheWorkingFolderMoved) {
    const QString saved = QDir::currentPath();
    const QString scripts = folder.filePath("scripts");
    const QString elsewhere = folder.filePath("elsewhere");
    writeFile("scripts/first.py", "ran.append('first')\n");
    writeFile("scripts/second.py", "ran.append('second')\n");
    // Decoys under the same names where the working folder goes next.
    writeFile("elsewhere/first.py", "ran.append('decoy')\n");
    writeFile("elsewhere/second.py", "ran.append('decoy')\n");

    run("import os\nran = []\nos.chdir(r'" + scripts +
        "')\n"
        "korvalaApp.AddMenuScript('Review Tools', 'First', 'first.py')\n"
        "korvalaApp.AddMenuScript('Review Tools', 'Second', 'second.py')\n"
        "os.chdir(r'" +
        elsewhere + "')");
    QMenu* menu = GetApplicationController()->GetMenuByTitle("Review Tools");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(1, menusTitled(window->menuBar(), "Review Tools"));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(2, items.size());
    EXPECT_EQ("First", items[0]->text());
    EXPECT_EQ("Second", items[1]->text());
    EXPECT_EQ(QDir(scripts).filePath("first.py"), items[0]->data().toString());

    items[1]->trigger();
    drain();
    items[0]->trigger();
    drain();
    EXPECT_EQ("['second', 'first']", value("ran").toStdString());

    // A file deleted after its item was added: the item runs nothing.
    QFile::remove(QDir(scripts).filePath("first.py"));
    items[0]->trigger();
    drain();
    EXPECT_EQ("['second', 'first']", value("ran").toStdString());
    QDir::setCurrent(saved);

    // A separator under a new title: a new menu holding only that.
    run("korvalaApp.AddMenuSeparator('Only A Line')");
    QMenu* lined = GetApplicationController()->GetMenuByTitle("Only A Line");
    ASSERT_NE(nullptr, lined);
    ASSERT_EQ(1, lined->actions().size());
    EXPECT_TRUE(lined->actions()[0]->isSeparator());
}

TEST_F(ScriptAppModule, ClearingTheDirectoryCacheForgetsTheKnownFolders) {
    const QString known = folder.filePath("known");
    const std::string found = writeFile("known/clip.mov", QByteArray(8192, 'k'));
    char hash[64] = {};
    GetShortHashForFile(found.c_str(), hash);
    Movie* movie = GetPlaylistController()->NewMovie("/gone/clip.mov");
    movie->SetHash(hash);
    movie->sourceFilePath = "/gone/clip.mov";
    movie->filePath.clear();
    std::string path = known.toStdString();
    GetApplicationState()->AddLocationDirectory(path);
    ASSERT_FALSE(GetApplicationState()->locateDirectories.empty());

    run("korvalaApp.ClearDirectoryCache()");
    EXPECT_TRUE(GetApplicationState()->locateDirectories.empty());
    movie->LocateMovie();
    EXPECT_EQ("", movie->filePath) << "the forgotten folder is not searched";

    // The folder told again is searched, so the file was there to be found.
    GetApplicationState()->AddLocationDirectory(path);
    movie->LocateMovie();
    EXPECT_EQ(found, movie->filePath);
}

} // namespace
