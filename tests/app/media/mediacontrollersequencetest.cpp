#include "app/media/mediacontroller.h"

#include "mediatestsupport.h"

#include "app/media/movie.h"

namespace {

Movie* member(const std::string& path, float fps, int frames, int in, int out) {
    Movie* movie = GetPlaylistController()->NewMovie(path);
    movie->filePath = path;
    movie->fps = fps;
    movie->totalNumberFrames = frames;
    movie->inHandle = in;
    movie->outHandle = out;
    return movie;
}

} // namespace

using SequenceFrames = MediaTest;

TEST_F(SequenceFrames, MapBothWaysAcrossRatesAndSkipMembersWithoutFiles) {
    Movie* a = member("/a.mov", 24.0F, 48, 2, 2);    // 44 frames
    Movie* missing = member("", 0.0F, -1, 0, 0);     // not located: not in the timeline
    Movie* c = member("/c.mov", 25.0F, 50, 3, 0);    // 47 frames at 25
    Movie* d = member("/d.mov", 23.9762F, 10, 0, 0); // counts as 24
    Movie* sequence = GetPlaylistController()->NewMovie("");
    sequence->fps = 24.0F;
    sequence->sequenceMembers = {a->id, missing->id, c->id, d->id};
    MediaController* controller = GetMediaController();

    unsigned int item = 0;
    int frame = 0;
    controller->SeqeunceFrameToSourceMovieAndFrame(5, item, frame);
    EXPECT_EQ(MovieIndex_Invalid, item); // no current item yet
    EXPECT_EQ(-1, frame);
    EXPECT_EQ(MovieIndex_Invalid, controller->SequenceFrameToSourceMovie(5)->id);

    controller->currentMovieId = sequence->id;
    struct Case {
        int sequenceFrame;
        unsigned int item;
        int itemFrame;
    };
    // c: 47 frames at 25 are trunc(47 / 25 * 24 + 0.5) = 45 frames of the sequence. The three
    // take 99.13 frames at 24: frame 99 starts inside d's last frame, which it shows.
    const std::vector<Case> cases = {{0, a->id, 2},   {43, a->id, 45}, {44, c->id, 3},
                                     {60, c->id, 20}, {88, c->id, 49}, {89, d->id, 0},
                                     {98, d->id, 9},  {99, d->id, 9},  {100, sequence->id, 100}};
    for (const auto& test : cases) {
        controller->SeqeunceFrameToSourceMovieAndFrame(test.sequenceFrame, item, frame);
        EXPECT_EQ(test.item, item) << test.sequenceFrame;
        EXPECT_EQ(test.itemFrame, frame) << test.sequenceFrame;
        if (test.item != sequence->id) {
            EXPECT_EQ(test.item, controller->SequenceFrameToSourceMovie(test.sequenceFrame)->id);
        }
    }
    // Back from the members; at equal rates the round trip is exact.
    EXPECT_EQ(0, controller->SourceMovieAndFrameToSeqeunceFrame(a->id, 2));
    EXPECT_EQ(43, controller->SourceMovieAndFrameToSeqeunceFrame(a->id, 45));
    EXPECT_EQ(44, controller->SourceMovieAndFrameToSeqeunceFrame(c->id, 3));
    EXPECT_EQ(60, controller->SourceMovieAndFrameToSeqeunceFrame(c->id, 20));
    EXPECT_EQ(89, controller->SourceMovieAndFrameToSeqeunceFrame(sequence->id, d->id, 0));
    EXPECT_EQ(-1, controller->SourceMovieAndFrameToSeqeunceFrame(missing->id, 0));
    // Frames of a member's handles are not in the sequence.
    for (const auto& [handle, memberFrame] :
         std::vector<std::pair<Movie*, int>>{{a, 1}, {a, 46}, {a, 47}, {c, 0}, {c, 2}, {d, 10}}) {
        EXPECT_EQ(-1, controller->SourceMovieAndFrameToSeqeunceFrame(handle->id, memberFrame))
            << handle->filePath << " " << memberFrame;
    }
    EXPECT_EQ(-1, controller->SourceMovieAndFrameToSeqeunceFrame(12345U, 0));
    // A plain item answers the frame itself; one with unresolved members none.
    EXPECT_EQ(7, controller->SourceMovieAndFrameToSeqeunceFrame(a->id, a->id, 7));
    sequence->sequenceMembers.clear();
    sequence->sequenceMembersHashes = {"h"};
    EXPECT_EQ(-1, controller->SourceMovieAndFrameToSeqeunceFrame(a->id, 7));
}
