#pragma once

#include <functional>

#include "app/media/mediabase.h"
#include "app/media/mediacontrollerhooks.h"

#include <engine/otio/Item.h>
#include <engine/otio/SerializableObject.h>
#include <engine/otio/Timeline.h>

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MediaBase;
class Movie;
class QObject;
class QThread;

namespace medianeighbours {
enum class CommentView;
}

namespace vl::timeline {
class Player;
}

//! The media controller: the current media of the playlist and the services around it (file
//! types, in-memory timelines of sequences and sub-clips, frame mapping of sequences, time
//! texts).
class MediaController {
public:
    //! A video item and an audio item of the timeline; either may be null.
    using ClipPair = std::pair<opentimelineio::SerializableObject::Retainer<opentimelineio::Item>,
                               opentimelineio::SerializableObject::Retainer<opentimelineio::Item>>;

    MediaController();
    ~MediaController();

    MediaController(const MediaController&) = delete;
    MediaController& operator=(const MediaController&) = delete;

    //! The format name ("mp4", "mov", "png", ...) that a file's first bytes show, or an empty
    //! text. The header holds at least the first 39 bytes of the file (callers pass 128).
    static std::string GetFileType(unsigned char* header);

    //! As GetFileType, but a signature of only two bytes ("bmp", "sgi") counts only when the
    //! header's fixed fields hold values such a file can have. Used where a chance match of
    //! random bytes would be taken for a file (the test for encrypted media).
    static std::string GetFileTypeStrict(unsigned char* header);

    //! The thumbnail of an item rendered by a short-lived back end, null when there is none;
    //! stores what the render learned about the media in the item.
    static QImage GenerateThumbnail(unsigned int movieId, int frame, int width, int height);
    //! A thumbnail in three steps, so that the render can run on a thumbnail worker: the item's
    //! file and speed read under the playlist lock (false when no file exists there), the
    //! render (any thread for engine media, the GUI thread for PDF pages), and what it learned
    //! written to the item (GUI thread), which GenerateThumbnail does in one go.
    struct ThumbnailWork {
        MediaBase::Media_Open_Args args;
        int width = 0;
        int height = 0;
        bool pdf = false;
        QImage image;
        MediaMetaData meta;
    };
    static bool PrepareThumbnail(unsigned int movieId, int frame, int width, int height,
                                 ThumbnailWork& work);
    static void RenderThumbnail(ThumbnailWork& work);
    static QImage ApplyThumbnail(const ThumbnailWork& work);
    //! True from a load until a quarter of a second after the viewer has shown the loaded
    //! item's first frame (at most a few seconds): thumbnails, which open their media a second
    //! time on this thread, wait meanwhile.
    bool ThumbnailsWaitForFirstFrame() const { return !firstFrameWait.expired(); }

    // Loading and unloading.
    //! Makes an item current at a frame; false when it has no file, the file is missing or no
    //! back end opens it (the status then reads "Loading Error").
    bool LoadMedia(unsigned int movieId, int frame);
    //! Closes the current back end. Flag 1 rebuilds the menus and redraws; flag 2 marks an
    //! unload for frame export.
    void UnloadMedia(int flags);
    bool LoadMediaImpl(unsigned int movieId, int frame);
    //! Opens the back end already stored in currentMedia; on failure it is deleted.
    bool TryMedia(MediaBase::Media_Open_Args const& args);
    void CommonMediaSetup(unsigned int movieId);
    //! Opens an item for the frame grabs: its PDF back end for a PDF, else the saved-frame
    //! back end.
    bool LoadMediaForSavedFrame(unsigned int movieId, int frame);
    void CommonMediaSetupSavedFrame(unsigned int movieId);
    //! The current back end's frame grab (null without a back end or when the render failed).
    QImage GetImageForSaveFrame(bool withCompare);
    //! Unloads and forgets the current item's local file; the item stays current.
    void UnlocateMedia();
    void SetLayer(int layer);
    //! The cache size of the back end, halved while A/B compare holds a second back end.
    void SetCacheSize(unsigned long bytes, int readBehindFrames);
    void UpdateNotesWindowAndSidebarForLoad();
    void UpdateNotesWindowAndSidebarForUnload(int flags);

    // Current media.
    bool HasMedia();
    bool IsDownloading();
    int GetTransferPercentage();
    std::string GetShortHashCurrentMedia();
    QString GetCurrentMovieName();
    bool IsEncodedMovie();
    bool AudioOnly();
    bool IsFrameSequence();
    //! The engine player of the current back end; null without one or for other back ends.
    std::shared_ptr<vl::timeline::Player> GetEnginePlayer();

    // Back-end accessors: the values of the current back end, defaults without one.
    int GetCurrentFrame();
    int GetNumberOfFrames();
    int GetInPoint();
    int GetOutPoint();
    void SetInPoint();
    void SetOutPoint();
    void ClearInOutPoints();
    double GetPlaySpeed();
    bool IsMediaPlaying();
    double GetTimeScale();
    double GetTargetFramesPerSecond();
    //! The current item's frame rate, for its frames given or read as seconds: its own, or,
    //! while its details are not read yet (they come with its thumbnail, made after its first
    //! frame), the open media's; 0 when neither is known.
    float CurrentItemFrameRate();
    void SetLoopModeEnabled(bool value);
    bool IsLoopModeEnabled();
    void SetPingPongEnabled(bool value);
    bool IsPingPongModeEnabled();
    std::vector<opentime::TimeRange> GetCuts();
    std::vector<opentime::TimeRange> GetCachedFrames();
    std::vector<std::string> GetLayers();
    int GetActiveLayer();
    int GetMediaWidth();
    int GetMediaHeight();
    bool AudioDeviceIsValid(vl::audio::DeviceID device);
    void SetAudioDevice(vl::audio::DeviceID device);

    // Play state.
    //! The one implementation of a play-state change: control check (unless the state is a
    //! received one), clamping to the in/out range (wrapping while playing), the item's last
    //! frame, the back end and the review sync.
    void SetPlayStateImpl(double speed, int frame, bool applyToMedia, bool sendToSession,
                          bool checkControl);
    //! A play state of the program's own: applied, not sent; refused (with the warning) while
    //! the user may not control playback.
    void SetPlayState(double speed, int frame);
    //! A play state received from the sync session or the review sync: applied, not sent, and
    //! shown whether or not the local user may control playback (that check is for the user's
    //! own commands).
    void ApplyReceivedPlayState(double speed, int frame);
    //! A local play state: sent to the review sync, applied when asked.
    void SendSetPlayState(double speed, int frame, bool applyToMedia);
    void SendPlayStateForVLRRenderTimeline(double speed, int frame);
    void TogglePlay();
    //! Jumps to the frame at `position` of `range`.
    void UpdateTimeline(int position, int range);
    //! Shows a comment's frame, or its frame range when duration is not 0.
    void SetFrameAndDuration(unsigned int movieId, int frame, int duration);
    void SetInOutPoint(int in, int out);
    bool IsTimeCached(opentime::RationalTime& time);

    // Speed, audio and the comment views.
    //! The speed the play state was given: the back end's speed without the user's multiplier
    //! and the item's own frame rate (Tools > Modify Frame Rate).
    double GetUnmodifiedPlaySpeed();
    //! What the item's chosen frame rate makes of its speed at the frame: the rate over the
    //! media's own (for a sequence, those of the member shown there), 1 when none is chosen.
    double ItemRateFactor(int frame);
    void SendSetArbitrarySpeed(float rate);
    void SendSetArbitrarySpeedToAllFiles(float rate);
    void SetVolume(int value);
    void SetAudioOffset(double seconds);
    void SetOutputDeviceActive(bool value);
    void SetOutputDeviceDelayInFrames(int frames);
    void AudioUpdate();
    bool IsDesktopAudioMuted();
    double GetAdjustedAudioOffset();
    void CheckAndSubmitMireloNoteForPlayStateChange(double speed, int frame);
    void SubmitMireloNoteIfEditInProgress();
    void UpdateNotesWindowAndSidebarForSpeedChange(float speed);
    void UpdateOrvaneForPlayListChange(std::string& assetVersionId, unsigned int movieId,
                                       int frame);
    void UpdateOrvaneForPlayStateChange(std::string& assetVersionId);
    //! The page scripts the two calls above run on the tracking service's pages; for a
    //! sequence item the id becomes that of the member shown. The play state needs media.
    std::string OrvanePlayListChangeScript(std::string& assetVersionId, unsigned int movieId,
                                           int frame);
    std::string OrvanePlayStateScript(std::string& assetVersionId);
    //! The first frame number of the current media; 0 when "readTimeCodeFromFile" is off and
    //! `force` is not set; -1 without a back end.
    int GetGlobalStartFrame(bool force);
    //! The text of a frame of an item in a time style, the frame counted as the current
    //! media's clock counts it (a member's note on a sequence at its frame in the sequence).
    QString GetFrameTimeStringFromFrame(int frame, unsigned int movieId, double fps, int style);
    //! The same with the frame counted in the item's own numbering, as its clock shows it
    //! whichever item is current.
    QString ItemFrameTimeString(int frame, unsigned int movieId, double fps, int style);
    //! The number the time display shows for the current media's first frame: what a person
    //! reads on the clock and the ruler, types into Go To and finds in a saved frame's name
    //! (an image sequence's first file number when timecodes are read from the files).
    int FirstShownFrameNumber();
    //! The same for an item, whichever item is current and whichever back end holds it (the
    //! player or the one that renders saved frames): the current one's start from its open
    //! media, which the item keeps, another's from what it kept (or its media's record).
    int FirstShownFrameNumber(unsigned int movieId);
    //! The frame count the timecode display shows for the first frame of the item (its
    //! timecode offset and the current media's own start).
    long FirstShownTimecodeFrame(unsigned int movieId, double fps);
    //! The start of an item's media in frames: the current item's from its open media (kept in
    //! the item), another's as kept; 0 when "readTimeCodeFromFile" is off.
    int ItemStartFrame(unsigned int movieId);
    //! The text of the current frame in the "timeCodeStyle" style (page numbers for PDFs).
    QString GetFrameTimeString();

    // Timelines of sequences and sub-clips.
    ClipPair GetOTIOClipForDiskMovie(unsigned int item, int index);
    ClipPair GetOTIOClipForMemoryMovie(unsigned int item, int index, int inHandle, int outHandle);
    //! The most members a sequence's timeline is written for: a timeline costs memory and
    //! file size for each member, far past any edit's count of shots.
    static constexpr std::size_t kMaxSequenceMembers = 20000;
    //! Writes a timeline of the items' files as "mirelo-media-*.otio" in the run's temporary
    //! folder; the path, or empty on failure (also for more than `kMaxSequenceMembers` items,
    //! which the engine log names). `usedItems` gets the items that gave a video clip.
    QString CreateOTIOFile(std::vector<unsigned int> items, std::vector<unsigned int>& usedItems);
    opentimelineio::Timeline* CreateOTIOSubclipMemory(unsigned int item);
    opentimelineio::Timeline* CreateOTIOMemory(unsigned int item,
                                               std::vector<unsigned int>& usedItems);

    // Frame mapping of sequence items.
    //! The rate a sequence item's timeline plays at: the open timeline's when the sequence is
    //! shown, else the rate kept from it, else the rate its members' timeline takes; 0 without
    //! a member that has a rate. A rate found is kept in the item's `fps`.
    double SequenceFramesPerSecond(unsigned int sequenceItem);
    void SeqeunceFrameToSourceMovieAndFrame(int frame, unsigned int& item, int& itemFrame);
    Movie* SequenceFrameToSourceMovie(int frame);
    int SourceMovieAndFrameToSeqeunceFrame(unsigned int sequenceItem, unsigned int member,
                                           int memberFrame);
    int SourceMovieAndFrameToSeqeunceFrame(unsigned int member, int memberFrame);

    // Waveforms of audio-only items (mediacontrollerwaveform.cpp).
    //! Sets up a waveform job for the item and runs it on a thread of its own.
    void GenerateWaveFormForMovie(unsigned int item);
    void AddFormThread(QThread* thread);
    //! Drops the first entry equal to the thread.
    void RemoveWaveFormThread(QThread* thread);
    //! Asks every running waveform thread to stop and waits for each (decoding stops at its
    //! next packet, drawing at its next column).
    void TerminateAllWaveformThreads();
    std::vector<QThread*> GetWaveFormThreads();
    //! On the main thread: stores a finished picture in the item (style 0 mixed, 1 per
    //! channel); the style chosen by "audioOnlyImageType" also becomes the item's thumbnail.
    static void DeliverWaveForm(const QImage& picture, int style, unsigned int item);

    //! The open back end of the current item, owned; null when nothing is loaded.
    MediaBase* currentMedia = nullptr;
    //! The path the back end was opened with: the key of the current item's record.
    std::string currentMediaPath;
    //! The last load found the file but no back end opened it.
    bool loadFailed = false;
    //! Why the back end refused the current item's file, when it said.
    std::string loadFailedReason;
    unsigned int currentMovieId = 4294967295U;
    //! Whether an item is loaded (its id is not the invalid one).
    bool HasCurrentItem() const { return 4294967295U != currentMovieId; }
    int volume = 128;
    double audioOffset = 0.0;
    bool outputDeviceActive = false;
    QList<QThread*> waveformThreads;
    std::recursive_mutex waveformThreadsLock; //!< guards waveformThreads only
    int outputDeviceDelayInFrames = 3;
    bool speedChangeRefreshPending = false;
    //! The user's speed multiplier; every successful load resets it to 1.
    float playbackRate = 1.0F;
    //! Alive while the last load waits for its first frame (ThumbnailsWaitForFirstFrame).
    std::weak_ptr<void> firstFrameWait;

    static std::unique_ptr<MediaController> instance;

private:
    MediaBase::Media_Open_Args openArgs(Movie* movie, int frame) const;
    void applyColourProfile(Movie* movie, const std::string& path);
    void storeThumbnail(Movie* movie, int frame);
    medianeighbours::CommentView commentViewInUse();
    int clampToRange(double speed, int frame);
    //! The item's timecode offset in frames plus its media's start.
    long timecodeFrame(unsigned int movieId, double fps, int start);
    //! A frame's text in a time style, counted from `firstShown` (the clock's first number) and
    //! for timecodes from the media's `start`.
    QString frameTimeString(int frame, unsigned int movieId, double fps, int style, int firstShown,
                            int start);

    //! Context of the controller's timers: they end with it.
    std::unique_ptr<QObject> _timerContext;

    std::recursive_mutex _waveformMutex; //!< guards only the waveform thread list
    std::vector<QThread*> _waveformThreads;

    //! `IsFrameSequence` of the last path asked: every time label asks it, a timeline's clips
    //! once each as they are laid out.
    std::mutex _frameSequenceMutex;
    std::optional<std::pair<std::string, bool>> _frameSequence;
};

//! The media controller, created on first use on the GUI thread.
MediaController* GetMediaController();

//! Test only: drops the media controller.
void ResetMediaControllerForTests();

//! Test only: the back end local PDF files open with (a recording one); empty for `MediaPDF`.
//! The media controller's reset clears it.
void SetPdfBackEndForTests(std::function<MediaBase*()> make);
