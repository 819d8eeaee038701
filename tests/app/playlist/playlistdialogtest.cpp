/*
 * Checks the playlist panel through its real widgets: when it refreshes, what its rows, group
 * counts and thumbnails show, and what double clicks and the upload menu do. Tests add items,
 * change records or the order in the controller, and then either wait for the panel's timed
 * refresh or call its update methods directly. Afterwards they read the tables; in the playlist
 * table, column 0 holds the picture, 1 the item widget and 2 the status widget. Its rows know
 * their items before they have widgets, which appear once the panel is shown.
 */
#include "tests/app/playlist/playlistviewtestsupport.h"

#include "app/dialogs/translationstrings.h"
#include "app/playlist/groupitem.h"
#include "app/playlist/playlistitem.h"
#include "app/playlist/grouptable.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "app/playlist/sidebarplaylistitem.h"
#include "app/sidepanel/sidebar.h"
#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferaccountkinds.h"
#include "app/transfer/uploadcontroller.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using Ids = std::vector<unsigned int>;

class PlayListDialogTest : public PlaylistViewTest {
protected:
    Ids addThree() {
        // The braces evaluate from left to right, so the items are added, and their ids returned,
        // in the order a, b, c.
        return {static_cast<unsigned int>(add("/nowhere/a.mov", "alpha")),
                static_cast<unsigned int>(add("/nowhere/b.mov", "bravo")),
                static_cast<unsigned int>(add("/nowhere/c.mov", "charlie"))};
    }
};

TEST_F(PlayListDialogTest, TenRateLimitedCallsGiveOneRefreshAfterAHundredMilliseconds) {
    add("/nowhere/a.mov", "alpha");
    PlayListDialog panel;
    // Lets any refresh left over from opening the panel run out before the counting starts.
    wait(150);
    std::vector<qint64> refreshes;
    QElapsedTimer clock;
    onTableRefresh(panel, [&] { refreshes.push_back(clock.elapsed()); });
    clock.start();
    for (int i = 0; i < 10; ++i) {
        panel.updateUIRateLimited();
        QCoreApplication::processEvents();
    }
    // All ten calls must fall well inside the 100 milliseconds; on a machine too slow for that,
    // the checks below would mean nothing.
    ASSERT_LT(clock.elapsed(), 50);
    // With a refresh already scheduled, even the immediate signal adds none and leaves the waiting
    // one in place.
    emit panel.updateUINow();
    EXPECT_TRUE(refreshes.empty());

    // Waits for the refresh (a loaded machine may fire the timer late), then a while longer
    // for a second one that must not come.
    for (int waited = 0; refreshes.empty() && waited < 2000; waited += 10) {
        wait(10);
    }
    // Longer than the 100 millisecond delay, so a second timer started by the burst would have
    // fired by now.
    wait(150);

    ASSERT_EQ(refreshes.size(), 1U);
    EXPECT_GE(refreshes[0], 100);
    // The mark is cleared: the next request schedules a refresh again.
    emit panel.updateUINow();
    // Nothing was pending this time, so the refresh ran inside the emit, with no waiting.
    EXPECT_EQ(refreshes.size(), 2U);
}

TEST_F(PlayListDialogTest, ThePlaylistRefreshesThePanelWhileItLives) {
    {
        // The inner block ends the panel's life before the last add, which then has to find no
        // instance.
        PlayListDialog panel;
        EXPECT_EQ(PlayListDialog::Instance(), &panel);
        EXPECT_TRUE(GetPlaylistController()->IsGroupValid(TranslationStrings::GetAllFilesString()));
        int refreshes = 0;
        onTableRefresh(panel, [&refreshes] { ++refreshes; });
        add("/nowhere/a.mov", "alpha");
        for (int waited = 0; 0 == refreshes && waited < 2000; waited += 10) {
            wait(10);
        }
        EXPECT_EQ(1, refreshes) << "an add refreshes the panel once";
        EXPECT_EQ(1, panel.getPlayListTable()->rowCount());
    }
    EXPECT_EQ(PlayListDialog::Instance(), nullptr);
    add("/nowhere/b.mov", "bravo"); // no panel: nothing to refresh
}

TEST_F(PlayListDialogTest, SearchTermsFollowTheFilterType) {
    struct Case {
        int filterType;
        QString text;
        QList<QString> terms;
    };
    const std::vector<Case> cases = {
        {0, "  red   blue ", {"red", "blue"}},
        {0, "   ", {}},
        {1, "red blue", {"red blue"}},
        {1, "", {""}},
    };
    for (const Case& c : cases) {
        // SearchTerms is static and reads the type from the application state, so it has to be set
        // before each call. Type 0 splits at spaces and drops the empty parts; type 1 keeps the
        // text whole, so empty text yields one empty term and not an empty list.
        GetApplicationState()->playlistFilterType = c.filterType;
        EXPECT_EQ(PlayListDialog::SearchTerms(c.text), c.terms) << c.text.toStdString();
    }
}

TEST_F(PlayListDialogTest, TheDefaultThumbnailIsDrawnOncePerCellSize) {
    QImage image;
    PlayListDialog::checkDefaultImage(image, 30, 20);
    ASSERT_EQ(image.size(), QSize(30, 20));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    // The graphic's square starts at (-5, -10): its play mark (20, 20) lands on (15, 10).
    EXPECT_GT(qAlpha(image.pixel(15, 10)), 0);
    // Inside the graphic's frame, away from its lines: left transparent.
    EXPECT_EQ(qAlpha(image.pixel(5, 15)), 0);
    // QImage gives changed contents a new cache key, so an equal key shows that the second call
    // drew nothing.
    const qint64 key = image.cacheKey();
    PlayListDialog::checkDefaultImage(image, 30, 20);
    EXPECT_EQ(image.cacheKey(), key);
    PlayListDialog::checkDefaultImage(image, 0, 20);
    EXPECT_TRUE(image.isNull());
}

TEST_F(PlayListDialogTest, GroupRowsCountTheirItems) {
    EXPECT_EQ(GroupItem::CountText(0), QString());
    EXPECT_EQ(GroupItem::CountText(1), "1 Item");
    EXPECT_EQ(GroupItem::CountText(2), "2 Items");
    EXPECT_EQ(GroupItem::CountText(999), "999 Items");
    EXPECT_EQ(GroupItem::CountText(1000), "999+ Items");

    PlayListDialog panel;
    const Ids ids = addThree();
    QString group = "Selects";
    GetPlaylistController()->AddGroup(group);
    GetPlaylistController()->AddMovieToGroup(group, ids[1]);
    panel.updateGroupTable();

    QTableWidget* table = panel.getGroupTable();
    ASSERT_EQ(table->rowCount(), 2);
    auto countOf = [table](int row) {
        // The label is found by its object name, so renaming it in the row widget makes this
        // lookup return null.
        return table->cellWidget(row, 0)->findChild<QLabel*>("label_items")->text();
    };
    // Row 0 is the all-files group and counts the whole playlist, including the item that is also
    // in "Selects".
    EXPECT_EQ(countOf(0), "3 Items");
    EXPECT_EQ(countOf(1), "1 Item");
}

TEST_F(PlayListDialogTest, TheSelectionFollowsItsItemsAcrossARebuild) {
    PlayListDialog panel;
    const Ids ids = addThree();
    panel.updatePlaylistTable();
    PlaylistTable* table = panel.getPlayListTable();
    ASSERT_EQ(table->rowCount(), 3);
    table->selectRow(0);
    ASSERT_EQ(table->SelectedMovies(), Ids{ids[0]});

    Ids order = {ids[1], ids[2], ids[0]};
    GetPlaylistController()->SetPlaylist(order);
    panel.updatePlaylistTable();

    // The selection belongs to the item, not to the row: alpha moved from row 0 to row 2, and
    // exactly that row is selected afterwards.
    EXPECT_EQ(table->SelectedMovies(), Ids{ids[0]});
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows()[0].row(), 2);
}

TEST_F(PlayListDialogTest, ARefreshKeepsItsRowsAddsTheNewOnesAndUpdatesTheChangedOne) {
    PlayListDialog panel;
    panel.show();
    Ids ids = addThree();
    panel.updatePlaylistTable();
    PlaylistTable* table = panel.getPlayListTable();
    std::vector<QWidget*> rows;
    std::vector<QWidget*> statuses;
    for (int row = 0; row < 3; ++row) {
        // The addresses are kept to compare later; an equal pointer means the row's widget was
        // reused, not built anew.
        rows.push_back(table->cellWidget(row, 1));
        statuses.push_back(table->cellWidget(row, 2));
    }
    // Changes only the record, so the kept row has to read the name again on the next refresh.
    movie(static_cast<int>(ids[1]))->name = "bravo, renamed";
    ids.push_back(static_cast<unsigned int>(add("/nowhere/d.mov", "delta")));
    panel.updatePlaylistTable();

    ASSERT_EQ(table->rowCount(), 4);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table->cellWidget(row, 1), rows[static_cast<size_t>(row)]) << "row " << row;
        EXPECT_EQ(table->cellWidget(row, 2), statuses[static_cast<size_t>(row)]) << "row " << row;
    }
    auto nameOf = [table](int row) {
        return table->cellWidget(row, 1)->findChild<QLabel*>("movieName")->text();
    };
    EXPECT_EQ(nameOf(1), "bravo, renamed");
    ASSERT_NE(qobject_cast<PlayListItem*>(table->cellWidget(3, 1)), nullptr);
    EXPECT_EQ(qobject_cast<PlayListItem*>(table->cellWidget(3, 1))->movieId, ids[3]);
    EXPECT_EQ(nameOf(3), "delta");
    EXPECT_NE(table->cellWidget(3, 2), nullptr);

    // A new order points the kept rows at other items.
    Ids order = {ids[3], ids[2], ids[1], ids[0]};
    GetPlaylistController()->SetPlaylist(order);
    panel.updatePlaylistTable();
    for (int row = 0; row < 4; ++row) {
        unsigned int id = 0;
        ASSERT_TRUE(table->RowMovie(row, id));
        EXPECT_EQ(id, order[static_cast<size_t>(row)]);
    }
    EXPECT_EQ(nameOf(0), "delta");
    // Widgets belong to rows, not to items: row 0 showed alpha and now shows delta in the same
    // widget.
    EXPECT_EQ(table->cellWidget(0, 1), rows[0]);
}

TEST_F(PlayListDialogTest, ALongPlaylistsRowsNameTheirItemsBeforeTheirWidgetsAreMade) {
    PlayListDialog panel;
    Ids ids;
    for (int i = 0; i < 300; ++i) {
        ids.push_back(static_cast<unsigned int>(add("/nowhere/" + std::to_string(i) + ".mov")));
    }
    bool complete = false;
    onTableRefresh(panel, [&complete] { complete = true; });
    panel.updatePlaylistTable();
    PlaylistTable* table = panel.getPlayListTable();

    // Whatever part of the row widgets is made yet (none while the panel is hidden), every row
    // tells its item at once (a drag reorders by them, the selection reads them) and the
    // selection names the item.
    ASSERT_EQ(table->rowCount(), 300);
    for (int row = 0; row < 300; ++row) {
        unsigned int id = 0;
        ASSERT_TRUE(table->RowMovie(row, id)) << "row " << row;
        EXPECT_EQ(id, ids[static_cast<size_t>(row)]);
        EXPECT_EQ(table->cellWidget(row, 1), nullptr) << "row " << row;
    }
    table->selectRow(299);
    EXPECT_EQ(table->SelectedMovies(), Ids{ids[299]});

    // The hidden refresh may have set the flag already; it is cleared so that only the refresh
    // with widgets counts.
    complete = false;
    panel.show();
    for (int waited = 0; !complete && waited < 30000; waited += 10) {
        wait(10);
    }
    ASSERT_TRUE(complete) << "the row widgets were not all made";
    for (int row = 0; row < 300; ++row) {
        const auto* cell = qobject_cast<PlayListItem*>(table->cellWidget(row, 1));
        ASSERT_NE(cell, nullptr) << "row " << row;
        EXPECT_EQ(cell->movieId, ids[static_cast<size_t>(row)]);
        EXPECT_NE(table->cellWidget(row, 2), nullptr) << "row " << row;
    }
    EXPECT_EQ(table->SelectedMovies(), Ids{ids[299]});
}

TEST_F(PlayListDialogTest, RowsKeptAcrossRefreshesEndAsAFreshPanelsAfterAddsRemovalsAndRenames) {
    PlayListDialog panel;
    bool complete = false;
    onTableRefresh(panel, [&complete] { complete = true; });
    const auto refresh = [&complete](PlayListDialog& which) {
        // Cleared before the update, since a refresh that finishes within the call would otherwise
        // have its signal wiped out. The result is false if none came in 30 seconds.
        complete = false;
        which.updatePlaylistTable();
        for (int waited = 0; !complete && waited < 30000; waited += 10) {
            wait(10);
        }
        return complete;
    };
    Ids ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(static_cast<unsigned int>(
            add("/nowhere/" + std::to_string(i) + ".mov", "shot " + std::to_string(i))));
    }
    ASSERT_TRUE(refresh(panel));
    PlaylistTable* table = panel.getPlayListTable();
    table->selectRow(3);
    ASSERT_EQ(table->SelectedMovies(), Ids{ids[3]});

    // While the panel is hidden its rows have no widgets: a kept row's new thumbnail, a
    // rename, adds and a removal in between refreshes.
    QImage red(160, 90, QImage::Format_ARGB32);
    red.fill(Qt::red);
    movie(static_cast<int>(ids[1]))->thumbnail = red;
    ASSERT_TRUE(refresh(panel));
    for (int i = 6; i < 9; ++i) {
        ids.push_back(static_cast<unsigned int>(
            add("/nowhere/" + std::to_string(i) + ".mov", "shot " + std::to_string(i))));
    }
    GetPlaylistController()->RemoveMovie(ids[2], false);
    // Keeps ids in step with the rows: with "shot 2" gone, index 2 is "shot 3", index 3 is "shot
    // 4" and index 4 is "shot 5".
    ids.erase(ids.begin() + 2);
    movie(static_cast<int>(ids[3]))->name = "shot 4, renamed";
    ASSERT_TRUE(refresh(panel));
    // Only now do the rows get widgets, which must show all that changed while the panel was
    // hidden.
    panel.show();
    ASSERT_TRUE(refresh(panel));
    // Shown, with every row's widgets: another rename and an add.
    movie(static_cast<int>(ids[4]))->name = "shot 5, renamed";
    ids.push_back(static_cast<unsigned int>(add("/nowhere/9.mov", "shot 9")));
    ASSERT_TRUE(refresh(panel));

    // A panel built from nothing serves as the yardstick: each row of the reused table must show
    // the same name and picture.
    PlayListDialog fresh;
    onTableRefresh(fresh, [&complete] { complete = true; });
    fresh.show();
    ASSERT_TRUE(refresh(fresh));
    PlaylistTable* whole = fresh.getPlayListTable();
    ASSERT_EQ(table->rowCount(), static_cast<int>(ids.size()));
    ASSERT_EQ(whole->rowCount(), table->rowCount());
    const auto nameOf = [](PlaylistTable* in, int row) {
        return in->cellWidget(row, 1)->findChild<QLabel*>("movieName")->text();
    };
    const auto pictureOf = [](PlaylistTable* in, int row) {
        // QPixmap has no comparison by content, so the pictures are turned into QImage before they
        // are compared.
        return in->item(row, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    for (int row = 0; row < table->rowCount(); ++row) {
        SCOPED_TRACE(row);
        unsigned int id = 0;
        ASSERT_TRUE(table->RowMovie(row, id));
        EXPECT_EQ(id, ids[static_cast<size_t>(row)]);
        ASSERT_NE(qobject_cast<PlayListItem*>(table->cellWidget(row, 1)), nullptr);
        EXPECT_EQ(qobject_cast<PlayListItem*>(table->cellWidget(row, 1))->movieId, id);
        EXPECT_NE(table->cellWidget(row, 2), nullptr);
        EXPECT_EQ(nameOf(table, row), nameOf(whole, row));
        EXPECT_EQ(pictureOf(table, row), pictureOf(whole, row));
    }
    EXPECT_EQ(nameOf(table, 3), "shot 4, renamed");
    EXPECT_EQ(nameOf(table, 4), "shot 5, renamed");
    // Equality with the fresh panel would not notice a picture missing in both; the red pixel
    // shows that the new thumbnail arrived.
    EXPECT_EQ(pictureOf(table, 1).pixelColor(40, 40), QColor(Qt::red));
    EXPECT_EQ(table->SelectedMovies(), Ids{ids[2]}) << "the selected item, now a row higher";
}

TEST_F(PlayListDialogTest, TheSidePanelTableLeavesAssetServiceItemsOut) {
    // Declared before the panel, so the side table is there when the panel fills it and outlives
    // the panel.
    Sidebar sidePanel;
    PlaylistTable& sidebar = *sidePanel.GetPlaylistTable();
    PlayListDialog panel;
    const Ids ids = addThree();
    movie(static_cast<int>(ids[1]))->mireloAssetId = "asset-1";

    panel.updateSidebarPlaylistTable();
    panel.updatePlaylistTable();

    // Bravo has an asset id and is left out here, so charlie moves up to row 1; the panel's own
    // table still shows all three.
    EXPECT_EQ(panel.sidebarPlaylistIds, (Ids{ids[0], ids[2]}));
    ASSERT_EQ(sidebar.rowCount(), 2);
    EXPECT_NE(dynamic_cast<SidebarPlayListItem*>(sidebar.cellWidget(1, 1)), nullptr);
    EXPECT_EQ(panel.getPlayListTable()->rowCount(), 3);
    EXPECT_TRUE(sidebar.horizontalHeader()->isHidden());
}

TEST_F(PlayListDialogTest, ADoubleClickOnTheThumbnailMakesTheItemCurrent) {
    PlayListDialog panel;
    const Ids ids = addThree();
    panel.updatePlaylistTable();
    PlaylistTable* table = panel.getPlayListTable();

    const unsigned int before = current();
    emit table->cellDoubleClicked(1, 1);
    emit table->cellDoubleClicked(1, 2);
    EXPECT_EQ(current(), before);

    emit table->cellDoubleClicked(1, 0);
    EXPECT_EQ(current(), ids[1]);

    // A guest without control may not switch items: the click on row 2 is ignored and ids[1] stays
    // current.
    joinAsGuestWithoutControl();
    emit table->cellDoubleClicked(2, 0);
    EXPECT_EQ(current(), ids[1]);
}

TEST_F(PlayListDialogTest, SequenceMembershipNeedsACurrentSequenceItem) {
    PlayListDialog panel;
    const Ids ids = addThree();
    // Three steps: no current item, then one without members, then one with two. The current item
    // does not count as a member of its own sequence.
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    EXPECT_FALSE(panel.isMovieInActiveSequenceFile(ids[1]));
    GetPlaylistController()->ChangeToMovie(ids[0]);
    EXPECT_FALSE(panel.isMovieInActiveSequenceFile(ids[1]));
    movie(static_cast<int>(ids[0]))->sequenceMembers = {ids[1], ids[2]};
    EXPECT_TRUE(panel.isMovieInActiveSequenceFile(ids[1]));
    EXPECT_FALSE(panel.isMovieInActiveSequenceFile(ids[0]));
}

} // namespace

TEST_F(PlayListDialogTest, TheFileTransfersButtonShowsWithAnAccountAndUploadsTheSelection) {
    InstallTransferAccountKinds();
    PlayListDialog panel;
    const Ids ids = addThree();
    GetPlaylistController()->GetMovie(ids[1])->filePath = "/nowhere/b.mov";
    panel.updateUI();
    auto* button = panel.findChild<QPushButton*>("pushButton_FileTransfers");
    ASSERT_NE(button, nullptr);
    // The panel is never shown, so isVisible would be false in any case; isHidden tells whether
    // the button itself was hidden.
    EXPECT_TRUE(button->isHidden()) << "no account to upload to";

    auto account = std::make_shared<FTPFileTransferAccount>();
    account->accountName = "Server";
    account->host = "127.0.0.1";
    account->port = 1; // nothing listens there
    GetApplicationState()->fileTransferAccounts = {account};
    panel.updateUI();
    EXPECT_FALSE(button->isHidden());
    ASSERT_NE(button->menu(), nullptr);
    QMenu* upload = button->menu()->actions()[0]->menu();
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->title(), "Upload To Server");

    panel.updatePlaylistTable();
    ASSERT_EQ(panel.getPlayListTable()->rowCount(), 3);
    panel.getPlayListTable()->selectRow(1);
    ASSERT_EQ(panel.getPlayListTable()->SelectedMovies(), Ids{ids[1]});
    // The menu is never opened here, so the signal is emitted by hand before its entries are read.
    emit button->menu()->aboutToShow();
    ASSERT_EQ(upload->actions().size(), 1);
    EXPECT_EQ(upload->actions()[0]->text(), "Server");
    ASSERT_TRUE(upload->actions()[0]->isEnabled());
    upload->actions()[0]->trigger();
    EXPECT_EQ(GetUploadController()->requested, Ids{ids[1]});
    const Movie* movie = GetPlaylistController()->GetMovie(ids[1]);
    ASSERT_TRUE(movie->fileTransferAccount);
    // The item gets an account object of its own, so it does not share the configured one.
    EXPECT_NE(movie->fileTransferAccount.get(), account.get());
    // The upload fails against the closed port on its own thread: it ends before the playlist.
    GetUploadController()->uploadPool.waitForDone();
    // The application state and the upload controller are shared through global accessors, so the
    // account and the request are taken out again once the test is done.
    GetApplicationState()->fileTransferAccounts.clear();
    GetUploadController()->requested.clear();
}
