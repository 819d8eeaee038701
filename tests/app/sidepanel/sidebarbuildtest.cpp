// A hidden side panel builds its contents only when shown or used; built late, it shows what a
// panel built at once shows after the same events.
#include "tests/app/sidepanel/sidebartestsupport.h"

#include "app/annotations/displaystoreentry.h"
#include "app/playlist/playlistitem.h"
#include "app/playlist/playlistneighbours.h"

#include <QAbstractItemView>
#include <QHeaderView>

namespace {

//! What a person sees of the panel once shown: its view, its tabs, the playlist tab's rows
//! and table set-up, the comments tab's cells and entry box.
struct Seen {
    int view = -1;
    QString tabs;
    QStringList playlist;
    QString tableSetUp;
    QStringList comments;
    QString entry;

    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "view " << seen.view << " tabs " << seen.tabs.toStdString() << " playlist ["
               << seen.playlist.join(",").toStdString() << "] table "
               << seen.tableSetUp.toStdString() << " comments ["
               << seen.comments.join(",").toStdString() << "] entry " << seen.entry.toStdString();
}

class SidebarBuild : public CommentTest {
protected:
    void TearDown() override {
        playlistPanel.reset();
        panel.reset();
        ResetPlaylistHooksForTests();
        CommentTest::TearDown();
    }

    //! A hidden panel, built at once or not, then the playlist panel, items added, one made
    //! current with a comment of the service on it, and the refreshes the program runs for them
    //! and for its start; then the panel is shown.
    Seen afterEvents(bool buildAtOnce) {
        ResetPlaylistHooksForTests();
        viewer();
        panel = std::make_unique<Sidebar>();
        panel->resize(700, 800);
        if (buildAtOnce) {
            panel->build();
        }
        playlistPanel = std::make_unique<PlayListDialog>();
        // A local file, which the playlist tab lists, and an asset of the service, current,
        // with a comment.
        item("/media/local.mov");
        Movie* movie = item("/media/shot.mov");
        movie->mireloAssetId = "asset-1";
        makeCurrent(movie)->frame = 10;
        auto* note = new DisplayStoreEntryNote;
        note->id = "note-1";
        note->movieId = movie->id;
        note->frameNumber = 10;
        note->text = "Warmer here";
        note->mireloSegmentId = "segment-1";
        note->creationTime = QDateTime::currentDateTime();
        store()->AddNote(note);

        playlistneighbours::refreshSidebar();
        emit playlistPanel->updateUINow();
        panel->UpdateFrameNotesCells();
        panel->ResetFrameNoteUI();
        panel->ClearFrameNotesTable();
        EXPECT_FALSE(panel->IsEditInProgress());
        // The window's note and browser places at start, signed out.
        panel->SetSidebarNotesVisible(true);
        panel->SetMireloBrowserVisible(false);
        EXPECT_EQ(panel->GetSidebarView(), 4);
        EXPECT_EQ(panel->isBuilt(), buildAtOnce);

        Seen seen;
        panel->show();
        EXPECT_TRUE(panel->isBuilt());
        panel->UpdateUserInterface();
        QApplication::processEvents();
        seen.view = panel->GetSidebarView();
        for (int i = 0; i < panel->ui->tabWidgets->count(); ++i) {
            if (panel->ui->tabWidgets->isTabVisible(i)) {
                seen.tabs += QString::number(i);
            }
        }
        panel->SetSidebarView(1);
        playlistPanel->updateSidebarPlaylistTable();
        PlaylistTable* table = panel->GetPlaylistTable();
        for (int row = 0; row < table->rowCount(); ++row) {
            auto* cell = qobject_cast<PlayListItem*>(table->cellWidget(row, 1));
            seen.playlist << (cell ? QString::number(cell->movieId) : "none");
        }
        seen.tableSetUp = QString("%1 %2 %3 %4 %5")
                              .arg(table->dragEnabled())
                              .arg(table->selectionMode())
                              .arg(table->verticalHeader()->isHidden())
                              .arg(table->horizontalHeader()->isHidden())
                              .arg(table->verticalScrollMode());
        panel->notesRefreshClock.invalidate();
        panel->SetSidebarView(2);
        for (FrameNotesCell* cell : panel->findChildren<FrameNotesCell*>()) {
            seen.comments << cell->noteId;
        }
        seen.entry = QString("'%1' %2")
                         .arg(panel->ui->textEdit_addFrameComment->toPlainText())
                         .arg(panel->ui->checkBox_Internal->isChecked());
        return seen;
    }

    std::unique_ptr<Sidebar> panel;
    std::unique_ptr<PlayListDialog> playlistPanel;
};

} // namespace

TEST_F(SidebarBuild, AHiddenPanelBuiltWhenShownShowsWhatAPanelBuiltAtOnceShows) {
    const Seen atOnce = afterEvents(true);
    // Each panel meets the same events on fresh singletons.
    TearDown();
    SetUp();
    const Seen late = afterEvents(false);
    EXPECT_EQ(late, atOnce);
    EXPECT_EQ(late.playlist.size(), 1);
    EXPECT_EQ(late.comments, QStringList{"note-1"});
}

TEST_F(SidebarBuild, EveryUseOfTheFormBuildsAHiddenPanel) {
    // Reaching a widget of the form; showing it with its parent.
    panel = std::make_unique<Sidebar>();
    EXPECT_FALSE(panel->isBuilt());
    EXPECT_NE(panel->ui->tableWidgetPlaylist, nullptr);
    EXPECT_TRUE(panel->isBuilt());

    QWidget parent;
    panel = std::make_unique<Sidebar>(&parent);
    EXPECT_FALSE(panel->isBuilt());
    parent.show();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isBuilt());
    EXPECT_TRUE(panel->ui->tabWidgets->isVisible());
    panel.reset();

    // The comments' steps that need the entry box; the shares, which ask the service.
    panel = std::make_unique<Sidebar>();
    QString none;
    panel->SetupFrameNoteForEdit(none, 1);
    EXPECT_TRUE(panel->isBuilt());
    panel = std::make_unique<Sidebar>();
    panel->SetSidebarView(3);
    EXPECT_TRUE(panel->isBuilt());
    EXPECT_EQ(panel->GetSidebarView(), 3);
}

// The support header's meta-object code, compiled once for the program in this file's unit
// with the Qt headers it has read already, instead of in a unit of its own that reads them
// again.
#include "moc_sidebartestsupport.cpp"
