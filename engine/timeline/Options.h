#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Path.h"
#include "engine/io/IO.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace vl {
namespace timeline {

//! How the separate audio of an image sequence is found.
enum class FileSequenceAudio {
    None,      //!< no separate audio
    BaseName,  //!< an audio file named after the sequence's base name
    FileName,  //!< the file named by Options::fileSequenceAudioFileName
    Directory, //!< an audio file in Options::fileSequenceAudioDirectory
};
VL_ENUM_DECLARE(FileSequenceAudio);

//! The options a timeline is created with.
struct Options {
    FileSequenceAudio fileSequenceAudio = FileSequenceAudio::BaseName;
    std::string fileSequenceAudioFileName;
    std::string fileSequenceAudioDirectory;
    //! The most video and audio requests in progress at once.
    size_t videoRequestCount = 16;
    size_t audioRequestCount = 16;
    //! The longest wait of the idle request thread for new work.
    std::chrono::milliseconds requestTimeout = std::chrono::milliseconds(5);
    //! How long a reader no request has used stays open: after it, the readers are closed but
    //! those of the last clips asked for (a paused player's readers would otherwise keep
    //! their threads and buffers for clips far from the playhead).
    std::chrono::milliseconds readerIdleTimeout = std::chrono::milliseconds(2000);
    //! Given to every reader of the timeline.
    io::Options ioOptions;
    file::PathOptions pathOptions;

    bool operator==(const Options&) const;
    bool operator!=(const Options&) const;
};

} // namespace timeline
} // namespace vl
