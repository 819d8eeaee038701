#include "app/media/mediacontroller.h"

#include "mediatestsupport.h"

#include "app/core/encrypter.h"
#include "app/media/movie.h"

#include "tests/support/TestSupport.h"

#include <engine/core/Context.h>
#include <engine/otio/Clip.h>
#include <engine/otio/Gap.h>
#include <engine/timeline/MemoryReference.h>
#include <engine/timeline/System.h>
#include <engine/timeline/Timeline.h>
#include <engine/timeline/Util.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

namespace otio = opentimelineio;
using opentime::RationalTime;

namespace {

class SequenceTimelines : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        if (!mirelo::test::haveProgram("ffmpeg")) {
            MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
        }
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
    }

    //! A movie of `seconds` at `rate` with sound, and its item.
    Movie* movie(const std::string& name, int rate, double seconds) {
        const std::string path = (dir / name).string();
        const std::string duration = std::to_string(seconds);
        EXPECT_EQ(0, mirelo::test::run("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x48:rate=" +
                                       std::to_string(rate) + ":duration=" + duration +
                                       " -f lavfi -i sine=sample_rate=48000:duration=" + duration +
                                       " -c:v mpeg4 -c:a pcm_s16le -shortest '" + path + "'"));
        Movie* out = GetPlaylistController()->NewMovie(path);
        out->filePath = path;
        out->fps = static_cast<float>(rate);
        out->totalNumberFrames = static_cast<int>(seconds * rate + 0.5);
        out->inHandle = 0;
        out->outHandle = 0;
        out->nativeRateKnown = true;
        out->nativeRate = 48000;
        return out;
    }

    mirelo::test::TempDir dir;
    std::shared_ptr<vl::system::Context> context;
};

} // namespace

TEST_F(SequenceTimelines, OtioFileOfASequenceLoadsAndMapsFramesToItsMembers) {
    Movie* a = movie("a.mov", 24, 2.0); // 48 frames, 4 of them handles
    a->inHandle = 1;
    a->outHandle = 3;
    Movie* missing = GetPlaylistController()->NewMovie("/elsewhere/gone.mov");
    Movie* b = movie("b.mov", 24, 1.0);
    Movie* sequence = GetPlaylistController()->NewMovie("");
    sequence->fps = 24.0F;
    sequence->sequenceMembers = {a->id, missing->id, b->id};

    MediaController* controller = GetMediaController();
    std::vector<unsigned int> used;
    const QString path = controller->CreateOTIOFile(sequence->sequenceMembers, used);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("mirelo-media-"));
    EXPECT_TRUE(path.endsWith(".otio"));
    EXPECT_EQ((std::vector<unsigned int>{a->id, b->id}), used);

    // Written compact: indentation had been most of a long sequence's file (470 MB for
    // 200,000 members).
    {
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        EXPECT_FALSE(text.contains("\n ")) << text.left(200).toStdString();
    }

    // The engine's own loader reads it: two clips on the video track, 44 + 24 frames.
    auto timeline = vl::timeline::Timeline::create(path.toStdString(), context);
    auto otioTimeline = timeline->getTimeline();
    EXPECT_EQ("mirelo Desktop timeline", otioTimeline->name());
    const auto& tracks = otioTimeline->tracks()->children();
    ASSERT_EQ(2U, tracks.size());
    auto* video = dynamic_cast<otio::Track*>(tracks[0].value);
    ASSERT_TRUE(video);
    EXPECT_EQ("Video", video->name());
    ASSERT_EQ(2U, video->children().size());
    EXPECT_EQ(68.0, timeline->getTimeRange().duration().rescaled_to(24).value());
    auto* audio = dynamic_cast<otio::Track*>(tracks[1].value);
    ASSERT_TRUE(audio);
    ASSERT_EQ(2U, audio->children().size());
    EXPECT_EQ("audio_clip0", audio->children()[0]->name());
    // Names count positions in the list given, the member without a file included.
    EXPECT_EQ("audio_clip2", audio->children()[1]->name());

    // Frame 50 of the sequence is frame 6 of the second member; frame 10 is frame 11 of the
    // first (behind its head handle).
    controller->currentMovieId = sequence->id;
    unsigned int item = 0;
    int frame = 0;
    controller->SeqeunceFrameToSourceMovieAndFrame(50, item, frame);
    EXPECT_EQ(b->id, item);
    EXPECT_EQ(6, frame);
    EXPECT_EQ(50, controller->SourceMovieAndFrameToSeqeunceFrame(b->id, 6));
    controller->SeqeunceFrameToSourceMovieAndFrame(10, item, frame);
    EXPECT_EQ(a->id, item);
    EXPECT_EQ(11, frame);
    EXPECT_EQ(10, controller->SourceMovieAndFrameToSeqeunceFrame(a->id, 11));

    // Nothing to write for an empty list, nor for more members than a sequence can have.
    used.clear();
    EXPECT_TRUE(controller->CreateOTIOFile({}, used).isEmpty());
    EXPECT_TRUE(
        controller
            ->CreateOTIOFile(
                std::vector<unsigned int>(MediaController::kMaxSequenceMembers + 1, a->id), used)
            .isEmpty());
    EXPECT_TRUE(used.empty());
}

TEST_F(SequenceTimelines, EncryptedMovieIsReadFromMemory) {
    Movie* plain = movie("plain.mov", 25, 1.0);
    const std::string path = (dir / "stored.mov").string();
    const QByteArray bytes = encryptFileTo(plain->filePath, path);
    ASSERT_FALSE(bytes.isEmpty());

    Movie* item = GetPlaylistController()->NewMovie(path);
    item->filePath = path;
    item->encryptionStatus = 1;
    item->inHandle = 5;
    item->outHandle = 5;
    std::vector<unsigned int> used;
    otio::SerializableObject::Retainer<otio::Timeline> timeline(
        GetMediaController()->CreateOTIOMemory(item->id, used));
    ASSERT_TRUE(timeline);
    EXPECT_TRUE(used.empty());
    // The facts were learned from the decrypted bytes.
    EXPECT_EQ(25.0F, item->fps);
    EXPECT_EQ(25, item->totalNumberFrames);
    EXPECT_TRUE(item->nativeRateKnown);
    EXPECT_EQ(64, item->width);
    auto clips = timeline->find_clips();
    ASSERT_EQ(2U, clips.size());
    auto* reference =
        dynamic_cast<vl::timeline::SharedMemoryReference*>(clips[0]->media_reference());
    ASSERT_TRUE(reference);
    EXPECT_EQ(bytes.size(), static_cast<qsizetype>(reference->memory()->size()));
    EXPECT_EQ(0, std::memcmp(bytes.data(), reference->memory()->data(), bytes.size()));
    // One copy of the bytes serves video and audio; the item's own handles are not applied.
    EXPECT_EQ(
        reference->memory(),
        dynamic_cast<vl::timeline::SharedMemoryReference*>(clips[1]->media_reference())->memory());
    EXPECT_EQ(25.0, clips[0]->source_range()->duration().value());

    // The engine plays the in-memory timeline.
    auto engineTimeline = vl::timeline::Timeline::create(timeline, context);
    EXPECT_EQ(25.0, engineTimeline->getTimeRange().duration().value());

    // A sub-clip keeps its handles.
    otio::SerializableObject::Retainer<otio::Timeline> subclip(
        GetMediaController()->CreateOTIOSubclipMemory(item->id));
    auto subclipClips = subclip->find_clips();
    ASSERT_FALSE(subclipClips.empty());
    EXPECT_EQ(15.0, subclipClips[0]->source_range()->duration().value());
    EXPECT_EQ(5.0, subclipClips[0]->source_range()->start_time().value());
    ASSERT_TRUE(subclip->global_start_time());
    EXPECT_EQ(5.0, subclip->global_start_time()->value());
}

// A sequence item whose rate was never stored (a session record with "fps": 0, or one not yet
// opened) plays at its timeline's rate; a note on member k at its frame f is placed on the
// sequence frame where that timeline shows member k's frame f.
TEST_F(SequenceTimelines, ASequenceTakesItsTimelinesRateAndPlacesMemberFramesOnIt) {
    struct Member {
        int rate;
        double seconds;
        int in;
        int out;
        //! Member frames (handles counted) to place on the sequence.
        std::vector<int> frames;
    };
    struct Case {
        const char* name;
        std::vector<Member> members;
    };
    const std::vector<Case> cases = {
        {"two at one rate", {{24, 2.0, 0, 0, {0, 5, 47}}, {24, 1.0, 0, 0, {0, 5, 23}}}},
        {"two with handles", {{24, 2.0, 3, 2, {3, 5, 45}}, {24, 1.0, 4, 0, {4, 9, 23}}}},
        {"three at mixed rates",
         {{24, 1.0, 2, 0, {2, 10}}, {25, 2.0, 0, 5, {0, 5, 44}}, {30, 1.0, 3, 3, {3, 5, 26}}}},
        {"a faster member first", {{30, 1.0, 0, 0, {0, 29}}, {24, 2.0, 6, 6, {6, 20, 41}}}},
    };
    MediaController* controller = GetMediaController();
    int file = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<Movie*> members;
        for (const Member& m : test.members) {
            Movie* item = movie("m" + std::to_string(file++) + ".mov", m.rate, m.seconds);
            item->inHandle = m.in;
            item->outHandle = m.out;
            members.push_back(item);
        }
        Movie* sequence = GetPlaylistController()->NewMovie("");
        sequence->fps = 0.0F;
        for (Movie* item : members) {
            sequence->sequenceMembers.push_back(item->id);
        }
        // The timeline the sequence plays, as the player opens it.
        std::vector<unsigned int> used;
        const QString path = controller->CreateOTIOFile(sequence->sequenceMembers, used);
        ASSERT_FALSE(path.isEmpty());
        auto timeline = vl::timeline::Timeline::create(path.toStdString(), context);
        const double rate = timeline->getTimeRange().duration().rate();
        ASSERT_GT(rate, 0.0);

        EXPECT_DOUBLE_EQ(rate, controller->SequenceFramesPerSecond(sequence->id));
        EXPECT_FLOAT_EQ(static_cast<float>(rate), sequence->fps) << "kept for the session file";

        auto* video =
            dynamic_cast<otio::Track*>(timeline->getTimeline()->tracks()->children()[0].value);
        ASSERT_TRUE(video);
        ASSERT_EQ(members.size(), video->children().size());
        controller->currentMovieId = sequence->id;
        // Every frame of the sequence: the member and frame are the ones the engine reads from
        // the timeline for it, and each listed member frame maps back to the first sequence
        // frame that shows it.
        const int frames = static_cast<int>(timeline->getTimeRange().duration().value());
        std::map<std::pair<size_t, int>, int> firstShown;
        for (int s = 0; s < frames; ++s) {
            const RationalTime time(s, rate);
            for (size_t k = 0; k < members.size(); ++k) {
                otio::ErrorStatus error;
                const auto range = video->range_of_child_at_index(static_cast<int>(k), &error);
                if (time < range.start_time() || time >= range.end_time_exclusive()) {
                    continue;
                }
                auto* clip = dynamic_cast<otio::Clip*>(video->children()[k].value);
                ASSERT_TRUE(clip);
                const double media = vl::timeline::toVideoMediaTime(
                                         time, range, clip->trimmed_range(), test.members[k].rate)
                                         .value();
                unsigned int shown = 0;
                int shownFrame = 0;
                controller->SeqeunceFrameToSourceMovieAndFrame(s, shown, shownFrame);
                EXPECT_EQ(members[k]->id, shown) << s;
                EXPECT_EQ(static_cast<int>(media), shownFrame) << s;
                firstShown.emplace(std::make_pair(k, static_cast<int>(media)), s);
            }
        }
        for (size_t k = 0; k < members.size(); ++k) {
            for (const int f : test.members[k].frames) {
                SCOPED_TRACE("member " + std::to_string(k) + " frame " + std::to_string(f));
                const auto first = firstShown.find({k, f});
                ASSERT_NE(firstShown.end(), first) << "never shown";
                EXPECT_EQ(first->second, controller->SourceMovieAndFrameToSeqeunceFrame(
                                             sequence->id, members[k]->id, f));
            }
        }
        controller->currentMovieId = MovieIndex_Invalid;
    }
}

// The exported timeline names each clip's rate as the media's exact rate, an NTSC one as
// n * 1000 / 1001 however the item holds it, and its start as a whole frame of that rate.
TEST_F(SequenceTimelines, AnExportedTimelineWritesExactRatesAndWholeStarts) {
    struct Member {
        const char* name;
        float fps;
        int in;
        double start;
        double rate, first;
    };
    const Member members[] = {{"d.mov", 23.976F, 6, 0.0, 24000.0 / 1001.0, 6.0},
                              {"n.mov", 29.97F, 3, 90.0, 30000.0 / 1001.0, 93.0},
                              {"f.mov", 59.94006F, 1, 0.0, 60000.0 / 1001.0, 1.0},
                              {"p.mov", 25.0F, 2, 0.0, 25.0, 2.0}};
    std::vector<unsigned int> ids;
    for (const Member& m : members) {
        Movie* item = GetPlaylistController()->NewMovie((dir / m.name).string());
        item->filePath = (dir / m.name).string();
        item->fps = m.fps;
        item->totalNumberFrames = 60;
        item->inHandle = m.in;
        item->outHandle = 2;
        item->mediaStartTime = m.start;
        item->mediaStartRate = m.rate;
        ids.push_back(item->id);
    }
    std::vector<unsigned int> used;
    const QString path = GetMediaController()->CreateOTIOFile(ids, used);
    ASSERT_FALSE(path.isEmpty());
    otio::ErrorStatus error;
    otio::SerializableObject::Retainer<otio::SerializableObject> read(
        otio::SerializableObject::from_json_file(path.toStdString(), &error));
    auto* timeline = dynamic_cast<otio::Timeline*>(read.value);
    ASSERT_TRUE(timeline) << error.full_description;
    auto* video = dynamic_cast<otio::Track*>(timeline->tracks()->children()[0].value);
    ASSERT_TRUE(video);
    ASSERT_EQ(std::size(members), video->children().size());
    for (size_t i = 0; i < std::size(members); ++i) {
        SCOPED_TRACE(members[i].name);
        auto* clip = dynamic_cast<otio::Clip*>(video->children()[i].value);
        ASSERT_TRUE(clip);
        const otio::TimeRange range = clip->source_range().value();
        EXPECT_EQ(members[i].rate, range.start_time().rate());
        EXPECT_EQ(members[i].first, range.start_time().value());
        EXPECT_EQ(members[i].rate, range.duration().rate());
        EXPECT_EQ(58.0 - members[i].in, range.duration().value());
    }
}
