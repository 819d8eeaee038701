#include "app/playlist/playlisttable.h"
#include "app/playlist/sequencedialog.h"
#include "tests/app/playlist/playlisttestsupport.h"

#include <engine/otio/Clip.h>
#include <engine/otio/Timeline.h>
#include <engine/otio/Track.h>
#include <engine/timeline/Util.h>

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

using Ids = std::vector<unsigned int>;

//! The editor on a playlist of movies with known lengths (the members' files are stand-ins:
//! the timeline is written from the records).
class SequenceEditor : public PlaylistTest {
protected:
    unsigned int addMovie(const QString& file, const std::string& name, int frames,
                          float fps = 24.0F) {
        // Files of their own bytes: equal files would be one item.
        const auto id = static_cast<unsigned int>(add(writeFile(file, ++files), name));
        Movie* item = GetPlaylistController()->GetMovie(id);
        item->totalNumberFrames = frames;
        item->fps = fps;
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
    int files = 0;
};

enum { Name = 1, Frames = 2, Rate = 3, In = 4, Out = 5, Length = 6, First = 7, Last = 8, Note = 9 };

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
    EXPECT_EQ("3 members, 47 frames at 24 fps", status());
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
    EXPECT_EQ("3 members, 60 frames at 24 fps", status());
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
    EXPECT_EQ("1 member, 10 frames at 24 fps", status());
    movie(static_cast<int>(b))->downloading = false;
    emit editor.updateUINow();
    EXPECT_EQ("2 members, 30 frames at 24 fps", status());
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

namespace otio = opentimelineio;

//! The timeline a sequence item plays, read from its file as the player reads it.
otio::SerializableObject::Retainer<otio::Timeline> timelineOf(const Movie& sequence) {
    otio::ErrorStatus error;
    auto* read = dynamic_cast<otio::Timeline*>(
        otio::SerializableObject::from_json_file(sequence.filePath, &error));
    EXPECT_TRUE(read) << sequence.filePath;
    return otio::SerializableObject::Retainer<otio::Timeline>(read);
}

//! Mixed-rate sequences: the editor's total is the frames the item's timeline plays (the
//! highest member rate, a last part-frame counted), and the last of those frames shows the last
//! frame of the last member.
TEST_F(SequenceEditor, MixedRateTotalsAreWhatTheItemPlays) {
    struct Member {
        float fps;
        int frames, in, out;
    };
    struct Case {
        std::vector<Member> members;
        const char* status;
    };
    const Case cases[] = {
        // 95 frames at 24 (98.96 at 25), 38 at 25, 30 at 24 (31.25): 168.21, 169 frames.
        {{{24, 100, 2, 3}, {25, 40, 1, 1}, {24, 30, 0, 0}}, "3 members, 169 frames at 25 fps"},
        // 50 at 25 and 155 at 24 (161.46): the last member ends inside frame 211.
        {{{25, 50, 0, 0}, {24, 155, 0, 0}}, "2 members, 212 frames at 25 fps"},
        // 48 at 23.976 is 48.05 at 24.
        {{{23.976F, 50, 1, 1}, {24, 48, 0, 0}}, "2 members, 97 frames at 24 fps"},
        {{{12.5F, 25, 0, 0}, {25, 10, 0, 0}}, "2 members, 60 frames at 25 fps"},
        // One rate: nothing to round.
        {{{24, 10, 0, 0}, {24, 20, 2, 2}}, "2 members, 26 frames at 24 fps"},
    };
    int made = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.status);
        Ids ids;
        for (const Member& member : test.members) {
            ++made;
            const unsigned int id =
                addMovie(QString("m%1.mov").arg(made), "Shot " + std::to_string(made),
                         member.frames, member.fps);
            ids.push_back(id);
        }
        editor.updateWithForNewMovies(ids);
        for (size_t i = 0; i < ids.size(); ++i) {
            editor.setHandles(static_cast<int>(i), test.members[i].in, test.members[i].out);
        }
        EXPECT_EQ(test.status, status());
        if (&test == &cases[0]) {
            // Each member's rate, and its first and last frame played as timecode.
            EXPECT_EQ("24", cell(0, Rate));
            EXPECT_EQ("25", cell(1, Rate));
            EXPECT_EQ("00:00:00:02", cell(0, First));
            EXPECT_EQ("00:00:04:00", cell(0, Last)) << "frame 96 of 100 at 24";
            EXPECT_EQ("00:00:00:01", cell(1, First));
            EXPECT_EQ("00:00:01:13", cell(1, Last)) << "frame 38 of 40 at 25";
            screenshot("sequence-editor-mixed-rates.png");
        }
        if (&test == &cases[2]) {
            EXPECT_EQ("23.976", cell(0, Rate));
        }
        ASSERT_TRUE(editor.apply());

        // What the item plays: its timeline as the player counts it.
        const auto timeline = timelineOf(*last());
        ASSERT_TRUE(timeline);
        const opentime::TimeRange range = vl::timeline::getTimeRange(timeline);
        const int frames = static_cast<int>(range.duration().value());
        EXPECT_TRUE(QString(test.status).contains(QString(" %1 frames ").arg(frames)))
            << frames << " frames played";
        // Its last frame is inside the last clip, at that member's last frame.
        const otio::Track* video = timeline->video_tracks().front();
        const auto children = video->children();
        ASSERT_EQ(test.members.size(), children.size());
        const auto clipRange =
            video->range_of_child_at_index(static_cast<int>(children.size()) - 1);
        const opentime::RationalTime lastFrame(frames - 1, range.duration().rate());
        EXPECT_TRUE(clipRange.contains(lastFrame)) << "the last frame is past the last clip";
        const Member& tail = test.members.back();
        const double clipRate = std::round(tail.fps * 1000.0) / 1000.0;
        const int into = static_cast<int>(
            std::floor((lastFrame - clipRange.start_time()).value_rescaled_to(clipRate) + 1e-9));
        EXPECT_EQ(tail.frames - tail.in - tail.out - 1, into) << "not the last member's last frame";
        // And the frame map of comments and drawings says so too.
        MediaController* media = GetMediaController();
        media->currentMovieId = last()->id;
        unsigned int shownItem = 0;
        int shownFrame = -1;
        media->SeqeunceFrameToSourceMovieAndFrame(frames - 1, shownItem, shownFrame);
        EXPECT_EQ(ids.back(), shownItem);
        EXPECT_EQ(tail.frames - tail.out - 1, shownFrame);
        media->SeqeunceFrameToSourceMovieAndFrame(frames, shownItem, shownFrame);
        EXPECT_EQ(last()->id, shownItem) << "past the end";
        media->currentMovieId = MovieIndex_Invalid;
    }
}

TEST_F(SequenceEditor, ATimelineIsNoMember) {
    const unsigned int a = addMovie("a.mov", "Shot A", 10);
    const unsigned int timeline = addMovie("cut.otio", "Cut", 40);
    const unsigned int upper = addMovie("CUT2.OTIO", "Cut 2", 40);
    EXPECT_TRUE(SequenceMemberQualifies(*movie(static_cast<int>(a))));
    EXPECT_FALSE(SequenceMemberQualifies(*movie(static_cast<int>(timeline))));
    EXPECT_FALSE(SequenceMemberQualifies(*movie(static_cast<int>(upper))));
    editor.updateWithForNewMovies({a, timeline, upper});
    EXPECT_EQ((Ids{a}), memberIds());
    editor.addMember(timeline);
    EXPECT_EQ((Ids{a}), memberIds());
    auto* choices = child<QComboBox>("comboBoxAddMember");
    EXPECT_EQ(0, choices->count()) << choices->itemText(0).toStdString();
}

//! A movie in two sequences: its handles changed in one are what the other plays and exports.
TEST_F(SequenceEditor, SequencesSharingAMemberAreWrittenAgain) {
    const unsigned int a = addMovie("a.mov", "Shot A", 30);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    const unsigned int c = addMovie("c.mov", "Shot C", 20);
    const unsigned int d = addMovie("d.mov", "Shot D", 20);
    std::string name = "First";
    GetPlaylistController()->AddSeqeuenceFile({a, b}, name, false, nullptr);
    const unsigned int first = last()->id;
    name = "Second";
    GetPlaylistController()->AddSeqeuenceFile({c, a}, name, false, nullptr);
    const unsigned int second = last()->id;
    name = "Third";
    GetPlaylistController()->AddSeqeuenceFile({d}, name, false, nullptr);
    const unsigned int third = last()->id;
    const std::string secondTimeline = movie(static_cast<int>(second))->filePath;
    const std::string thirdTimeline = movie(static_cast<int>(third))->filePath;

    editor.updateWithExistingMovie(first);
    editor.setHandles(0, 4, 6);
    ASSERT_TRUE(editor.apply());

    Movie* other = movie(static_cast<int>(second));
    EXPECT_NE(secondTimeline, other->filePath) << "the other sequence was not written again";
    EXPECT_EQ((Ids{c, a}), other->sequenceMembers);
    const auto timeline = timelineOf(*other);
    ASSERT_TRUE(timeline);
    const auto children = timeline->video_tracks().front()->children();
    ASSERT_EQ(2U, children.size());
    const auto* clip = dynamic_cast<const otio::Clip*>(children[1].value);
    ASSERT_TRUE(clip);
    EXPECT_EQ(opentime::TimeRange(opentime::RationalTime(4, 24), opentime::RationalTime(20, 24)),
              clip->source_range().value());
    EXPECT_EQ(thirdTimeline, movie(static_cast<int>(third))->filePath)
        << "a sequence without the movie is left as it is";
}

//! "Add from playlist" lists what the playlist holds when it opens, and a member whose file is
//! gone from disk is flagged and left out.
TEST_F(SequenceEditor, AddChoicesFollowThePlaylistAndAVanishedFileIsFlagged) {
    const unsigned int a = addMovie("a.mov", "Shot A", 10);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    editor.updateWithForNewMovies({a, b});
    editor.show();
    auto* choices = child<QComboBox>("comboBoxAddMember");
    EXPECT_EQ(0, choices->count());
    EXPECT_FALSE(child<QPushButton>("pushButtonAdd")->isEnabled());
    // Arrives while the editor is open.
    const unsigned int c = addMovie("c.mov", "Shot C", 30);
    const unsigned int d = addMovie("d.mov", "Shot D", 30);
    choices->showPopup();
    ASSERT_EQ(2, choices->count());
    EXPECT_EQ("Shot C", choices->itemText(0));
    choices->setCurrentIndex(1);
    choices->hidePopup();
    EXPECT_TRUE(child<QPushButton>("pushButtonAdd")->isEnabled());
    // The choice stays through a refresh.
    emit editor.updateUINow();
    EXPECT_EQ("Shot D", choices->currentText());
    child<QPushButton>("pushButtonAdd")->click();
    EXPECT_EQ((Ids{a, b, d}), memberIds());
    (void)c;

    ASSERT_TRUE(QFile::remove(QString::fromStdString(movie(static_cast<int>(b))->filePath)));
    emit editor.updateUINow();
    EXPECT_TRUE(cell(1, Note).contains("no longer on disk")) << cell(1, Note).toStdString();
    EXPECT_EQ("2 members, 40 frames at 24 fps", status());
    screenshot("sequence-editor-vanished-file.png");
    ASSERT_TRUE(editor.apply());
    EXPECT_EQ((Ids{a, d}), last()->sequenceMembers) << "the vanished file is left out";
}

//! Rows dragged from a playlist table come in where they are dropped, in the table's order;
//! what may not be a member, or is one already, is passed over.
TEST_F(SequenceEditor, MembersDraggedFromThePlaylist) {
    const unsigned int a = addMovie("a.mov", "Shot A", 10);
    const unsigned int b = addMovie("b.mov", "Shot B", 20);
    const unsigned int c = addMovie("c.mov", "Shot C", 30);
    const unsigned int timeline = addMovie("cut.otio", "Cut", 40);
    editor.updateWithForNewMovies({a, b});
    editor.resize(1000, 420);
    editor.show();
    QApplication::processEvents();

    // The playlist's rows as a playlist table holds them: the item id in the thumbnail cell.
    PlaylistTable playlist;
    playlist.setColumnCount(2);
    const Ids listed{c, a, timeline};
    playlist.setRowCount(static_cast<int>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i) {
        auto* item = new QTableWidgetItem;
        item->setData(PlaylistTable::ItemIdRole, listed[i]);
        playlist.setItem(static_cast<int>(i), 0, item);
        playlist.setItem(static_cast<int>(i), 1, new QTableWidgetItem("row"));
    }
    QModelIndexList dragged;
    for (int row = 0; row < playlist.rowCount(); ++row) {
        dragged << playlist.model()->index(row, 0) << playlist.model()->index(row, 1);
    }
    std::unique_ptr<QMimeData> data(playlist.model()->mimeData(dragged));
    ASSERT_TRUE(data);
    EXPECT_EQ((Ids{c, a, timeline}), PlaylistTable::ItemIdsOf(data.get()));

    // Dropped on the upper half of the first row: before it.
    auto* table = child<QTableWidget>("tableSequenceMembers");
    const QRect firstRow = table->visualRect(table->model()->index(0, 1));
    QDragEnterEvent enter(firstRow.topLeft() + QPoint(5, 2), Qt::MoveAction, data.get(),
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(firstRow.topLeft() + QPoint(5, 2)), Qt::MoveAction, data.get(),
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Qt::IgnoreAction, drop.dropAction()) << "the playlist table must keep its rows";
    EXPECT_EQ((Ids{c, a, b}), memberIds());
    EXPECT_EQ(3, rows());
    EXPECT_EQ("Shot C", cell(0, Name));

    // Other data is refused.
    QMimeData text;
    text.setText("Shot D");
    QDropEvent other(QPointF(firstRow.center()), Qt::CopyAction, &text, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &other);
    EXPECT_EQ((Ids{c, a, b}), memberIds());
}

} // namespace
