#include "tests/app/playlist/playlistviewtestsupport.h"

#include "app/dialogs/translationstrings.h"
#include "app/playlist/playlistcombobox.h"
#include "app/playlist/playlistcomboboxdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QWheelEvent>

namespace {

class PlaylistComboBoxTest : public PlaylistViewTest {
protected:
    //! Fills the box as the main window does: one row per item, then the two action rows.
    static void fill(PlaylistComboBox& box) {
        box.clear();
        for (const unsigned int id : GetPlaylistController()->GetPlaylistOrder()) {
            box.addItem(QString(), id);
        }
        box.addItem(QString(), -1);
        box.addItem(QString(), -1);
        box.setItemDelegate(new PlaylistComboBoxDelegate(&box));
    }
};

TEST_F(PlaylistComboBoxTest, ThePopupIsFiveHundredWideWithItemsAndRevertsWhenEmpty) {
    PlaylistComboBox box;
    box.setAllowDropdownResize(true);
    const int minimum = box.view()->minimumWidth();
    const int maximum = box.view()->maximumWidth();
    add("/nowhere/a.mov", "alpha");
    add("/nowhere/b.mov", "bravo");
    fill(box);
    box.show();

    box.showPopup();
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_EQ(box.view()->minimumWidth(), 500);
    EXPECT_EQ(box.view()->maximumWidth(), 500);
    EXPECT_EQ(box.view()->width(), 500);
    box.hidePopup();

    GetPlaylistController()->ClearPlaylist();
    fill(box);
    box.showPopup();
    EXPECT_EQ(box.view()->minimumWidth(), minimum);
    EXPECT_EQ(box.view()->maximumWidth(), maximum);
    box.hidePopup();
}

TEST_F(PlaylistComboBoxTest, WithoutControlThePopupStaysClosed) {
    PlaylistComboBox box;
    add("/nowhere/a.mov", "alpha");
    fill(box);
    box.show();
    joinAsGuestWithoutControl();

    box.showPopup();

    EXPECT_FALSE(box.view()->isVisible());
}

TEST_F(PlaylistComboBoxTest, TheWheelNeverChangesTheItem) {
    PlaylistComboBox box;
    add("/nowhere/a.mov", "alpha");
    add("/nowhere/b.mov", "bravo");
    fill(box);
    box.setCurrentIndex(0);
    box.show();
    QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);

    QApplication::sendEvent(&box, &wheel);

    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST_F(PlaylistComboBoxTest, RowsShowTheirItemAndTheActionTexts) {
    EXPECT_EQ(TranslationStrings::GetComboOrvaneString(0).toStdString(), "SHOW PLAYLIST");
    EXPECT_EQ(TranslationStrings::GetComboOrvaneString(-1).toStdString(), "ADD FROM MIRELO");
    EXPECT_TRUE(TranslationStrings::GetComboOrvaneString(1).isEmpty());

    Movie* item = movie(add("/nowhere/a.mov", "alpha"));
    item->filePath = "/media/a.mov";
    item->downloading = true;
    item->transferProgress = 99;
    EXPECT_EQ(PlaylistComboBoxDelegate::entryAt(0).detail.toStdString(), "Downloading: 99%");
    item->transferProgress = 100;
    EXPECT_EQ(PlaylistComboBoxDelegate::entryAt(0).detail.toStdString(), "/media/a.mov");
    EXPECT_EQ(PlaylistComboBoxDelegate::entryAt(0).name.toStdString(), "alpha");
    EXPECT_FALSE(PlaylistComboBoxDelegate::entryAt(0).hasThumbnail);
}

} // namespace
