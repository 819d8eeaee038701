/*
 * Renders the playlist panel, the sidebar table and the combo box to image files for looking at by
 * eye. Three prepared items cover a current, a downloading and a failed entry, and each widget is
 * grabbed and written to the output folder. The pictures are not compared with references: a case
 * fails when a grab is empty, a file cannot be written, a row count is off or the popup does not
 * open. Table rows come from a delayed refresh, so the items have to be added and the wait
 * finished before the grab.
 */
#include "tests/app/playlist/playlistviewtestsupport.h"

#include "app/playlist/playlistcombobox.h"
#include "app/playlist/playlistcomboboxdelegate.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "app/sidepanel/sidebar.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>

namespace {

//! A 256 x 144 thumbnail: a gradient with a number.
QImage makeThumbnail(int number, QColor from, QColor to) {
    // A QImage made this way has undefined pixels; the gradient fill below covers the full
    // rectangle, so none remain.
    QImage image(256, 144, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 256, 144);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font;
    // A size in pixels keeps the number equally large in the image whatever the screen's
    // resolution.
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    return image;
}

class PlaylistViewScreenshotTest : public PlaylistViewTest {
protected:
    //! Three items: the current one, one downloading, one with a failed upload.
    void addThreeItems() {
        Movie* first = movie(add("/nowhere/shot_010_comp_v003.mov", "shot_010_comp_v003"));
        first->thumbnail = makeThumbnail(1, QColor(40, 90, 160), QColor(200, 120, 40));
        first->SetHash("h1");
        Movie* second = movie(add("/nowhere/shot_020_comp_v001.mov", "shot_020_comp_v001"));
        second->thumbnail = makeThumbnail(2, QColor(30, 140, 80), QColor(20, 30, 60));
        second->downloading = true;
        // State 3 goes with the download flag and 40 percent progress, so the row has a transfer
        // in flight to draw.
        second->transferState = 3;
        second->transferProgress = 40;
        // Both the path and the display name are too long for the row, so the picture shows how
        // overflow is handled.
        Movie* third = movie(add("/nowhere/a_long_name_that_does_not_fit_in_the_row.mov",
                                 "a_long_name_that_does_not_fit_in_the_row_of_the_table"));
        third->SetHash("h3");
        third->viewed = true;
        third->transferStatusText = "Upload failed";
        third->transferStatusIsError = true;
        // Makes the current item explicit, since the drawing depends on it.
        GetPlaylistController()->ChangeToMovie(first->id);
    }

    static void save(QWidget& widget, const QString& name) {
        // Saving an image does not create missing folders, so the folder is made first; mkpath
        // also succeeds when it already exists.
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        // grab() renders a widget together with its children even when it is not shown, which the
        // sidebar table relies on.
        const QImage shot = widget.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/" + name));
    }
};

TEST_F(PlaylistViewScreenshotTest, ThePlaylistTablesRenderThreeItems) {
    Sidebar sidePanel;
    // The table belongs to the side panel, so the panel has to stay alive as long as this
    // reference is used.
    PlaylistTable& sidebar = *sidePanel.GetPlaylistTable();
    sidebar.resize(420, 300);
    PlayListDialog panel;
    panel.resize(870, 400);
    // Shown, as the panel makes its rows' widgets only then.
    panel.show();
    // The items are added while both views exist, so the rows must arrive through the refresh and
    // not through construction.
    addThreeItems();

    // The adds asked for a rate-limited refresh of the views.
    wait(300);
    // Called after the wait, so the tables are brought up to date from all three items before they
    // are counted and grabbed.
    panel.updateSidebarPlaylistTable();

    EXPECT_EQ(panel.getPlayListTable()->rowCount(), 3);
    EXPECT_EQ(sidebar.rowCount(), 3);
    save(panel, "playlist_panel.png");
    save(sidebar, "playlist_sidebar.png");
}

TEST_F(PlaylistViewScreenshotTest, TheComboBoxDrawsTheCurrentItemAndItsPopup) {
    addThreeItems();
    PlaylistComboBox box;
    box.setAllowDropdownResize(true);
    box.setAllowCurrentMovieIcon(true);
    box.resize(320, 56);
    // Entries follow playlist order, so index 0 is the first item added. The text is left empty
    // because the id in the user data is what identifies the item.
    for (const unsigned int id : GetPlaylistController()->GetPlaylistOrder()) {
        box.addItem(QString(), id);
    }
    // Two entries carry -1 in place of an item id, so the popup also has rows that stand for no
    // movie.
    box.addItem(QString(), -1);
    box.addItem(QString(), -1);
    // The box is the delegate's parent, so the delegate is destroyed with it.
    box.setItemDelegate(new PlaylistComboBoxDelegate(&box));
    // The application's dark style sheet, as far as the popup needs it.
    box.view()->setStyleSheet("QListView { background-color: rgb(45,45,45); }");
    box.setCurrentIndex(0);
    box.show();
    save(box, "playlist_combobox.png");

    box.showPopup();
    // The next grab is of the popup's view, so the case stops here if it did not open.
    ASSERT_TRUE(box.view()->isVisible());
    save(*box.view(), "playlist_combobox_popup.png");
    box.hidePopup();

    PlaylistComboBox empty;
    // Emptying the playlist before the box is shown makes the picture that of a box with nothing
    // to list.
    GetPlaylistController()->ClearPlaylist();
    empty.setAddLocalFile(true);
    empty.resize(320, 56);
    empty.show();
    save(empty, "playlist_combobox_empty.png");
}

} // namespace
