/*
 * Checks the back end that reads single frames for saving, against real media files and the frames
 * ffmpeg decodes from them. The tests open an item through the fixture, then ask for the current
 * frame with a call that returns the finished picture, so they need no waiting loop. They also
 * cover sequences, audio, encrypted files, and what comes back when a file cannot be read or there
 * is no engine context.
 */
#include "app/media/mediavlrsavedframe.h"

#include "app/media/mediavlr.h"

#include "tests/app/media/enginemediatestsupport.h"

#include <engine/timeline/Timeline.h>

using namespace enginemedia;
using opentime::RationalTime;

namespace {

class SavedFrames : public EngineMediaTest {
protected:
    // Hands back the back end even when the open fails. The result is in the member below, which
    // the next open overwrites, so it has to be checked before another item is opened.
    std::unique_ptr<MediaVlrSavedFrame> open(Movie* movie, int startFrame) {
        auto media = std::make_unique<MediaVlrSavedFrame>();
        MediaBase::Media_Open_Args args;
        args.path = movie->filePath;
        args.audioPath = movie->audioFilePath;
        args.movieId = movie->id;
        args.startFrame = startFrame;
        opened = media->Media_Open(args);
        return media;
    }

    bool opened = false;
};

} // namespace

TEST_F(SavedFrames, ReadTheChosenFrameAtOnceWithoutPlaying) {
    // The reader then hands out RGB pixels, which can be compared with ffmpeg's RGB output.
    GetApplicationState()->softwareYUVtoRGB = true;
    Movie* movie = item(fixtures().movie);
    // The separate audio file is not used: the movie opens from its own path.
    movie->audioFilePath = fixtures().audio;
    auto media = open(movie, 3);
    ASSERT_TRUE(opened) << engineLog().toStdString();
    EXPECT_EQ("NULL", media->Media_GetType());
    EXPECT_TRUE(media->isOpen);
    EXPECT_EQ(movie->id, media->movieId);
    EXPECT_EQ(48, media->Media_GetNumberOfFrames());
    EXPECT_DOUBLE_EQ(0.0, media->Media_GetTargetFramesPerSecond());
    EXPECT_DOUBLE_EQ(0.0, media->Media_GetPlaySpeed());
    EXPECT_EQ(160, media->Media_GetWidth());
    EXPECT_EQ(90, media->Media_GetHeight());
    EXPECT_TRUE(media->Media_HasVideoTrack());
    EXPECT_FALSE(media->Media_HasAudioTrack());
    EXPECT_EQ(0, media->Media_GetActiveLayer());

    // Frame 3 comes from the start frame of the open alone. Frame 42 is reached through the play
    // state, whose speed of 1.0 must move the frame without starting playback.
    for (int frame : {3, 42}) {
        if (42 == frame) {
            media->Media_SetPlayState(1.0, 42);
        }
        const auto video = media->Media_GetVideo(true);
        ASSERT_EQ(1U, video.size());
        EXPECT_EQ(RationalTime(frame, 24), video[0].time);
        ASSERT_FALSE(video[0].layers.empty());
        ASSERT_TRUE(video[0].layers[0].image);
        const Difference d =
            difference(*video[0].layers[0].image,
                       ffmpegRGB(fixtures().movie, frame, ",scale=in_color_matrix=bt601"));
        EXPECT_GE(3.0, d.mean) << frame;
    }
    EXPECT_EQ(0.0, media->Media_GetPlaySpeed()) << "nothing plays";

    media->Media_SetLayer(2);
    EXPECT_EQ(2, media->Media_GetActiveLayer());
    // The layer is asked for through the reader's "Layer" option; the movie has one layer,
    // which the reader gives for any other.
    EXPECT_EQ(1U, media->Media_GetVideo(true).size());
}

TEST_F(SavedFrames, OpensSequencesAudioAndEncryptedFiles) {
    auto sequence = open(item(fixtures().sequence, false), 0);
    ASSERT_TRUE(opened);
    EXPECT_EQ(10, sequence->Media_GetNumberOfFrames());

    auto audio = open(item(fixtures().audio, false), 0);
    ASSERT_TRUE(opened);
    // Audio has no picture to measure, so a fixed size is reported.
    EXPECT_EQ(1920, audio->Media_GetWidth());
    EXPECT_EQ(1080, audio->Media_GetHeight());
    EXPECT_TRUE(audio->Media_HasAudioTrack());

    const std::string stored =
        (std::filesystem::path(mirelo::apptest::testHome().toStdString()) / "stored.mp4").string();
    ASSERT_FALSE(encryptFileTo(fixtures().movie, stored).isEmpty());
    Movie* movie = item(stored);
    movie->encryptionStatus = 1;
    // With random access the engine decrypts while it reads and needs the key among its options.
    // Through memory the key must not appear there, so the count is 0, yet the frame still has to
    // decode.
    for (bool inMemory : {false, true}) {
        GetApplicationState()->disableRandomAccessEncryptionCipher = inMemory;
        auto encrypted = open(movie, 5);
        ASSERT_TRUE(opened) << inMemory << engineLog().toStdString();
        EXPECT_EQ(inMemory ? 0U : 1U,
                  encrypted->timeline->getOptions().ioOptions.count("FFmpeg/EncryptionCkey"));
        const auto video = encrypted->Media_GetVideo(true);
        ASSERT_EQ(1U, video.size());
        ASSERT_FALSE(video[0].layers.empty());
        EXPECT_TRUE(video[0].layers[0].image) << inMemory;
    }
}

TEST_F(SavedFrames, FailedReadsAnswerTheEmptyFrame) {
    // The engine makes a timeline without media of a file it cannot read; a frame asked for
    // then comes back without a picture.
    auto media = open(item(fixtures().truncated), 0);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(media->Media_HasVideoTrack());
    const auto video = media->Media_GetVideo(true);
    ASSERT_EQ(1U, video.size());
    // Both forms count as no picture: no layers at all, or a first layer without an image.
    EXPECT_TRUE(video[0].layers.empty() || !video[0].layers[0].image);

    // Without an engine context nothing is made, and nothing stays open.
    Movie* movie = item(fixtures().movie);
    ResetVlrControllerForTests();
    // Each back end is owned by its raw pointer until the delete at the end of the loop, so the
    // checks are ones that do not leave the test on failure.
    for (MediaBase* backEnd :
         std::initializer_list<MediaBase*>{new MediaVlrSavedFrame, new MediaVlr}) {
        MediaBase::Media_Open_Args args;
        args.path = movie->filePath;
        args.movieId = movie->id;
        EXPECT_FALSE(backEnd->Media_Open(args)) << backEnd->Media_GetType();
        EXPECT_FALSE(backEnd->isOpen);
        EXPECT_TRUE(backEnd->Media_GetVideo(true).empty());
        delete backEnd;
    }
}
