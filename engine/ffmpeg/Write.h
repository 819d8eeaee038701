#pragma once

#include "engine/core/Audio.h"
#include "engine/io/IO.h"

#include <memory>

struct AVFrame;

namespace vl {
namespace ffmpeg {

//! Encodes images into a movie file with one video stream and, when the Info has audio, one
//! audio stream: PCM (16-bit) in QuickTime files, AAC otherwise. The codec comes from the option
//! "FFmpeg/WriteProfile" (a Profile label; MPEG-4 part 2 without it); the container from the
//! file's extension, or from "FFmpeg/WriteFormat" (a muxer's short name such as "mov" or "mp4").
class Write : public io::IWrite {
protected:
    void _init(const file::Path&, const io::Info&, const io::Options&,
               const std::weak_ptr<log::System>&);

    Write();

public:
    ~Write() override;

    static std::shared_ptr<Write> create(const file::Path&, const io::Info&, const io::Options&,
                                         const std::weak_ptr<log::System>&);

    void writeVideo(const opentime::RationalTime&, const std::shared_ptr<image::Image>&,
                    const io::Options& = io::Options()) override;

    //! Appends samples to the audio stream (any sample type, the Info's channel count and
    //! rate); throws without an audio stream.
    void writeAudio(const std::shared_ptr<audio::Audio>&);

    //! Drains the encoder, writes the trailer and closes the file. A failure throws and
    //! removes the incomplete file. The destructor finishes a writer that was not finished,
    //! logging failures instead of throwing.
    void finish();

private:
    void _encodeVideo(AVFrame*);
    void _initAudio(const audio::Info&);
    void _encodeAudio(AVFrame*);
    void _encodeAudioSamples(bool flush);
    void _finish();
    void _close();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ffmpeg
} // namespace vl
