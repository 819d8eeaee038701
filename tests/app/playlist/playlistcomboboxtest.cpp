/*
 * Tests the playlist's combo box with its delegate: the width of the popup, when it may open, what
 * the wheel does, the texts of the rows and how few rows an update touches. The box holds one row
 * for each playlist item, with the movie id as its data, and two action rows at the end. The row
 * texts in the box stay empty, since the delegate looks up what to show from the row number.
 */
#include "tests/app/playlist/playlistviewtestsupport.h"

#include "app/dialogs/translationstrings.h"
#include "app/playlist/playlistcombobox.h"
#include "app/playlist/playlistcomboboxdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStandardItemModel>
#include <QWheelEvent>

#include <vector>

namespace {

class PlaylistComboBoxTest : public PlaylistViewTest {
protected:
    //! Fills the box as the main window does: one row per item, then the two action rows.
    static void fill(PlaylistComboBox& box) {
        box.clear();
        for (const unsigned int id : GetPlaylistController()->GetPlaylistOrder()) {
            box.addItem(QString(), id);
        }
        // Both action rows carry -1 where an item row carries its movie id.
        box.addItem(QString(), -1);
        box.addItem(QString(), -1);
        // The box is the delegate's parent, so the delegate does not outlive it.
        box.setItemDelegate(new PlaylistComboBoxDelegate(&box));
    }
};

TEST_F(PlaylistComboBoxTest, ThePopupIsFiveHundredWideWithItemsAndRevertsWhenEmpty) {
    PlaylistComboBox box;
    box.setAllowDropdownResize(true);
    // The limits are read before the first popup sets both to 500; the empty playlist must bring
    // these values back.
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
    // With the playlist cleared only the two action rows are left, and the box must count as empty
    // despite them.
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
    // Control is given up after the box is filled and visible, so nothing else keeps the popup
    // closed.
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
    // A delta of -120 is one notch down, which would move a plain combo box from row 0 to row 1.
    QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);

    QApplication::sendEvent(&box, &wheel);

    // An accepted event is not passed on to the parent, so a wheel turn over the box scrolls
    // nothing behind it.
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST_F(PlaylistComboBoxTest, RowsShowTheirItemAndTheActionTexts) {
    // The argument selects an action text and is no playlist position: 0 and -1 have one, 1 has
    // none.
    EXPECT_EQ(TranslationStrings::GetComboOrvaneString(0).toStdString(), "SHOW PLAYLIST");
    EXPECT_EQ(TranslationStrings::GetComboOrvaneString(-1).toStdString(), "ADD FROM MIRELO");
    EXPECT_TRUE(TranslationStrings::GetComboOrvaneString(1).isEmpty());

    Movie* item = movie(add("/nowhere/a.mov", "alpha"));
    item->filePath = "/media/a.mov";
    item->downloading = true;
    item->transferProgress = 99;
    EXPECT_EQ(PlaylistComboBoxDelegate::entryAt(0).detail.toStdString(), "Downloading: 99%");
    // The downloading flag is still set, so it is the progress of 100 that switches the detail
    // from the percentage to the path.
    item->transferProgress = 100;
    EXPECT_EQ(PlaylistComboBoxDelegate::entryAt(0).detail.toStdString(), "/media/a.mov");
    EXPECT_EQ(PlaylistComboBoxDelegate::entryAt(0).name.toStdString(), "alpha");
    EXPECT_FALSE(PlaylistComboBoxDelegate::entryAt(0).hasThumbnail);
}

TEST_F(PlaylistComboBoxTest, NewItemsChangeOnlyTheirRowsAndTheRowsEndAsAFreshFill) {
    // Each step gives the box a new list; its rows must end as a box filled afresh would hold
    // them, and only the rows between the first and last ones that differ may change.
    struct Step {
        const char* what;
        std::vector<unsigned int> ids;
        int inserted;
        int removed;
        int changed;
    };
    // The first fill inserts 5 rows, three items and the two action rows. These two then stay, so
    // emptying removes only 5 of 7 rows. The swap turns 9, 1, 3, 4, 5 into 9, 4, 3, 1, 5 and
    // reports two rows, as the 3 between them is untouched.
    const std::vector<Step> steps = {
        {"a first fill", {1, 2, 3}, 5, 0, 0},
        {"two added at the end", {1, 2, 3, 4, 5}, 2, 0, 0},
        {"one removed in the middle", {1, 3, 4, 5}, 0, 1, 0},
        {"one added at the front", {9, 1, 3, 4, 5}, 1, 0, 0},
        {"the same again", {9, 1, 3, 4, 5}, 0, 0, 0},
        {"two swapped", {9, 4, 3, 1, 5}, 0, 0, 2},
        {"emptied", {}, 0, 5, 0},
        {"filled again", {7, 8}, 2, 0, 0},
    };
    PlaylistComboBox box;
    auto* rows = qobject_cast<QStandardItemModel*>(box.model());
    ASSERT_NE(rows, nullptr);
    int inserted = 0;
    int removed = 0;
    int changed = 0;
    // The model reports ranges with both ends included, so a range counts last - first + 1 rows.
    // Adding up the ranges makes the result independent of how many signals carry them.
    QObject::connect(
        rows, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
    QObject::connect(rows, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         changed += to.row() - from.row() + 1;
                     });
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        inserted = removed = changed = 0;
        box.setItems(step.ids);
        EXPECT_EQ(inserted, step.inserted);
        EXPECT_EQ(removed, step.removed);
        EXPECT_EQ(changed, step.changed);

        // Built row by row without setItems, as the reference for the data and texts the updated
        // box must end with.
        PlaylistComboBox fresh;
        for (const unsigned int id : step.ids) {
            fresh.addItem(QIcon(), QString(), QVariant(static_cast<qint64>(id)));
        }
        fresh.addItem(QIcon(), QString(), QVariant(-1));
        fresh.addItem(QIcon(), QString(), QVariant(-1));
        ASSERT_EQ(box.count(), fresh.count());
        for (int row = 0; row < box.count(); ++row) {
            EXPECT_EQ(box.itemData(row), fresh.itemData(row)) << "row " << row;
            EXPECT_EQ(box.itemText(row), fresh.itemText(row)) << "row " << row;
            // QIcon has no equality operator, so the icons are checked for being null, as they are
            // in the fresh box.
            EXPECT_TRUE(box.itemIcon(row).isNull()) << "row " << row;
        }
    }
}

} // namespace
