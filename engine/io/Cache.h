#pragma once

#include "engine/io/IO.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vl {
namespace io {

//! The shared cache of decoded video frames and audio, limited by bytes. The limit is split
//! nine to one (in single precision) between video and audio; each part drops its least
//! recently used entries first. One mutex guards everything; stored images and audio are
//! shared, never copied. A frame let go of is still found while something else holds its image
//! (the player's cache of a timeline), and taken back in: one frame is never decoded into two
//! images at once. Clearing forgets those too.
class Cache : public std::enable_shared_from_this<Cache> {
protected:
    void _init();

    Cache();

public:
    ~Cache();

    //! A cache with the default limit of 1 GiB.
    static std::shared_ptr<Cache> create();

    uint64_t getMax() const;
    //! Sets the limit and evicts each part down to its new share.
    void setMax(uint64_t);
    //! The video and audio shares of the limit.
    uint64_t getVideoMax() const;
    uint64_t getAudioMax() const;

    //! The sum of every entry's size.
    uint64_t getSize() const;
    //! The fill level in percent of the two shares together.
    float getPercentage() const;

    //! Does not count as a use.
    bool containsVideo(const std::string& key) const;
    //! On a hit copies the entry and counts a use.
    bool getVideo(const std::string& key, VideoData&);
    void addVideo(const std::string& key, const VideoData&);

    bool containsAudio(const std::string& key) const;
    bool getAudio(const std::string& key, AudioData&);
    void addAudio(const std::string& key, const AudioData&);

    //! Removes every entry; the limit stays.
    void clear();

protected:
    void _maxUpdate();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! The cache key of a media's information: "<path>;<number>;<key>:<value>;...".
std::string getInfoCacheKey(const file::Path&, const Options&);

//! The cache key of a frame: path, number, time, then the reader options and the request
//! options (the maps are not merged).
std::string getVideoCacheKey(const file::Path&, const opentime::RationalTime&,
                             const Options& readerOptions, const Options& requestOptions);

//! The cache key of audio: as the frame key with the time range in place of the time.
std::string getAudioCacheKey(const file::Path&, const opentime::TimeRange&,
                             const Options& readerOptions, const Options& requestOptions);

//! The request options that can tell one reader's frames apart: those of no plugin ("Layer")
//! and the reader's own ("<plugin>/..."). A reader ignores other plugins' keys, so they go into
//! no key of its: a timeline asks every clip's frames with the clip's "USD/cameraName", and
//! clips showing one file's frames would otherwise decode and keep each frame once a clip.
Options getRequestKeyOptions(const Options& requestOptions, const std::string& plugin);

} // namespace io
} // namespace vl
