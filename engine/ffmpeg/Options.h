#pragma once

#include "engine/core/Audio.h"
#include "engine/io/IO.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vl {
namespace ffmpeg {

//! The option key of the decryption key (secret: never logged).
inline const std::string encryptionKeyOption = "FFmpeg/EncryptionCkey";
//! The option key of the decryption initialisation vector (secret: never logged).
inline const std::string encryptionIVOption = "FFmpeg/EncryptionIvec";
//! The option key of the bytes a reader's decoded pictures may hold at once, given by a program
//! whose own cache of frames bounds them (the player's): without it, or at 0, the bound comes
//! from the reader's I/O cache.
inline const std::string pictureBoundOption = "FFmpeg/PictureBound";

//! The options of the movie reader and its decoders.
struct Options {
    bool yuvToRGBConversion = false;
    audio::Info audioConvertInfo;
    size_t threadCount = 0;
    size_t requestTimeout = 5; //!< milliseconds
    size_t videoBufferSize = 4;
    opentime::RationalTime audioBufferSize = opentime::RationalTime(2.0, 1.0);
    std::string encryptionCkey;
    std::string encryptionIvec;
    //! The bytes the decoded pictures may hold at once (frame threads hold one each); 0: no
    //! bound is known, so a decoder that can work on one frame at a time does. The reader
    //! takes it from `pictureBoundOption` where that is given, else from its cache.
    uint64_t pictureBound = 0;
};

//! Reads the "FFmpeg/..." keys of an option map. Numbers of the wrong form read as 0; a data
//! type label or a rational time of the wrong form throws vl::error::ParseError.
Options getOptions(const io::Options&);

} // namespace ffmpeg
} // namespace vl
