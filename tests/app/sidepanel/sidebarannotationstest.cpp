/*
 * Checks the side panel's annotation table: row order, column widths and deletion. Tests put
 * squares into the display store and call the panel's refresh before they read the cells. For
 * deletion, queued answers take the place of a person at the question box, and an observer on sent
 * text shows what a session passes on.
 */
#include "tests/app/sidepanel/sidebartestsupport.h"

#include "app/session/vexacontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include <string>

class SidebarAnnotations : public SidebarTest {
protected:
    void SetUp() override {
        SidebarTest::SetUp();
        first = item("/media/first.mov");
        second = item("/media/second.mov");
        makeCurrent(first);
        table = panel->ui->tableWidgetAnnotations;
    }
    void TearDown() override {
        // The observer is registered under this fixture and writes to a vector local to one test,
        // so it has to go before later code can send text.
        VexaController::RemoveSentTextObserverForTests(this);
        SidebarTest::TearDown();
    }

    void addSquare(const std::string& id, unsigned int movie, int frame) {
        store()->AddDisplayEntry(square(id, 0.2F, 0.2F, 0.6F, 0.6F, movie, frame), false);
    }

    QStringList column(int index) const {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* cell = table->item(row, index);
            // A missing cell gives an empty text, so the list keeps one entry per row and its
            // indexes match the table's.
            texts << (cell ? cell->text() : QString());
        }
        return texts;
    }

    void selectRows(const std::vector<int>& rows) {
        table->clearSelection();
        for (int row : rows) {
            // Select adds to the selection and Rows widens the index in column 0 to its whole row.
            // The clear above is what makes the result exactly the rows asked for.
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        }
    }

    Movie* first = nullptr;
    Movie* second = nullptr;
    QTableWidget* table = nullptr;
};

TEST_F(SidebarAnnotations, TheTableOpensLargestFrameFirstAndAHeaderClickTurnsOrKeepsTheOrder) {
    addSquare("a", first->id, 3);
    addSquare("b", first->id, 10);
    addSquare("c", second->id, 7);
    panel->UpdateUserInterfaceDisplayStoreInspector();
    EXPECT_EQ(column(2), (QStringList{"10", "7", "3"}));
    EXPECT_EQ(column(1), (QStringList{"first.mov", "second.mov", "first.mov"}));
    EXPECT_EQ(column(3), (QStringList{"Square", "Square", "Square"}));

    // Frame is already the sort column, so this click turns the order round; the click on column 1
    // changes the column and leaves the order ascending. Two rows tie on first.mov, so only the
    // ends are compared there.
    emit table->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(2), (QStringList{"3", "7", "10"}));
    emit table->horizontalHeader()->sectionClicked(1);
    EXPECT_TRUE(panel->annotationTableSortAscending) << "a new column keeps the direction";
    EXPECT_EQ(column(1).first(), "first.mov");
    EXPECT_EQ(column(1).last(), "second.mov");
    emit table->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(column(0), (QStringList{"a", "b", "c"}));

    // Per frame shows the current frame's only; without media the cells empty, rows stay.
    panel->ui->comboBox_annotationTableShowFilter->setCurrentIndex(1);
    EXPECT_EQ(table->rowCount(), 2);
    GetMediaController()->currentMovieId = 0xFFFFFFFFU;
    panel->UpdateUserInterfaceDisplayStoreInspector();
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(column(0), (QStringList{"", ""}));
}

TEST_F(SidebarAnnotations, ColumnWidthsFollowTheDefaultSectionSize) {
    // The header won't make a section narrower than its minimum, so that must lie below the 15
    // expected for column 2.
    table->horizontalHeader()->setMinimumSectionSize(10);
    table->horizontalHeader()->setDefaultSectionSize(30);
    table->resize(400, 300);
    panel->UpdateSidebarAnnotationTableColumnSizes();
    EXPECT_EQ(table->columnWidth(0), 30);
    // The 120 is four default sections of 30, shared by the other columns as 30 + 15 + 30 + 45. At
    // a width of 400 this column gets 400 - 1 - 120 - 4 = 275.
    EXPECT_EQ(table->columnWidth(1), table->width() - 1 - 120 - 4);
    EXPECT_EQ(table->columnWidth(2), 15);
    EXPECT_EQ(table->columnWidth(3), 30);
    EXPECT_GE(table->columnWidth(4), 45) << "the last column stretches to the edge";
}

TEST_F(SidebarAnnotations, DeletingAsksAndInASessionTellsThePeers) {
    addSquare("a", first->id, 3);
    addSquare("b", first->id, 10);
    panel->UpdateUserInterfaceDisplayStoreInspector();
    selectRows({0});
    answers = {false};
    panel->DeleteSelectedAnnotationsAction();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Delete Selected Annotations / Are you sure you want to delete the "
                        "selected annotations. This can not be undone?");
    EXPECT_EQ(store()->Annotations().size(), 2U);

    std::vector<std::string> sent;
    VexaController::AddSentTextObserverForTests(
        this, [&sent](const std::string& text) { sent.push_back(text); });
    GetVexa()->inSession = true;
    answers = {true};
    // The refusal left row 0 selected, so the same selection is deleted now.
    panel->DeleteSelectedAnnotationsAction();
    GetVexa()->inSession = false;
    EXPECT_FALSE(store()->DisplayStoreEntryExists("b")) << "row 0 holds frame 10";
    EXPECT_TRUE(store()->DisplayStoreEntryExists("a"));
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().find("SvrDeleteObject"), std::string::npos);
    EXPECT_NE(sent.back().find("\"b\""), std::string::npos);
}
