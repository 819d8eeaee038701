/*
 * Checks how the controller turns an item on disk into a pair of OTIO objects, picture first and
 * sound second, and which source ranges they carry. Each test makes an item, sets its handles,
 * start time and rates, asks for the pair and casts the results to the concrete types it expects.
 * The fixture prepares an engine context and hands it to the VLR controller before a test asks for
 * clips.
 */
#include "app/media/mediacontroller.h"

#include "mediatestsupport.h"

#include "app/media/movie.h"

#include <engine/core/Context.h>
#include <engine/otio/Clip.h>
#include <engine/otio/ExternalReference.h>
#include <engine/otio/Gap.h>
#include <engine/otio/ImageSequenceReference.h>
#include <engine/timeline/System.h>

namespace otio = opentimelineio;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

class TimelineClips : public MediaTest {
protected:
    // The order matters: the timeline system is set up on the context first, so the controller
    // receives a context that already has it.
    void SetUp() override {
        MediaTest::SetUp();
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
    }

    // Handles start at zero, so an item covers all its frames until a test trims it. Start time
    // and native rate stay as the playlist made them.
    Movie* item(const std::string& path, float fps, int frames) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        movie->filePath = path;
        movie->fps = fps;
        movie->totalNumberFrames = frames;
        movie->inHandle = 0;
        movie->outHandle = 0;
        return movie;
    }

    // Held by the fixture so that the context lives through the whole test.
    std::shared_ptr<vl::system::Context> context;
};

// Compares values and rates apart, because RationalTime's own equality rescales: 48 at 24 equals
// 50 at 25. The ASSERT leaves only this helper, so the calling test goes on after a missing range.
void expectRange(const TimeRange& expected, const std::optional<TimeRange>& actual) {
    ASSERT_TRUE(actual);
    EXPECT_EQ(expected.start_time().value(), actual->start_time().value());
    EXPECT_EQ(expected.start_time().rate(), actual->start_time().rate());
    EXPECT_EQ(expected.duration().value(), actual->duration().value());
    EXPECT_EQ(expected.duration().rate(), actual->duration().rate());
}

} // namespace

TEST_F(TimelineClips, MovieStartTimesInTheirOwnRate) {
    MediaController* controller = GetMediaController();
    // The media's start (3600 s at rate 1) is below the frame rate: counted in frames.
    Movie* a = item("/shots/a.mov", 24.0F, 100);
    a->inHandle = 4;
    a->outHandle = 6;
    a->mediaStartTime = 3600;
    a->mediaStartRate = 1;
    a->nativeRateKnown = true;
    a->nativeRate = 48000;
    auto pair = controller->GetOTIOClipForDiskMovie(a->id, 0);
    auto* clip = dynamic_cast<otio::Clip*>(pair.first.value);
    ASSERT_TRUE(clip);
    EXPECT_EQ("a.mov", clip->name());
    EXPECT_EQ("/shots/a.mov",
              dynamic_cast<otio::ExternalReference*>(clip->media_reference())->target_url());
    // 3600 s at 24 are 86400 frames, plus the in handle of 4; 100 frames less 4 and 6 leave 90.
    expectRange(TimeRange(RationalTime(4 + 86400, 24), RationalTime(90, 24)), clip->source_range());
    auto* audio = dynamic_cast<otio::Clip*>(pair.second.value);
    ASSERT_TRUE(audio);
    EXPECT_EQ("audio_clip0", audio->name());
    // The same cut in samples: 4 frames are 8000, the start adds 172800000, and 90 frames last
    // 180000.
    expectRange(TimeRange(RationalTime(4.0 / 24 * 48000 + 3600 * 48000.0, 48000),
                          RationalTime(90.0 / 24 * 48000, 48000)),
                audio->source_range());

    // A start counted at a rate above the frame rate stays in that rate; without audio the
    // audio track gets a gap of the video's range.
    Movie* b = item("/shots/b.mov", 24.0F, 48);
    b->inHandle = 2;
    b->mediaStartTime = 90000;
    b->mediaStartRate = 25;
    // Assigning the pair lets go of the first clip, so the raw pointers must be fetched again
    // before use.
    pair = controller->GetOTIOClipForDiskMovie(b->id, 3);
    clip = dynamic_cast<otio::Clip*>(pair.first.value);
    ASSERT_TRUE(clip);
    // Start and duration keep different rates: 2 frames at 24 are about 2.083 at 25, while the 46
    // frames stay at 24.
    const TimeRange range(RationalTime(2.0 * 25 / 24 + 90000, 25), RationalTime(46, 24));
    expectRange(range, clip->source_range());
    auto* gap = dynamic_cast<otio::Gap*>(pair.second.value);
    ASSERT_TRUE(gap);
    EXPECT_EQ("audio_gap3", gap->name());
    expectRange(range, gap->source_range());

    // Rates are the media's exact ones: an NTSC rate, however the item holds it, is
    // n * 1000 / 1001; any other is rounded to three decimals.
    for (const auto& [fps, exact] :
         std::vector<std::pair<float, double>>{{23.97602F, 24000.0 / 1001.0},
                                               {29.97F, 30000.0 / 1001.0},
                                               {12.5F, 12.5},
                                               {23.98F, 23.98}}) {
        Movie* c = item("/shots/c.mov", fps, 10);
        pair = controller->GetOTIOClipForDiskMovie(c->id, 0);
        EXPECT_EQ(exact,
                  dynamic_cast<otio::Clip*>(pair.first.value)->source_range()->duration().rate())
            << fps;
    }

    Movie* none = item("", 24.0F, 10);
    pair = controller->GetOTIOClipForDiskMovie(none->id, 0);
    EXPECT_FALSE(pair.first);
    EXPECT_FALSE(pair.second);
}

TEST_F(TimelineClips, ImageSequencesReferToTheirFrames) {
    Movie* movie = item("/renders/shot.0101.exr", 25.0F, 20);
    movie->inHandle = 2;
    movie->outHandle = 3;
    auto pair = GetMediaController()->GetOTIOClipForDiskMovie(movie->id, 0);
    auto* clip = dynamic_cast<otio::Clip*>(pair.first.value);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(pair.second);
    auto* reference = dynamic_cast<otio::ImageSequenceReference*>(clip->media_reference());
    ASSERT_TRUE(reference);
    EXPECT_EQ("/renders/", reference->target_url_base());
    EXPECT_EQ("shot.", reference->name_prefix());
    EXPECT_EQ(".exr", reference->name_suffix());
    // The file name's number, 101, plus the in handle of 2.
    EXPECT_EQ(103, reference->start_frame());
    EXPECT_EQ(4, reference->frame_zero_padding());
    EXPECT_EQ(25.0, reference->rate());
    // 20 frames less handles of 2 and 3 leave 15.
    expectRange(TimeRange(RationalTime(103, 25), RationalTime(15, 25)), clip->source_range());
}
