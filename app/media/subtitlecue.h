#pragma once

#include <QString>

//! One timed text cue of a media item's subtitles.
struct SubtitleCue {
    //! Start in seconds, inclusive.
    double start = 0.0;
    //! End in seconds, exclusive.
    double end = 0.0;
    //! The cue's lines joined with "\n", trimmed.
    QString text;
};
