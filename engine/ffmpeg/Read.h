#pragma once

#include "engine/io/IO.h"

#include <cstddef>
#include <exception>
#include <cstdint>
#include <memory>

namespace vl {
namespace ffmpeg {

//! The decoded pictures a movie reader holds at most at once for frames of the byte size,
//! beside the images it hands out, with its decoder on one picture at a time: those being
//! copied into their images while the decoder goes on, and the one being decoded. Frames of
//! 32 MiB or more (4K at 16 bits a sample and 4:2:2 or finer) have one copy under way at a
//! time, others up to three. A decoder of frames that each decode on their own runs on frame
//! threads, up to two pictures each, where those stay within the reader's bound
//! (`chooseIntraThreads`); without a cache or bound it decodes one picture at a time.
size_t getPicturesHeld(uint64_t frameBytes);

//! The decoded pictures a movie reader of FFmpeg's own thread count and the picture bound (see
//! `pictureBoundOption`) holds at most at once for the first video stream of its info, of the
//! codec its "Video Codec" tag names: a picture for each frame thread, where the codec's frames
//! each decode on their own and the bound holds them, and the copies in flight (none, and one
//! picture a frame thread, where the decoder writes into the images, which the stream's layout
//! says by keeping the rows it writes); as above for other codecs, unknown ones and no video.
size_t getPicturesHeld(const io::Info&, uint64_t pictureBound);

//! The movie and audio file reader. The file is opened, decoded and converted on a video
//! thread and an audio thread of the reader's own; requests are answered through futures.
class Read : public io::IRead {
protected:
    void _init(const file::Path&, const std::vector<file::MemoryRead>&, const io::Options&,
               const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Read();

public:
    ~Read() override;

    //! Throws only for option values of the wrong form (vl::error::ParseError).
    static std::shared_ptr<Read> create(const file::Path&, const io::Options&,
                                        const std::shared_ptr<io::Cache>&,
                                        const std::weak_ptr<log::System>&);
    static std::shared_ptr<Read> create(const file::Path&, const std::vector<file::MemoryRead>&,
                                        const io::Options&, const std::shared_ptr<io::Cache>&,
                                        const std::weak_ptr<log::System>&);

    std::future<io::Info> getInfo() override;
    //! The frame for the time; the future holds the error "<file>: Cannot read frame <n>"
    //! where a damaged file has no frame the decoder can reach there.
    std::future<io::VideoData> readVideo(const opentime::RationalTime&,
                                         const io::Options& = io::Options()) override;
    std::future<io::AudioData> readAudio(const opentime::TimeRange&,
                                         const io::Options& = io::Options()) override;
    void cancelRequests() override;
    void cancelVideo(const opentime::RationalTime&, const io::Options& = io::Options()) override;
    //! The first frame is decoded and held by the decoder, not answered or cached: the first
    //! request for it then takes it without a seek.
    void primeVideo() override;

    //! The frame threads the video decoder was opened with, known once the info is: 0 where it
    //! decodes one frame at a time (slice threads or one thread; diagnostics).
    size_t getVideoFrameThreads() const;
    //! How often the decoders were positioned anew (diagnostics: sequential reads never seek).
    size_t getVideoSeekCount() const;
    size_t getAudioSeekCount() const;
    //! How often the video decoder let go of its decoded pictures, idle for a second after
    //! its last request (only where every frame decodes on its own; the seek the next frame
    //! then takes is not counted above).
    size_t getVideoReleaseCount() const;

private:
    void _videoThread();
    //! Answers the requests whose images are filled, in order; with `wait`, all of them.
    void _finishVideo(bool wait);
    //! Logs the error that stopped a thread (an open that failed, a decoder that failed).
    void _logError(const std::exception&);
    void _audioThread();
    void _cancelVideoRequests();
    void _cancelAudioRequests();
    void _stopAudio();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ffmpeg
} // namespace vl
