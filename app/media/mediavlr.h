#pragma once

#include "app/media/mediabase.h"

#include <engine/io/IO.h>
#include <engine/timeline/ImageOptions.h>
#include <engine/timeline/Options.h>
#include <engine/timeline/Timeline.h>

#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Movie;

namespace opentimelineio {
class Timeline;
}

namespace vl {
namespace qt {
class TimelinePlayer;
}
namespace system {
class Context;
}
} // namespace vl

//! Pieces of the engine option sets that every engine back end builds the same way.
namespace mediavlroptions {

//! The "SequenceIO/DefaultSpeed" text of a frame rate: the stream's default float format (up
//! to six significant digits, no trailing zeros).
std::string speedText(float speed);

//! Adds the media-encryption key and the IV of the file at `path` (the run's own unless the file
//! was downloaded with an IV of its own), for a movie file decrypted as it is read.
void addEncryptionOptions(vl::io::Options& options, const std::string& path);

//! Whether an item's encrypted media is decrypted while it is read (true) or decrypted into
//! memory first (false): sub-clips and image sequences always go through memory, and every item
//! does while "disableRandomAccessEncryptionCipher" is on.
bool useRandomAccessCipher(const Movie& movie);

//! The image filter of the "imageFilter" preference: 0 nearest, anything else linear.
vl::timeline::ImageFilter imageFilterOf(int preference);

//! The engine context of the context holder; throws std::runtime_error while there is none, so
//! an open before the engine exists fails instead of reaching the engine without one.
std::shared_ptr<vl::system::Context> engineContext();

//! Whether the audio information describes audio: channel count, data type and sample rate
//! all set.
bool audioValid(const vl::audio::Info& info);

//! The engine's message of an exception, logged as "Exception thrown: " and the text.
void logException(const std::exception& error);

//! Waits for a frame request; a request whose future carries an error (or was dropped) answers
//! the empty frame and logs the error.
vl::timeline::VideoData waitForVideo(vl::timeline::VideoRequest& request);

} // namespace mediavlroptions

//! The engine media back end: movies, image sequences, audio files, timeline files, sequence
//! items and sub-clips, played by the engine player through its Qt wrapper. A second timeline
//! of the same media (one decoder thread, one video request) serves the scrub and timeline
//! previews, polled from a 20 ms timer so the GUI thread never waits for a preview. That
//! timeline is opened by the first preview asked for, not by the open: opening the media a
//! second time would delay the player's first frame.
class MediaVlr : public MediaBase {
public:
    std::string Media_OpenError() const override { return openError; }
    //! A preview frame request with at most one request in flight and one time waiting.
    struct PreviewChannel {
        opentime::RationalTime requestedTime = MediaBase::InvalidTime();
        opentime::RationalTime shownTime = MediaBase::InvalidTime();
        vl::timeline::VideoData previewFrame = MediaBase::EmptyVideo();
        vl::timeline::VideoRequest pendingRequest;
    };

    MediaVlr();
    ~MediaVlr() override;

    std::string Media_GetType() override;
    bool Media_Open(const Media_Open_Args& args) override;
    QImage Make_Thumbnail(const Media_Open_Args& args, int width, int height,
                          MediaMetaData& metaData) override;
    void Media_Close() override;
    int Media_GetNumberOfFrames() override;
    int Media_GetGlobalStartFrame() override;
    double Media_GetTimeScale() override;
    const std::vector<int> Media_GetInterestingTimes() const override;
    double Media_GetTargetFramesPerSecond() override;
    void Media_SetPlayState(double speed, int frame) override;
    int Media_GetCurrentFrameIndex() override;
    void Media_SetCurrentFrameIndex(int frame) override;
    double Media_GetPlaySpeed() override;
    void Media_SetPlaySpeed(double speed) override;
    bool Media_IsPingPonging() override;
    bool Media_SetPingPong(bool value) override;
    bool Media_IsLooping() override;
    bool Media_SetLooping(bool value) override;
    std::vector<opentime::TimeRange> GetCuts() override;
    void Media_SetAudioDevice(vl::audio::DeviceID device) override;
    void Media_SetVolume(int volume) override;
    double Media_GetAudioOffset() const override;
    void Media_SetAudioOffset(double seconds) override;
    bool Media_HasAudioTrack() override;
    bool Media_HasVideoTrack() override;
    int Media_GetMovieTrack() override;
    float Media_GetPixelAspectRatio() override;
    int Media_GetHeight() override;
    int Media_GetWidth() override;
    int Media_GetPitch() override;
    std::array<int, 4> Media_GetRect() override;
    std::vector<vl::timeline::VideoData> Media_GetVideo(bool value) override;
    bool Media_CurrentFrameUnreadable() override;
    std::string Media_MissingFileAtCurrentFrame() override;
    void Media_SetInPoint() override;
    void Media_SetOutPoint() override;
    void Media_SetInOutPoint(int in, int out) override;
    int Media_GetInPoint() override;
    int Media_GetOutPoint() override;
    void Media_ClearInOutPoints() override;
    //! The cache's window holds what the size leaves after the frames the program holds beside
    //! it (`framesHeldBesideTheCache` of the item's and the image storage's kept bytes).
    void Media_SetCacheSize(size_t bytes, int readBehindFrames) override;
    //! The frames of an item of this media information, with the bound of its reader's decoded
    //! pictures, that its reader and the viewer hold outside the player's cache: the reader's
    //! decoded pictures (a frame thread's each where it runs on them), the viewer's two
    //! texture sets.
    static uint64_t framesHeldBesideTheCache(const vl::io::Info&, uint64_t pictureBound);
    //! The bound of a movie reader's decoded pictures with a playback cache of the size: half
    //! of it, as a reader keeps them within half its I/O cache's share of frames.
    static uint64_t PictureBoundFor(uint64_t cacheBytes);
    std::vector<opentime::TimeRange> Media_GetCachedFrames() override;
    std::vector<std::string> Media_GetLayerNames() override;
    int Media_GetActiveLayer() override;
    void Media_SetLayer(int layer) override;
    void Media_SetCompare(MediaBase* other) override;
    opentime::RationalTime Media_GetPreviewTimelineTime() const override;
    void Media_SetPreviewTimelineTime(const opentime::RationalTime& time) override;
    vl::timeline::VideoData Media_GetPreviewTimeline() const override;
    opentime::RationalTime Media_GetPreviewSeekTime() const override;
    void Media_ClearFrameCache() override;
    void Media_SetPreviewSeekTime(const opentime::RationalTime& time) override;
    vl::timeline::VideoData Media_GetPreviewSeek() const override;
    void Media_ClearPreviewSeek() override;
    int Media_GetAudioChannelCount() override;
    void Media_SetVolumeAudioChannels(const std::vector<float>& volumes) override;
    void Media_SetPanAudioChannels(const std::vector<float>& pans) override;
    std::vector<float> Media_GetAudioPeaks() override;

    //! The frame index of a time: its value less the start value of the player's range.
    int Media_ConvertRationalToFrame(const opentime::RationalTime& time);
    //! Fills the media tags and the audio channel count from the media information; a
    //! non-numeric "Audio Channels" tag throws.
    void SetupMetaData(const vl::io::Info& info);
    //! One range per clip of the timeline's video tracks flattened into one, in track order.
    std::vector<opentime::TimeRange> GetCuts(opentimelineio::Timeline* timeline);
    //! Whether the item's encrypted media is decrypted while it is read.
    bool Media_UseRandomAccessCipher(Movie& movie);
    //! Hands the stored audio device to the player.
    void UpdateAudioDevice();
    //! "0-480000/48000" becomes "0-480000/48 KHz"; other texts come back unchanged.
    QString FormatAudioTime(QString& text);
    //! "a-b/c" becomes "a-b/c Fps" ("0-0/0 Fps" below two frames); other texts unchanged.
    QString FormatVideoTime(QString& text);

    //! The option sets of the playing timeline and of the preview timeline, as an open builds
    //! them for an item.
    struct TimelineOptions {
        vl::timeline::Options main;
        vl::timeline::Options preview;
    };
    static TimelineOptions BuildTimelineOptions(const Movie& movie, float defaultSpeed);

    //! Starts opening a movie file on the engine's reader threads while the window is built:
    //! the first open of the file with the options of a newly added item takes that reader
    //! instead of opening the file again. Paths the engine reads as image sequences, and
    //! anything but a local movie, are left alone. True when the movie is being read ahead.
    static bool ReadAhead(const std::string& path);
    //! Starts reading a timeline file on a thread of its own while the window is built: `find`
    //! names the file there (nothing is read unless it names an ".otio" file). The first open
    //! of that file, unchanged, takes the timeline instead of reading it again.
    static void ReadTimelineAhead(std::function<std::string()> find);
    //! Drops a read-ahead that no open took, of a movie and of a timeline file.
    static void ReleaseReadAhead();

    //! Test only: runs one pass of the preview tick at once.
    void TickPreviewsForTests() { previewTick(); }

    //! The preview timeline, opened on the first call after an open; null while nothing is open
    //! or when it could not be opened (the error is logged once, and no preview is shown).
    std::shared_ptr<vl::timeline::Timeline> PreviewSource();

    QSharedPointer<vl::qt::TimelinePlayer> player;
    //! The bound of the decoded pictures the open item's reader was given.
    uint64_t pictureBound = 0;
    std::vector<int> interestingTimes;
    int inPoint = -1;
    int outPoint = -1;
    int audioChannelCount = 0;
    PreviewChannel scrubPreview;
    PreviewChannel timelinePreview;
    //! Made by PreviewSource().
    std::shared_ptr<vl::timeline::Timeline> previewSource;
    //! The 20 ms preview tick (previewTick) while an item is open, riding on the GUI thread's
    //! 5 ms tick so that it wakes the thread no more often; 0 while it does not run.
    int previewTickId = 0;
    void StartPreviewTick();
    void StopPreviewTick();
    vl::audio::DeviceID audioDevice;

private:
    //! The reason of the last open that failed.
    std::string openError;
    //! What the preview timeline is opened from: the open's path or timeline object, and its
    //! option set.
    struct PreviewOrigin {
        std::optional<vl::file::Path> path;
        opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline> timeline;
        vl::timeline::Options options;
        bool tried = false;
    };
    PreviewOrigin previewOrigin;

    //! A movie file whose data ends before its length: forward playback that meets a frame the
    //! reader could not give stops, and the frames before it are asked for, back from there,
    //! until one decodes. That frame is where the file ends; playback stops there from then on.
    struct FileEnd {
        //! Whether the open item is one movie file, whose frames end where its data does.
        bool sought = false;
        //! The frame asked for while going back, -1 when none is.
        int asked = -1;
        //! The last frame that decodes, -1 while it is not known.
        int last = -1;
    };
    FileEnd fileEnd;
    //! Run by the 20 ms timer: stops playback at the file's end, and finds it.
    void checkFileEnd();
    //! Pauses the item at the file's last frame and says so on the viewer and in the log.
    void stopAtFileEnd();

    opentime::RationalTime frameTime(int frame) const;
    bool audioOnly();
    void SaveInPoint();
    void SaveOutPoint();
    void askPreview(PreviewChannel& channel, const opentime::RationalTime& time);
    //! True when the channel's request finished (its frame taken, the next one issued).
    bool pollPreview(PreviewChannel& channel);
    void previewTick();
};
