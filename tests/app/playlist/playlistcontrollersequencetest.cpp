/*
 * Tests building a sequence item from a list of playlist ids. Outside a session the sequence is
 * added at once, backed by an .otio file or tied to a tracking-service sequence, and put in a
 * group. In a session it only goes on the pending list, and a command is sent to the server.
 */
#include "tests/app/playlist/playlisttestsupport.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QFile>

namespace {

using Ids = std::vector<unsigned int>;

class PlaylistSequence : public PlaylistTest {};

TEST_F(PlaylistSequence, MembersWithoutALocalFileDropOut) {
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int a = static_cast<unsigned int>(add(writeFile("a.mov", 1)));
    const unsigned int b = static_cast<unsigned int>(add("/nowhere/b.mov"));
    const unsigned int c = static_cast<unsigned int>(add(writeFile("c.mov", 2)));
    for (const unsigned int id : {a, c}) {
        playlist->GetMovie(id)->totalNumberFrames = 10;
        playlist->GetMovie(id)->fps = 24.0F;
    }
    std::string name = "Cut";
    // Item b has a path but no file behind it, so it is left out and the members become a and c in
    // their given order. The sequence lands at position 3, after the three items.
    playlist->AddSeqeuenceFile({a, b, c}, name, false, nullptr);
    ASSERT_EQ(4u, playlist->GetNumberOfMovies());
    Movie* sequence = playlist->GetMoviePlaylistPosition(3);
    EXPECT_EQ("Cut", sequence->name);
    EXPECT_EQ((Ids{a, c}), sequence->sequenceMembers);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(sequence->sourceFilePath)));
    EXPECT_TRUE(QString::fromStdString(sequence->sourceFilePath).endsWith(".otio"));

    // An empty member list adds nothing, so the count stays at 4.
    playlist->AddSeqeuenceFile({}, name, false, nullptr);
    EXPECT_EQ(4u, playlist->GetNumberOfMovies());
}

TEST_F(PlaylistSequence, AFlowSequenceKeepsItsPlaceholderAndGoesToItsGroup) {
    PlaylistController* playlist = GetPlaylistController();
    QString active = "Active";
    playlist->AddGroup(active);
    playlist->SetActiveGroup(active);
    GetApplicationState()->shotgunSeqeuenceGroupName = "Flow Sequences";
    ShotgunSequence flow;
    flow.id = 88;
    flow.projectId = 3;
    std::string name = "sq010";
    // The placeholder is not the id of a playlist item and has no file, yet it is kept as the
    // member here, unlike b in the test above.
    playlist->AddSeqeuenceFile({MovieIndex_SeqPlaceholder}, name, false, &flow);
    ASSERT_EQ(1u, playlist->GetNumberOfMovies());
    Movie* sequence = playlist->GetMoviePlaylistPosition(0);
    EXPECT_EQ((Ids{MovieIndex_SeqPlaceholder}), sequence->sequenceMembers);
    EXPECT_EQ(88, sequence->shotgunSequence.id);
    EXPECT_EQ(3, sequence->shotgunProjectId);
    QString group = "Flow Sequences";
    EXPECT_TRUE(playlist->IsMovieInGroup(group, sequence->id));
    EXPECT_FALSE(playlist->IsMovieInGroup(active, sequence->id));

    // Without the preference, the active group takes it.
    GetApplicationState()->shotgunSeqeuenceGroupName.clear();
    flow.id = 89;
    playlist->AddSeqeuenceFile({MovieIndex_SeqPlaceholder}, name, false, &flow);
    // A count of one shows that the group took this sequence and that the first went only to the
    // named group.
    EXPECT_EQ(1u, playlist->GetPlayListForGroup(active, true).size());
}

TEST_F(PlaylistSequence, InASessionTheItemWaitsForTheServer) {
    VexaSentRecorder sent;
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int a = static_cast<unsigned int>(add(writeFile("a.mov", 1)));
    GetVexa()->inSession = true;
    std::string name = "Cut";
    playlist->AddSeqeuenceFile({a}, name, true, nullptr);
    EXPECT_EQ(1u, playlist->GetNumberOfMovies());
    ASSERT_EQ(1u, playlist->GetPendingMovies().size());
    const PlaylistController::AddMovieArgs& pending = playlist->GetPendingMovies()[0];
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The prefix has 23 characters, which leaves 8 of the 31 for the part that follows.
    EXPECT_EQ(0u, pending.filePath.rfind("file://someSequeneFile_", 0));
    EXPECT_EQ(31u, pending.filePath.size());
    EXPECT_EQ((Ids{a}), pending.sequenceMembers);
    EXPECT_EQ("SvrAddSyncSeqObjectMakeActive", sent.commands().back());
}

} // namespace
