#include "app/media/mediacontroller.h"

#include "mediatestsupport.h"

#include "app/media/movie.h"

#include <map>
#include <set>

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
    Movie* d = member("/d.mov", 23.9762F, 10, 0, 0); // 24000/1001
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
    // Each member's clip starts where the ones before it end, and a frame of the sequence
    // shows the member frame whose interval holds its time: a's 44 frames at 24 are frames 0
    // to 43; c's 47 frames at 25 run from 44 to 89.12; d's 10 frames at 24000/1001 from 89.12
    // to 99.13, the sequence's frames 90 to 99.
    const std::vector<Case> cases = {{0, a->id, 2},           {43, a->id, 45}, {44, c->id, 3},
                                     {60, c->id, 19},         {88, c->id, 48}, {89, c->id, 49},
                                     {90, d->id, 0},          {98, d->id, 8},  {99, d->id, 9},
                                     {100, sequence->id, 100}};
    for (const auto& test : cases) {
        controller->SeqeunceFrameToSourceMovieAndFrame(test.sequenceFrame, item, frame);
        EXPECT_EQ(test.item, item) << test.sequenceFrame;
        EXPECT_EQ(test.itemFrame, frame) << test.sequenceFrame;
        if (test.item != sequence->id) {
            EXPECT_EQ(test.item, controller->SequenceFrameToSourceMovie(test.sequenceFrame)->id);
        }
    }
    // Back from the members: the first sequence frame that shows the member frame. c at 25 in
    // 24 skips a frame in 25, its frame 27 here: it takes the sequence frame it would have
    // played in (67, which shows 26).
    EXPECT_EQ(0, controller->SourceMovieAndFrameToSeqeunceFrame(a->id, 2));
    EXPECT_EQ(43, controller->SourceMovieAndFrameToSeqeunceFrame(a->id, 45));
    EXPECT_EQ(44, controller->SourceMovieAndFrameToSeqeunceFrame(c->id, 3));
    EXPECT_EQ(60, controller->SourceMovieAndFrameToSeqeunceFrame(c->id, 19));
    EXPECT_EQ(61, controller->SourceMovieAndFrameToSeqeunceFrame(c->id, 20));
    EXPECT_EQ(67, controller->SourceMovieAndFrameToSeqeunceFrame(c->id, 27));
    EXPECT_EQ(89, controller->SourceMovieAndFrameToSeqeunceFrame(c->id, 49));
    EXPECT_EQ(90, controller->SourceMovieAndFrameToSeqeunceFrame(sequence->id, d->id, 0));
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

// Four members at 24, 25, 30 and 23.976 with handles in a sequence at 30: at every cut the
// sequence shows the last frame of the member before and the first of the next, never a handle
// frame, and each member at or below 30 shows every frame of its cut; every member frame maps
// back to the sequence frame that shows it.
TEST_F(SequenceFrames, EveryCutOfAMixedRateSequenceShowsTheMembersOwnFrames) {
    Movie* a = member("/a.mov", 24.0F, 60, 5, 7);   // 48 frames: 0 to 60 at 30
    Movie* b = member("/b.mov", 25.0F, 60, 10, 4);  // 46 frames: to 115.2
    Movie* c = member("/c.mov", 30.0F, 75, 3, 9);   // 63 frames: to 178.2
    Movie* d = member("/d.mov", 23.976F, 60, 6, 2); // 52 frames: to 243.27
    Movie* sequence = GetPlaylistController()->NewMovie("");
    sequence->sequenceMembers = {a->id, b->id, c->id, d->id};
    MediaController* controller = GetMediaController();
    controller->currentMovieId = sequence->id;
    EXPECT_DOUBLE_EQ(30.0, controller->SequenceFramesPerSecond(sequence->id));

    struct Case {
        int sequenceFrame;
        Movie* member;
        int memberFrame;
    };
    const std::vector<Case> cuts = {{0, a, 5},   {59, a, 52},  {60, b, 10}, {115, b, 55},
                                    {116, c, 3}, {178, c, 65}, {179, d, 6}, {243, d, 57}};
    for (const Case& test : cuts) {
        unsigned int item = 0;
        int frame = 0;
        controller->SeqeunceFrameToSourceMovieAndFrame(test.sequenceFrame, item, frame);
        EXPECT_EQ(test.member->id, item) << test.sequenceFrame;
        EXPECT_EQ(test.memberFrame, frame) << test.sequenceFrame;
    }
    unsigned int item = 0;
    int frame = 0;
    controller->SeqeunceFrameToSourceMovieAndFrame(244, item, frame);
    EXPECT_EQ(sequence->id, item) << "past the end";

    std::map<unsigned int, std::set<int>> shown;
    for (int s = 0; s < 244; ++s) {
        controller->SeqeunceFrameToSourceMovieAndFrame(s, item, frame);
        const Movie* m = GetPlaylistController()->GetMovie(item);
        ASSERT_NE(sequence->id, item) << s;
        ASSERT_GE(frame, m->inHandle) << s;
        ASSERT_LT(frame, m->totalNumberFrames - m->outHandle) << s;
        if (shown[item].insert(frame).second) {
            EXPECT_EQ(s, controller->SourceMovieAndFrameToSeqeunceFrame(item, frame))
                << m->filePath << " " << frame;
        }
    }
    for (const Movie* m : {a, b, c, d}) {
        EXPECT_EQ(static_cast<size_t>(m->totalNumberFrames - m->inHandle - m->outHandle),
                  shown[m->id].size())
            << m->filePath;
    }
}
