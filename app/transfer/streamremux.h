#pragma once

#include <QString>

//! The containers of downloaded streams: an HLS stream of MPEG-TS segments becomes one MP4 file
//! by copying its packets (no re-encode); a file that cannot be turned into MP4 keeps its own
//! container's suffix. Each call runs on the calling thread and opens its files itself, so it
//! may run on a worker thread.
namespace streamremux {

//! True when the file starts as an MPEG transport stream (sync bytes 0x47 every 188 bytes).
bool isMpegTs(const QString& path);

//! Copies the audio and video packets of `in` into a new MP4 file `out` (replaced); false with
//! `error` set when `in` cannot be read or `out` cannot be written, and then `out` is gone.
bool remuxToMp4(const QString& in, const QString& out, QString& error);

//! True when the file opens as media with at least one audio or video stream.
bool opensAsMedia(const QString& path);

//! The downloaded stream at `path` as a file that plays: MPEG-TS content is remuxed into the
//! MP4 file `path`, or, when that fails, kept as the same name with the suffix "ts". Returns
//! the final path, or an empty text (the file removed) when the result does not open as media;
//! `error` then says why.
QString finishStreamFile(const QString& path, QString& error);

} // namespace streamremux
