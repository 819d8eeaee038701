#include "app/playlist/sequencedialog.h"
#include "tests/app/playlist/playlisttestsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using Ids = std::vector<unsigned int>;

//! The editor on a playlist of movies with known lengths (the members' files are stand-ins:
//! the timeline is written from the records).
class SequenceEditor : public PlaylistTest {
protected:
    unsigned int addMovie(const QString& file, const std::string& name, int frames) {
        const auto id = static_cast<unsigned int>(add(writeFile(file, frames), name));
        Movie* item = GetPlaylistController()->GetMovie(id);
        item->totalNumberFrames = frames;
        item->fps = 24.0F;
        item->type = 1;
        return id;
    }
    template <typename T>
    T* child(const char* name) {
        T* found = editor.findChild<T*>(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    QPushButton* applyButton() { return child<QPushButton>("pushButtonApply"); }
    QString status() { return child<QLabel>("labelSequenceStatus")->text(); }
    QString cell(int row, int column) {
        QTableWidgetItem* item = child<QTableWidget>("tableSequenceMembers")->item(row, column);
        return item ? item->text() : QString();
    }
    int rows() { return child<QTableWidget>("tableSequenceMembers")->rowCount(); }
    Ids memberIds() {
        Ids ids;
        for (const SequenceDialog::Member& member : editor.members()) {
            ids.push_back(member.id);
        }
        return ids;
    }
    //! The newest playlist item.
    static Movie* last() {
        PlaylistController* playlist = GetPlaylistController();
        return playlist->GetMoviePlaylistPosition(static_cast<int>(playlist->GetNumberOfMovies()) -
                                                  1);
    }
    void screenshot(const char* name) {
        editor.show();
        QApplication::processEvents();
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        editor.grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + name);
    }

    SequenceDialog editor;
};

enum { Name = 1, Frames = 2, In = 3, Out = 4, Length = 5, Note = 6 };

TEST_F(SequenceEditor, CreateTakesTheSelectionInOrderWithTheDefaultHandles) {
    ApplicationState* state = GetApplicationState();
    state->defaultInHandle = 2;
    state->defaultOutHandle = 1;
    const unsigned int a = addMovie("a.mov", "Sequence_1", 10);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    const unsigned int c = addMovie("c.mov", "Shot C", 30);

    editor.updateWithForNewMovies({c, a, b});
    ASSERT_EQ(3, rows());
    EXPECT_EQ("Shot C", cell(0, Name));
    EXPECT_EQ("Sequence_1", cell(1, Name));
    EXPECT_EQ("30", cell(0, Frames));
    EXPECT_EQ("2", cell(0, In));
    EXPECT_EQ("1", cell(0, Out));
    EXPECT_EQ("27", cell(0, Length));
    EXPECT_EQ("Create Sequence", applyButton()->text());
    // "Sequence_1" is taken by a movie: the next free number is proposed.
    EXPECT_EQ("Sequence_2", child<QLineEdit>("lineEditSequenceName")->placeholderText());

    editor.setHandles(1, 3, 4);
    EXPECT_EQ("3", cell(1, Length));
    EXPECT_EQ("3 members, 47 frames", status());
    screenshot("sequence-editor-create.png");
    ASSERT_TRUE(applyButton()->isEnabled());
    applyButton()->click();

    ASSERT_EQ(4u, GetPlaylistController()->GetNumberOfMovies());
    Movie* sequence = last();
    EXPECT_EQ("Sequence_2", sequence->name) << "an empty name keeps the proposal";
    EXPECT_EQ((Ids{c, a, b}), sequence->sequenceMembers);
    EXPECT_EQ(3, movie(static_cast<int>(a))->inHandle);
    EXPECT_EQ(4, movie(static_cast<int>(a))->outHandle);
    EXPECT_EQ(2, movie(static_cast<int>(b))->inHandle);
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(SequenceEditor, EditReordersRemovesAndAddsAndKeepsTheItem) {
    const unsigned int a = addMovie("a.mov", "Shot A", 10);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    const unsigned int c = addMovie("c.mov", "Shot C", 30);
    const unsigned int d = addMovie("d.mov", "Shot D", 40);
    std::string name = "Cut";
    GetPlaylistController()->AddSeqeuenceFile({a, b, c}, name, false, nullptr);
    Movie* sequence = last();
    const unsigned int id = sequence->id;
    const std::string source = sequence->sourceFilePath;
    const std::string timeline = sequence->filePath;
    auto* note = new DisplayStoreEntrySquare;
    note->id = "stroke-on-b";
    note->movieId = b;
    note->frameNumber = 3;
    ASSERT_TRUE(GetDisplayStore()->AddDisplayEntry(note, false));

    editor.updateWithExistingMovie(id);
    EXPECT_EQ("Update Sequence", applyButton()->text());
    EXPECT_EQ("Cut", child<QLineEdit>("lineEditSequenceName")->text());
    EXPECT_TRUE(child<QPushButton>("pushButtonExport")->isVisibleTo(&editor));
    ASSERT_EQ((Ids{a, b, c}), memberIds());
    // The last member first, by the up button twice.
    auto* table = child<QTableWidget>("tableSequenceMembers");
    table->selectRow(2);
    child<QPushButton>("pushButtonMoveUp")->click();
    child<QPushButton>("pushButtonMoveUp")->click();
    EXPECT_EQ((Ids{c, a, b}), memberIds());
    EXPECT_FALSE(child<QPushButton>("pushButtonMoveUp")->isEnabled()) << "at the top";
    child<QPushButton>("pushButtonMoveDown")->click();
    EXPECT_EQ((Ids{a, c, b}), memberIds());
    editor.moveMember(1, 0);
    // Remove the first, add the playlist's fourth movie (the only one the list offers besides
    // the removed one; the sequence itself is never offered).
    table->selectRow(0);
    child<QPushButton>("pushButtonRemove")->click();
    EXPECT_EQ((Ids{a, b}), memberIds());
    auto* choices = child<QComboBox>("comboBoxAddMember");
    ASSERT_EQ(2, choices->count());
    EXPECT_EQ("Shot C", choices->itemText(0));
    choices->setCurrentIndex(1);
    child<QPushButton>("pushButtonAdd")->click();
    EXPECT_EQ((Ids{a, b, d}), memberIds());
    child<QLineEdit>("lineEditSequenceName")->setText("Cut v2");
    screenshot("sequence-editor-edit.png");
    applyButton()->click();

    EXPECT_EQ(5u, GetPlaylistController()->GetNumberOfMovies()) << "no new item";
    sequence = movie(static_cast<int>(id));
    EXPECT_EQ("Cut v2", sequence->name);
    EXPECT_EQ((Ids{a, b, d}), sequence->sequenceMembers);
    EXPECT_EQ(source, sequence->sourceFilePath) << "the item keeps its identity";
    EXPECT_NE(timeline, sequence->filePath) << "the timeline is written again";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(sequence->filePath)));
    EXPECT_TRUE(GetDisplayStore()->GetDisplayEntry("stroke-on-b")) << "a member's drawing stays";
    // The editor shows the item as it is now.
    EXPECT_EQ((Ids{a, b, d}), memberIds());
    EXPECT_EQ("Cut v2", child<QLineEdit>("lineEditSequenceName")->text());
}

//! A member's handles against its length: accepted, refused with the reason, or not judged
//! while the length is not known.
TEST_F(SequenceEditor, HandleCases) {
    struct Case {
        int frames, in, out;
        bool accepted;
        const char* reason;
    };
    const Case cases[] = {
        {10, 0, 0, true, ""},
        {10, 4, 5, true, ""}, // in + out = length - 1: one frame left
        {10, 5, 5, false, "leave no frame"},
        {10, 0, 10, false, "leave no frame"},
        {10, 11, 0, false, "longer than the movie"},
        {10, -1, 0, false, "negative"},
        {10, 0, -3, false, "negative"},
        {-1, 5, 5, true, ""}, // length not known yet
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << test.frames << " frames, " << test.in << "/" << test.out);
        const QString problem = SequenceHandleProblem(test.frames, test.in, test.out);
        EXPECT_EQ(test.accepted, problem.isEmpty()) << problem.toStdString();
        EXPECT_TRUE(problem.contains(test.reason)) << problem.toStdString();
    }

    // In the editor: a refused row says why, and the button waits until it is mended.
    const unsigned int a = addMovie("a.mov", "Shot A", 10);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    editor.updateWithForNewMovies({a, b});
    editor.setHandles(0, 5, 5);
    EXPECT_TRUE(cell(0, Note).contains("leave no frame")) << cell(0, Note).toStdString();
    EXPECT_EQ("-", cell(0, Length));
    EXPECT_TRUE(status().startsWith("Shot A: ")) << status().toStdString();
    EXPECT_FALSE(applyButton()->isEnabled());
    screenshot("sequence-editor-refused.png");
    EXPECT_FALSE(editor.apply());
    EXPECT_EQ(2u, GetPlaylistController()->GetNumberOfMovies());
    EXPECT_EQ(0, movie(static_cast<int>(a))->inHandle) << "a refused row writes nothing";
    // Typed into the cell as a person does.
    auto* table = child<QTableWidget>("tableSequenceMembers");
    table->item(0, Out)->setData(Qt::EditRole, 4);
    QApplication::processEvents();
    EXPECT_EQ("1", cell(0, Length));
    EXPECT_TRUE(applyButton()->isEnabled());
}

TEST_F(SequenceEditor, AMemberOfAnotherSequenceKeepsItsHandlesAndSaysSo) {
    ApplicationState* state = GetApplicationState();
    state->defaultInHandle = 1;
    const unsigned int a = addMovie("a.mov", "Shot A", 10);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    movie(static_cast<int>(a))->inHandle = 4;
    std::string name = "First Cut";
    GetPlaylistController()->AddSeqeuenceFile({a}, name, false, nullptr);
    const unsigned int first = last()->id;

    editor.updateWithForNewMovies({a, b});
    EXPECT_EQ("4", cell(0, In)) << "its own handles, not the defaults";
    EXPECT_EQ("1", cell(1, In));
    EXPECT_TRUE(cell(0, Note).contains("Also in First Cut")) << cell(0, Note).toStdString();
    EXPECT_TRUE(cell(1, Note).isEmpty()) << cell(1, Note).toStdString();
    screenshot("sequence-editor-shared-member.png");
    editor.setHandles(0, 2, 0);
    ASSERT_TRUE(editor.apply());
    // The movie's handles changed: the first sequence plays it with them too.
    EXPECT_EQ(2, movie(static_cast<int>(a))->inHandle);
    EXPECT_EQ((Ids{a}), movie(static_cast<int>(first))->sequenceMembers);

    // Editing the first sequence does not count it as "another" sequence of its member.
    editor.updateWithExistingMovie(first);
    EXPECT_TRUE(cell(0, Note).contains("Also in Sequence_1")) << cell(0, Note).toStdString();
    EXPECT_FALSE(cell(0, Note).contains("First Cut"));
}

TEST_F(SequenceEditor, RefreshAndBadInput) {
    const unsigned int a = addMovie("a.mov", "Shot A", 10);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    const unsigned int c = addMovie("c.mov", "Shot C", 30);
    const auto gone = static_cast<unsigned int>(add("/nowhere/missing.mov", "No File"));
    movie(static_cast<int>(gone))->type = 1;
    movie(static_cast<int>(gone))->totalNumberFrames = 10;

    // No member: nothing to create.
    editor.updateWithForNewMovies({});
    EXPECT_EQ(0, rows());
    EXPECT_FALSE(applyButton()->isEnabled());
    EXPECT_FALSE(editor.apply());

    // A member without a local file is shown as left out, and is.
    editor.updateWithForNewMovies({a, gone, b, c});
    EXPECT_TRUE(cell(1, Note).contains("No local file")) << cell(1, Note).toStdString();
    EXPECT_EQ("3 members, 60 frames", status());
    // Renamed, and removed from the playlist while the editor is open.
    movie(static_cast<int>(b))->name = "Shot B renamed";
    GetPlaylistController()->RemoveMovie(c, false);
    emit editor.updateUINow();
    ASSERT_EQ(3, rows());
    EXPECT_EQ("Shot B renamed", cell(2, Name));
    // A downloading member is left out too, and comes back when its download ends.
    movie(static_cast<int>(b))->downloading = true;
    emit editor.updateUINow();
    EXPECT_TRUE(cell(2, Note).contains("Downloading")) << cell(2, Note).toStdString();
    EXPECT_EQ("1 member, 10 frames", status());
    movie(static_cast<int>(b))->downloading = false;
    emit editor.updateUINow();
    EXPECT_EQ("2 members, 30 frames", status());
    child<QLineEdit>("lineEditSequenceName")->setText("   ");
    ASSERT_TRUE(editor.apply());
    EXPECT_EQ("Sequence_1", last()->name);
    EXPECT_EQ((Ids{a, b}), last()->sequenceMembers);

    // Only members that cannot play: nothing to create.
    editor.updateWithForNewMovies({gone});
    EXPECT_FALSE(applyButton()->isEnabled());

    // The edited item removed from the playlist: nothing to update or export.
    const unsigned int sequence = last()->id;
    editor.updateWithExistingMovie(sequence);
    EXPECT_TRUE(applyButton()->isEnabled());
    GetPlaylistController()->RemoveMovie(sequence, false);
    emit editor.updateUINow();
    EXPECT_FALSE(applyButton()->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pushButtonExport")->isEnabled());
    EXPECT_EQ("The sequence is no longer in the playlist.", status());
    EXPECT_FALSE(editor.apply());
}

} // namespace
