#pragma once

#include "engine/io/IO.h"

#include <memory>

struct AVFrame;

namespace vl {
namespace ffmpeg {

//! Encodes images into a movie file with one video stream. The codec comes from the option
//! "FFmpeg/WriteProfile" (a Profile label; MPEG-4 part 2 without it).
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

    //! Drains the encoder, writes the trailer and closes the file. A failure throws and
    //! removes the incomplete file. The destructor finishes a writer that was not finished,
    //! logging failures instead of throwing.
    void finish();

private:
    void _encodeVideo(AVFrame*);
    void _finish();
    void _close();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ffmpeg
} // namespace vl
