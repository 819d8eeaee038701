#pragma once

#include <engine/otio/Item.h>
#include <engine/otio/SerializableObject.h>
#include <engine/otio/Timeline.h>

#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class MediaBase;
class Movie;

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

    // Current media.
    bool HasMedia();
    bool AudioOnly();
    bool IsFrameSequence();
    //! The first frame number of the current media; 0 when "readTimeCodeFromFile" is off and
    //! `force` is not set; -1 without a back end.
    int GetGlobalStartFrame(bool force);
    //! The text of a frame of an item in a time style.
    QString GetFrameTimeStringFromFrame(int frame, unsigned int movieId, double fps, int style);

    // Timelines of sequences and sub-clips.
    ClipPair GetOTIOClipForDiskMovie(unsigned int item, int index);
    ClipPair GetOTIOClipForMemoryMovie(unsigned int item, int index, int inHandle, int outHandle);
    //! Writes a timeline of the items' files as "mirelo-media-*.otio" in the run's temporary
    //! folder; the path, or empty on failure. `usedItems` gets the items that gave a video clip.
    QString CreateOTIOFile(std::vector<unsigned int> items, std::vector<unsigned int>& usedItems);
    opentimelineio::Timeline* CreateOTIOSubclipMemory(unsigned int item);
    opentimelineio::Timeline* CreateOTIOMemory(unsigned int item,
                                               std::vector<unsigned int>& usedItems);

    // Frame mapping of sequence items.
    void SeqeunceFrameToSourceMovieAndFrame(int frame, unsigned int& item, int& itemFrame);
    Movie* SequenceFrameToSourceMovie(int frame);
    int SourceMovieAndFrameToSeqeunceFrame(unsigned int sequenceItem, unsigned int member,
                                           int memberFrame);
    int SourceMovieAndFrameToSeqeunceFrame(unsigned int member, int memberFrame);

    //! The open back end of the current item, owned; null when nothing is loaded.
    MediaBase* currentMedia = nullptr;
    std::string currentMediaPath;
    bool loadFailed = false;
    unsigned int currentMovieId = 4294967295U;

    static std::unique_ptr<MediaController> instance;
};

//! The media controller, created on first use on the GUI thread.
MediaController* GetMediaController();

//! Test only: drops the media controller.
void ResetMediaControllerForTests();
