/*
 * Turns a finished stream download into a file that plays, using the FFmpeg libraries for demuxing
 * and muxing only, so no packet is decoded or encoded again. The way in for a download is
 * finishStreamFile: it tests the first bytes, moves transport stream content aside, has it copied
 * into an MP4 file at the first path, and at last opens the result as a check. The copying and the
 * check open their input through the same helper, which picks the demuxer by file suffix, so the
 * name a file has when it is opened matters. No state is kept between calls.
 */
#include "app/transfer/streamremux.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <memory>
#include <vector>

namespace streamremux {

namespace {

constexpr int kTsPacket = 188;

struct InputCloser {
    // avformat_close_input takes the address of the pointer and sets it to null; here that is the
    // local parameter, and the unique_ptr drops its own copy.
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

//! The demuxer a stream's file should open with, by its suffix: guessing from the bytes takes
//! nearly anything for some audio format.
const AVInputFormat* formatForSuffix(const QString& path) {
    // Lower case first, so that "CLIP.TS" and "clip.ts" pick the same demuxer.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ts")) {
        return av_find_input_format("mpegts");
    }
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v") ||
        suffix == QLatin1String("mov")) {
        return av_find_input_format("mov");
    }
    if (suffix == QLatin1String("webm") || suffix == QLatin1String("mkv")) {
        return av_find_input_format("matroska");
    }
    // No demuxer for this suffix: openInput then probes the bytes instead.
    return nullptr;
}

//! The file opened with the demuxer of its suffix, else with one its bytes name surely (a guess
//! of low score is no media).
Input openInput(const QString& path) {
    AVFormatContext* context = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // A null format skips the first attempt, so an unknown suffix and a failed open both end in
    // the probing branch. A failed avformat_open_input has already freed its context, so nothing
    // leaks between the two attempts.
    if (const AVInputFormat* format = formatForSuffix(path);
        !format || avformat_open_input(&context, name.constData(), format, nullptr) < 0) {
        context = nullptr;
        if (avformat_open_input(&context, name.constData(), nullptr, nullptr) < 0) {
            return Input();
        }
        // The score runs to 100 and AVPROBE_SCORE_EXTENSION is 50, so a guess of 50 is refused and
        // one of 51 passes. A file opened by its suffix never comes here.
        if (context->probe_score <= AVPROBE_SCORE_EXTENSION) {
            avformat_close_input(&context);
            return Input();
        }
    }
    // From here the context has an owner, and the early return below closes it.
    Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0) {
        return Input();
    }
    return input;
}

// Subtitle, data and attachment streams do not count as media; remuxToMp4 drops them.
bool mediaStream(const AVStream* stream) {
    const AVMediaType type = stream->codecpar->codec_type;
    return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

QString avText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

} // namespace

// Reads up to three packets (564 bytes) and needs at least two (376). A file of exactly 376 bytes
// is tested at offsets 0 and 188; a longer one at 376 as well. A shorter or unreadable file is no
// transport stream.
bool isMpegTs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(kTsPacket * 3);
    if (head.size() < kTsPacket * 2) {
        return false;
    }
    for (qsizetype at = 0; at < head.size(); at += kTsPacket) {
        if (static_cast<unsigned char>(head[at]) != 0x47) {
            return false;
        }
    }
    return true;
}

// Copies packets in one pass: open, map the streams, write the header, shift and write each
// packet, write the trailer. `in` and `out` must be different files, because `out` is deleted
// before `in` is opened.
bool remuxToMp4(const QString& in, const QString& out, QString& error) {
    QFile::remove(out);
    Input input = openInput(in);
    if (!input) {
        error = QStringLiteral("the stream cannot be read");
        return false;
    }
    AVFormatContext* output = nullptr;
    const QByteArray outName = QFile::encodeName(out);
    if (avformat_alloc_output_context2(&output, nullptr, "mp4", outName.constData()) < 0 ||
        !output) {
        error = QStringLiteral("no MP4 writer");
        return false;
    }
    // Frees the output context on every return path. It closes the file only while `pb` is set;
    // avio_closep nulls it, so the explicit closes further down are not repeated here.
    struct OutputCloser {
        AVFormatContext* context;
        ~OutputCloser() {
            if (context->pb) {
                avio_closep(&context->pb);
            }
            avformat_free_context(context);
        }
    } closer{output};

    // Input stream index -> output stream index (-1: dropped).
    std::vector<int> map(input->nb_streams, -1);
    // Counts the streams made so far and so gives the next output index: an input of video, data,
    // audio yields the map 0, -1, 1.
    int streams = 0;
    for (unsigned int i = 0; i < input->nb_streams; ++i) {
        const AVStream* source = input->streams[i];
        if (!mediaStream(source)) {
            continue;
        }
        AVStream* target = avformat_new_stream(output, nullptr);
        if (!target || avcodec_parameters_copy(target->codecpar, source->codecpar) < 0) {
            error = QStringLiteral("stream %1 cannot be copied").arg(i);
            return false;
        }
        // The tag belongs to the input container; zero lets the MP4 writer choose the one it
        // needs.
        target->codecpar->codec_tag = 0;
        // Only a wish: avformat_write_header may replace it, so the packets below are rescaled to
        // the time base read after the header.
        target->time_base = source->time_base;
        map[i] = streams++;
    }
    if (streams == 0) {
        error = QStringLiteral("the stream holds no audio or video");
        return false;
    }
    int code = avio_open(&output->pb, outName.constData(), AVIO_FLAG_WRITE);
    if (code < 0) {
        error = QStringLiteral("cannot write the file: ") + avText(code);
        return false;
    }
    code = avformat_write_header(output, nullptr);
    if (code < 0) {
        error = QStringLiteral("the MP4 writer refused the streams: ") + avText(code);
        avio_closep(&output->pb);
        QFile::remove(out);
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    bool ok = packet != nullptr;
    // Transport streams start at an arbitrary clock: every stream is moved by the same amount,
    // so that the picture starts at 0 (its first frame is the file's first frame) and the
    // others keep their offsets to it; sound from before the first picture gets negative
    // times, which the MP4 writer keeps out of the presentation by an edit list.
    int64_t start = AV_NOPTS_VALUE;
    // The unit of the container's own start_time, which is the fallback when no mapped video
    // stream has a start time.
    AVRational startBase{1, AV_TIME_BASE};
    for (unsigned int i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (map[i] >= 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            stream->start_time != AV_NOPTS_VALUE) {
            start = stream->start_time;
            startBase = stream->time_base;
            break;
        }
    }
    if (start == AV_NOPTS_VALUE && input->start_time != AV_NOPTS_VALUE) {
        start = input->start_time;
    }
    while (ok && (code = av_read_frame(input.get(), packet)) >= 0) {
        const int index = packet->stream_index;
        // Some demuxers add streams while reading, so an index can lie past the map built before
        // the header. Such packets are dropped like those of unmapped streams.
        if (index < 0 || index >= static_cast<int>(map.size()) || map[index] < 0) {
            av_packet_unref(packet);
            continue;
        }
        const AVStream* source = input->streams[index];
        AVStream* target = output->streams[map[index]];
        if (start != AV_NOPTS_VALUE) {
            // The start is converted to the packet's own time base. With a start of 126000 in
            // 1/90000 (1.4 s), a pts of 129600 in the same base becomes 3600, or 0.04 s; a writer
            // base of 1/12800 then makes it 512.
            const int64_t shift = av_rescale_q(start, startBase, source->time_base);
            if (packet->pts != AV_NOPTS_VALUE) {
                packet->pts -= shift;
            }
            if (packet->dts != AV_NOPTS_VALUE) {
                packet->dts -= shift;
            }
        }
        av_packet_rescale_ts(packet, source->time_base, target->time_base);
        packet->stream_index = map[index];
        // The byte position in the input means nothing in the new file; -1 marks it unknown.
        packet->pos = -1;
        // This call takes over the packet's data and leaves the packet blank, also on failure, so
        // it can be reused without an unref.
        code = av_interleaved_write_frame(output, packet);
        if (code < 0) {
            error = QStringLiteral("writing a packet failed: ") + avText(code);
            ok = false;
        }
    }
    av_packet_free(&packet);
    // The trailer completes the MP4 index, so it must come after the last packet and before the
    // file is closed.
    if (ok && (code = av_write_trailer(output)) < 0) {
        error = QStringLiteral("finishing the MP4 file failed: ") + avText(code);
        ok = false;
    }
    avio_closep(&output->pb);
    if (!ok) {
        QFile::remove(out);
    }
    return ok;
}

bool opensAsMedia(const QString& path) {
    Input input = openInput(path);
    if (!input) {
        return false;
    }
    bool media = false;
    for (unsigned int i = 0; i < input->nb_streams; ++i) {
        // A stream whose codec was not recognised does not count, even when its type is audio or
        // video.
        media = media || (mediaStream(input->streams[i]) &&
                          input->streams[i]->codecpar->codec_id != AV_CODEC_ID_NONE);
    }
    if (!media) {
        return false;
    }
    // And it gives a packet.
    AVPacket* packet = av_packet_alloc();
    const bool read = packet && av_read_frame(input.get(), packet) >= 0;
    av_packet_free(&packet);
    return read;
}

// The rename comes first because the MP4 file takes over `path` and because the suffix "ts"
// selects the right demuxer. Judge the outcome by the returned path: `error` is also set when the
// transport stream is kept and returned.
QString finishStreamFile(const QString& path, QString& error) {
    QString result = path;
    if (isMpegTs(path)) {
        const QFileInfo info(path);
        QString ts = info.path() + "/" + info.completeBaseName() + ".ts";
        // Finds a free name beside the file: "clip.mp4" gives "clip.ts", or "clip(1).ts" when that
        // exists.
        for (int counter = 1; QFileInfo::exists(ts); ++counter) {
            ts = info.path() + "/" + info.completeBaseName() + QString("(%1).ts").arg(counter);
        }
        if (!QFile::rename(path, ts)) {
            error = QStringLiteral("the downloaded segments cannot be renamed");
            QFile::remove(path);
            return QString();
        }
        QString remuxError;
        if (remuxToMp4(ts, path, remuxError)) {
            QFile::remove(ts);
        } else {
            // The transport stream stays as what it is.
            error = QStringLiteral("kept as MPEG-TS: ") + remuxError;
            result = ts;
        }
    }
    // Content that was no transport stream comes straight here under its first name.
    if (!opensAsMedia(result)) {
        error = error.isEmpty() ? QStringLiteral("the downloaded file does not open as media")
                                : error + QStringLiteral("; the file does not open as media");
        QFile::remove(result);
        return QString();
    }
    return result;
}

} // namespace streamremux
