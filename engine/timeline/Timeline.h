#pragma once

#include "engine/timeline/Audio.h"
#include "engine/timeline/Options.h"
#include "engine/timeline/Video.h"

#include "engine/core/ObserverValue.h"
#include "engine/core/Path.h"
#include "engine/io/IO.h"
#include "engine/otio/Timeline.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace timeline {

//! A timeline of clips, gaps and transitions that answers requests for the video layers of a
//! frame and for one second of audio with futures, from a request thread of its own.
//!
//! At most Options::videoRequestCount video and Options::audioRequestCount audio requests are
//! in progress at once; the others wait in arrival order. Destroying the timeline answers
//! every request still queued or in progress, then stops the thread.
class Timeline : public std::enable_shared_from_this<Timeline> {
protected:
    void _init(const opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>&,
               const std::shared_ptr<system::Context>&, const Options&);

    Timeline();

public:
    ~Timeline();

    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    //! A timeline over a timeline object. Errors while the media information is gathered
    //! propagate.
    static std::shared_ptr<Timeline>
    create(const opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>&,
           const std::shared_ptr<system::Context>&, const Options& = Options());

    //! A timeline from a movie or audio file, one frame of an image sequence, a timeline file
    //! or a timeline bundle.
    static std::shared_ptr<Timeline>
    create(const file::Path&, const std::shared_ptr<system::Context>&, const Options& = Options());

    //! The same with a separate audio file.
    static std::shared_ptr<Timeline> create(const file::Path& path, const file::Path& audioPath,
                                            const std::shared_ptr<system::Context>&,
                                            const Options& = Options());

    //! The same from file names parsed with the options' path options.
    static std::shared_ptr<Timeline> create(const std::string& fileName,
                                            const std::shared_ptr<system::Context>&,
                                            const Options& = Options());
    static std::shared_ptr<Timeline> create(const std::string& fileName,
                                            const std::string& audioFileName,
                                            const std::shared_ptr<system::Context>&,
                                            const Options& = Options());

    const std::weak_ptr<system::Context>& getContext() const;

    //! The current timeline object.
    const opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>&
    getTimeline() const;

    //! Set to true (with notification) by tick() once the request thread has taken a timeline
    //! object handed over with setTimeline().
    std::shared_ptr<observer::IValue<bool>> observeTimelineChanges() const;

    //! Replaces the timeline object; requests started after the request thread's next pass
    //! use it. The time range, media information and paths stay.
    void setTimeline(const opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>&);

    const file::Path& getPath() const;
    const file::Path& getAudioPath() const;
    //! The options, with the audio format of the first audio clip added to the I/O options
    //! unless given.
    const Options& getOptions() const;
    const opentime::TimeRange& getTimeRange() const;
    //! The media information of the first video and the first audio clip.
    const io::Info& getIOInfo() const;

    //! Where a new request joins the queue of requests not started yet.
    enum class RequestPlace {
        Last,
        //! Before every queued one: the frame a viewer waits for, whatever read-ahead is queued.
        First
    };

    //! The video layers of the frame at a time of the timeline.
    VideoRequest getVideo(const opentime::RationalTime&, const io::Options& = io::Options(),
                          RequestPlace = RequestPlace::Last);
    //! As getVideo for each time, in their order, queued together: one wake-up of the request
    //! thread for the whole window a cache asks for, not one for each of thousands of frames.
    std::vector<VideoRequest> getVideo(const std::vector<opentime::RationalTime>&,
                                       const io::Options&, RequestPlace = RequestPlace::Last);

    //! One second of audio starting at a time in seconds.
    AudioRequest getAudio(double seconds, const io::Options& = io::Options());

    //! Removes queued requests; their futures report a broken promise. Requests in progress
    //! are answered normally.
    void cancelRequests(const std::vector<uint64_t>&);

    //! Publishes timeline changes; called from the GUI thread.
    void tick();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! Reads a timeline file (".otio") or bundle (".otioz"); nothing for another extension or
//! content that is no timeline. The media of a bundle are read in place from the mapped
//! archive; entries that cannot be read in place throw "{archive}: Invalid zip entry: ...".
opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>
readOTIO(const file::Path&, opentimelineio::ErrorStatus* = nullptr);

//! Reads a timeline file (".otio") ahead of its open, on a thread of its own: `find` names the
//! file there (nothing is read for another extension). The next `readOTIO` of that file takes
//! the timeline, waiting for the read when it is still under way, as long as the read succeeded
//! and the file is as it was; otherwise it reads the file itself. A read-ahead replaces the one
//! before it.
void readOTIOAhead(std::function<file::Path()> find);

//! Ends the read ahead (waiting for it when under way) and drops a timeline no open took.
void releaseOTIOReadAhead();

//! Makes a timeline object from a media file, one frame of an image sequence, a timeline file
//! or a bundle, with an optional separate audio file (an empty path for none). Throws
//! std::runtime_error when nothing can be made of the path.
opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>
create(const file::Path& path, const file::Path& audioPath, const std::shared_ptr<system::Context>&,
       const Options& = Options());
opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>
create(const file::Path&, const std::shared_ptr<system::Context>&, const Options& = Options());

} // namespace timeline
} // namespace vl
