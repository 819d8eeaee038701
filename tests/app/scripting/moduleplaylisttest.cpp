/*
 * Runs Python lines in the application's script console and checks what they do to the real
 * playlist and media controllers. The fixture gives each test a fresh window, console and folder,
 * and its ".pdf" items open through a back end that only notes each load in `loads`. Results are
 * read from two sides, the C++ controllers and the text a script prints, so a disagreement between
 * them fails a test. The pane is cleared by `run` before each script, while Python variables set
 * by one call stay for the next.
 */
#include "tests/app/scripting/scriptmodulestestsupport.h"

namespace {

using scriptmodulestest::ScriptModulesTest;

using ScriptPlaylistModule = ScriptModulesTest;

TEST_F(ScriptPlaylistModule, NextAndPreviousGoRoundThePlaylist) {
    struct Case {
        int items;
        int current;      // position made current first, -1 for none
        const char* call; // the method called
        int expected;     // position current afterwards, -1 for none
    };
    // Positions, not ids. With three items, next from position 2 comes round to 0 and previous
    // from 0 to 2; a single item comes round to itself, and an empty playlist stays without a
    // current item.
    const Case cases[] = {
        {0, -1, "ChangeToNextMediaItem", -1},   {0, -1, "ChangeToPreviousMediaItem", -1},
        {1, 0, "ChangeToNextMediaItem", 0},     {1, 0, "ChangeToPreviousMediaItem", 0},
        {3, 0, "ChangeToNextMediaItem", 1},     {3, 2, "ChangeToNextMediaItem", 0},
        {3, 0, "ChangeToPreviousMediaItem", 2}, {3, 1, "ChangeToPreviousMediaItem", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + c.call);
        run("vadidozAvarlist.Clear()");
        // Every case starts from an empty playlist with nothing current, otherwise the case before
        // it would decide the result.
        ASSERT_EQ(MovieIndex_Invalid, current());
        std::vector<unsigned int> ids;
        for (int i = 0; i < c.items; ++i) {
            ids.push_back(addItem("item" + QString::number(i)));
        }
        if (c.current >= 0) {
            run("vadidozAvarlist.ChangeToMediaItem(" + QString::number(ids[c.current]) + ")");
        }
        // Making an item current may itself have loaded it, so the record is emptied just before
        // the call under test.
        loads.clear();
        run(QString("vadidozAvarlist.") + c.call + "()");
        const unsigned int expected = c.expected < 0 ? MovieIndex_Invalid : ids[c.expected];
        EXPECT_EQ(expected, current());
        // A script sees "no item" as -1, which is what the unsigned invalid index becomes when
        // cast to int.
        EXPECT_EQ(QString::number(static_cast<int>(expected)),
                  value("vadidozAvarlist.GetCurrentMediaItemId()"));
        // For {3, 2, next, 0} the position changes and one load is expected. For {1, 0, next, 0}
        // and for the empty playlist it stays the same, so even a reload of the same item would
        // fail.
        EXPECT_EQ(c.expected == c.current ? 0u : 1u, loads.size()) << "loaded only on a move";
    }
}

TEST_F(ScriptPlaylistModule, RemovingTheCurrentItemMakesTheFirstRemainingOneCurrent) {
    const unsigned int a = addItem("a");
    const unsigned int b = addItem("b");
    const unsigned int c = addItem("c");
    // The middle item is made current: if the item after the removed one took over, c would be
    // current and the check for a would fail.
    GetPlaylistController()->ChangeToMovie(b);
    run("vadidozAvarlist.RemoveMediaItem(" + QString::number(b) + ")");
    EXPECT_EQ(a, current());
    EXPECT_EQ("['a', 'c']", value("[i.name for i in vadidozAvarlist.GetPlaylist()]").toStdString());
    // Removing another item leaves the current one.
    run("vadidozAvarlist.RemoveMediaItem(" + QString::number(c) + ")");
    EXPECT_EQ(a, current());
    // The last one: nothing is loaded any more.
    run("vadidozAvarlist.RemoveMediaItem(" + QString::number(a) + ")");
    EXPECT_EQ(MovieIndex_Invalid, current());
    EXPECT_EQ("([], -1)", value("(vadidozAvarlist.GetPlaylist(), "
                                "vadidozAvarlist.GetCurrentMediaItemId())")
                              .toStdString());
}

TEST_F(ScriptPlaylistModule, GroupsListOnlyTheirItemsStillInThePlaylist) {
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int a = addItem("a");
    const unsigned int b = addItem("b");
    const unsigned int c = addItem("c");
    QString shots("Shots");
    QString empty("Empty");
    ASSERT_TRUE(playlist->AddGroup(shots));
    ASSERT_TRUE(playlist->AddGroup(empty));
    // Added as c, a, b, unlike the playlist's a, b, c, so the expected ['c', 'a'] shows that a
    // group keeps its own order.
    playlist->AddMovieToGroup(shots, c);
    playlist->AddMovieToGroup(shots, a);
    playlist->AddMovieToGroup(shots, b);
    // Only the playlist is told of the removal; the group is never asked to drop b.
    playlist->RemoveMovieFromPlaylist(b);
    EXPECT_EQ("['c', 'a']",
              value("[i.name for i in vadidozAvarlist.GetPlaylistGroup('Shots')]").toStdString());
    EXPECT_EQ("[]", value("vadidozAvarlist.GetPlaylistGroup('Empty')").toStdString());
    // An unknown group gives an empty list, just as an empty group does, and raises no exception.
    EXPECT_EQ("[]", value("vadidozAvarlist.GetPlaylistGroup('No Such Group')").toStdString());
    const std::string groups = value("vadidozAvarlist.GetPlaylistGroups()").toStdString();
    // Looks for part of the printed list: other groups may stand before or after these two, but
    // not between them.
    EXPECT_NE(std::string::npos, groups.find("'Shots', 'Empty'")) << groups;
}

TEST_F(ScriptPlaylistModule, AddedItemsKeepTheirPathOrWaitForTheirDownload) {
    const std::string local = writeFile("local clip.pdf");
    run("vadidozAvarlist.AddItemToPlaylist(r'" + QString::fromStdString(local) + "', 'Local')");
    run("vadidozAvarlist.AddItemToPlaylist('https://127.0.0.1:9/media/remote.mov', 'Remote')");
    // Later calls use `items` again, so it must be taken before the remote item gets its path.
    run("items = vadidozAvarlist.GetPlaylist()");
    // The comparison gives True for the exact local path and otherwise falls through to the path
    // itself, so a wrong path would be printed in the failure. The remote item has none yet and
    // gives ''.
    EXPECT_EQ("[('Local', True), ('Remote', '')]",
              value("[(i.name, i.path == r'" + QString::fromStdString(local) +
                    "' or i.path) for i in items]")
                  .toStdString());
    // The remote item has an account for its address, and a path once its file exists.
    PlaylistController* playlist = GetPlaylistController();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    ASSERT_EQ(2u, order.size());
    Movie* remote = playlist->GetMovie(order[1]);
    ASSERT_NE(nullptr, remote->fileTransferAccount);
    // Setting the path by hand stands in for a finished download.
    remote->filePath = writeFile("remote.mov");
    // Without repr an empty path would print as nothing at all.
    EXPECT_EQ("''", value("repr(items[1].path)").toStdString()) << "a snapshot stays as it was";
    EXPECT_EQ(remote->filePath, value("vadidozAvarlist.GetPlaylist()[1].path").toStdString());

    // The snapshot is read-only.
    EXPECT_TRUE(run("items[0].name = 'other'").startsWith("AttributeError"));
    EXPECT_EQ("Local", value("items[0].name").toStdString());
}

TEST_F(ScriptPlaylistModule, AFolderOrDeviceGivenAsAnItemIsRefusedWithItsReason) {
    const std::string file = writeFile("clip.pdf");
    // The parent of a file just written, so the folder surely exists and is refused for being a
    // folder, not for being missing.
    const std::string folder = file.substr(0, file.rfind('/'));
    for (const auto& [path, reason] :
         {std::pair<std::string, std::string>{folder, "it is a folder"},
          {"/dev/zero", "it is a device"}}) {
        SCOPED_TRACE(path);
        const QString error =
            run("vadidozAvarlist.AddItemToPlaylist(r'" + QString::fromStdString(path) + "', 'x')");
        EXPECT_TRUE(error.startsWith("ValueError")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromStdString(reason))) << error.toStdString();
    }
    // A refusal must come before anything is added, so neither path may leave an item behind.
    EXPECT_TRUE(GetPlaylistController()->GetPlaylistOrder().empty());
}

TEST_F(ScriptPlaylistModule, AScriptsAddsRefreshTheWindowsOnceAfterItsRun) {
    // Each add still leaves its item in the playlist for the script's next line; the main
    // window, which cannot repaint while the script runs, refreshes once, after the run, with
    // every item in.
    std::vector<size_t> refreshedWith;
    // Notes the playlist's size at each refresh, which tells both how many refreshes came and how
    // much each of them could show.
    QObject::connect(window.get(), &MainWindow::updateUINow, window.get(), [&refreshedWith] {
        refreshedWith.push_back(GetPlaylistController()->GetPlaylistOrder().size());
    });
    QString script = "seen = []\n";
    for (const char* name : {"a", "b", "c"}) {
        const std::string path = writeFile(QString(name) + ".pdf", name);
        // The list is read back straight after each add, so `seen` proves that an item is there
        // before the run ends.
        script += "vadidozAvarlist.AddItemToPlaylist(r'" + QString::fromStdString(path) + "', '" +
                  name + "')\nseen.append([i.name for i in vadidozAvarlist.GetPlaylist()])\n";
    }
    script += "print(seen)\n";
    console->onClearConsoleAction();
    // Unlike `run`, which executes at once, this goes through the console's queue. The pane and
    // the refreshes can be checked only after `drain` has emptied it.
    console->RunScript(script);
    drain();
    EXPECT_TRUE(
        console->debugWindow->toPlainText().startsWith("[['a'], ['a', 'b'], ['a', 'b', 'c']]"))
        << console->debugWindow->toPlainText().toStdString();
    // One entry of 3 means a single refresh with all items in; a refresh at each add would have
    // left three entries.
    EXPECT_EQ(std::vector<size_t>{3}, refreshedWith);
    EXPECT_EQ(GetPlaylistController()->GetPlaylistOrder().front(), current());

    // Outside a script's run each add refreshes at once.
    refreshedWith.clear();
    run("vadidozAvarlist.AddItemToPlaylist(r'" + QString::fromStdString(writeFile("d.pdf", "d")) +
        "', 'd')");
    EXPECT_EQ(std::vector<size_t>{4}, refreshedWith);
}

} // namespace
