/*
 * Turns the audio of one file into waveform pictures, entirely from memory. SetupWaveFormImage
 * loads the bytes and opens container and decoder, ReadAudioData then fills the interleaved buffer
 * _decoded, and GenerateWaveFormImage draws from it through GetSample; the calls need that order,
 * since each step uses what the one before left in the members. FFmpeg reads the bytes through two
 * static callbacks that share _input, _inputSize and _readPosition with the object. The decode and
 * drawing loops poll StopRequested, and a stopped drawing leaves the caller's image untouched.
 * CleanUp releases everything and serves the destructor, failed setups and a new setup alike.
 */
#include "app/media/ffmpegwaveform.h"

#include "app/core/encrypter.h"
#include "app/core/filehash.h"
#include "app/media/mediacontroller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPainter>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int waveIoBufferSize = 32768;
// Added to the allocation only: avio_alloc_context is told 32768, so FFmpeg does not count these
// 64 bytes as room for data.
constexpr int waveIoBufferPadding = 64;

// Planar formats are first mapped to their packed twin, because ReadAudioData interleaves them
// before storing: AV_SAMPLE_FMT_S16P becomes AV_SAMPLE_FMT_S16 and so Int16. A format without a
// case, such as 64-bit integers, gives Invalid, which makes the setup fail.
FFmpegWaveForm::SampleFormat toSampleFormat(AVSampleFormat format) {
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8:
            return FFmpegWaveForm::UInt8;
        case AV_SAMPLE_FMT_S16:
            return FFmpegWaveForm::Int16;
        case AV_SAMPLE_FMT_S32:
            return FFmpegWaveForm::Int32;
        case AV_SAMPLE_FMT_FLT:
            return FFmpegWaveForm::Float32;
        case AV_SAMPLE_FMT_DBL:
            return FFmpegWaveForm::Float64;
        default:
            return FFmpegWaveForm::Invalid;
    }
}

// Subtracts as unsigned because the Int32 range does not fit an int: 2147483647 - (-2147483648)
// gives 4294967295. For the float formats, -1 to 1 gives 2.
uint32_t span(int minimum, int maximum) {
    return static_cast<uint32_t>(maximum) - static_cast<uint32_t>(minimum);
}

QPen wavePen() {
    return QPen(QBrush(Qt::white), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

FFmpegWaveForm::FFmpegWaveForm() = default;

FFmpegWaveForm::~FFmpegWaveForm() {
    CleanUp();
}

bool FFmpegWaveForm::StopRequested() {
    QThread* thread = QThread::currentThread();
    // The main thread is answered before its interruption flag is looked at, so work run there
    // goes on to its end.
    if (QCoreApplication::instance() && thread == QCoreApplication::instance()->thread()) {
        return false;
    }
    return thread->isInterruptionRequested();
}

// Can be called in any state, also after a setup that failed halfway or twice in a row, since each
// pointer is tested or may be null and is null afterwards.
void FFmpegWaveForm::CleanUp() {
    // The container goes first, while the reader and the input bytes it refers to still exist.
    // With AVFMT_FLAG_CUSTOM_IO set, closing it leaves _ioContext to be freed here.
    if (_formatContext) {
        avformat_close_input(&_formatContext);
    }
    if (_ioContext) {
        // FFmpeg may have replaced the buffer it was given, so the one the context holds now is
        // freed, not _ioBuffer, which could be stale. _ioBuffer is freed directly only when no
        // context was made to take it over.
        av_freep(&_ioContext->buffer);
        avio_context_free(&_ioContext);
    } else if (_ioBuffer) {
        av_free(_ioBuffer);
    }
    _ioBuffer = nullptr;
    if (_codecContext) {
        avcodec_free_context(&_codecContext);
    }
    _decoder = nullptr;
    _decoded.clear();
    // clear() alone keeps the capacity, which for decoded audio can be large.
    _decoded.shrink_to_fit();
    _decodedBytes = 0;
    _reserved = 0;
    // Both loaders in SetupWaveFormImage therefore have to hand over memory that free() accepts.
    std::free(_input);
    _input = nullptr;
    _inputSize = 0;
    _readPosition = 0;
}

int FFmpegWaveForm::ffmpegwaveform_read_buffer(void* opaque, uint8_t* buffer, int size) {
    auto* job = static_cast<FFmpegWaveForm*>(opaque);
    // A seek may have put the position beyond the end; the lower bound of 0 turns that into
    // "nothing left" instead of a negative count. With 100 bytes, position 90 and a request for
    // 32768, 10 bytes are copied and the next call returns -1.
    const int64_t left = std::max<int64_t>(0, job->_inputSize - job->_readPosition);
    const int64_t count = std::min<int64_t>(size, left);
    if (count <= 0) {
        return -1;
    }
    std::memcpy(buffer, job->_input + job->_readPosition, static_cast<size_t>(count));
    job->_readPosition += count;
    return static_cast<int>(count);
}

int64_t FFmpegWaveForm::ffmpegwaveform_seek_buffer(void* opaque, int64_t offset, int whence) {
    auto* job = static_cast<FFmpegWaveForm*>(opaque);
    // FFmpeg may add AVSEEK_FORCE to whence as an extra bit, so it is masked out before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            job->_readPosition = offset;
            return job->_readPosition;
        case SEEK_CUR:
            job->_readPosition += offset;
            return job->_readPosition;
        case SEEK_END:
            job->_readPosition = job->_inputSize + offset;
            return job->_readPosition;
        // A question for the total size, not a seek: the position stays as it is.
        case AVSEEK_SIZE:
            return job->_inputSize;
        default:
            return 0;
    }
}

bool FFmpegWaveForm::SetupWaveFormImage(QString path, bool encrypted) {
    CleanUp();
    const std::string file = path.toStdString();
    long long length = 0;
    if (encrypted) {
        Encrypter encrypter;
        _input = encrypter.DecryptFileToMemory(file, length);
    } else {
        _input = reinterpret_cast<unsigned char*>(ReadMalloc(file.c_str(), length));
    }
    if (!_input || length <= 0) {
        std::free(_input);
        _input = nullptr;
        return false;
    }
    // Has to be set before avformat_open_input, which already reads and seeks through the
    // callbacks.
    _inputSize = length;

    _formatContext = avformat_alloc_context();
    _ioBuffer = static_cast<unsigned char*>(av_malloc(waveIoBufferSize + waveIoBufferPadding));
    if (_formatContext && _ioBuffer) {
        // The object's address goes to FFmpeg as the opaque pointer, so the object must stay in
        // place while the container is open. The 0 and the null write callback make the context
        // read-only.
        _ioContext = avio_alloc_context(_ioBuffer, waveIoBufferSize, 0, this,
                                        &FFmpegWaveForm::ffmpegwaveform_read_buffer, nullptr,
                                        &FFmpegWaveForm::ffmpegwaveform_seek_buffer);
    }
    if (!_ioContext) {
        qDebug() << "Couldn't open input stream in FFmpegWaveForm";
        CleanUp();
        return false;
    }
    _formatContext->pb = _ioContext;
    _formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure FFmpeg frees the passed format context and nulls the pointer, so the CleanUp that
    // follows skips the container and still releases the reader, its buffer and the input.
    if (avformat_open_input(&_formatContext, nullptr, nullptr, nullptr) < 0) {
        qDebug() << "Couldn't open input stream in FFmpegWaveForm";
        CleanUp();
        return false;
    }
    if (avformat_find_stream_info(_formatContext, nullptr) < 0) {
        qDebug() << "Cannot find stream information";
        CleanUp();
        return false;
    }
    const AVCodec* decoder = nullptr;
    // Picks the stream and its decoder in one call; ReadAudioData later drops the packets of other
    // streams by this index.
    _audioStream = av_find_best_stream(_formatContext, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (_audioStream < 0 || !decoder) {
        qDebug() << "Unable to find audio stream in file";
        CleanUp();
        return false;
    }
    _decoder = decoder;
    _codecContext = avcodec_alloc_context3(_decoder);
    if (!_codecContext || avcodec_parameters_to_context(
                              _codecContext, _formatContext->streams[_audioStream]->codecpar) < 0) {
        qDebug() << "Unable to to setup decoder context";
        CleanUp();
        return false;
    }
    if (avcodec_open2(_codecContext, _decoder, nullptr) < 0) {
        qDebug() << "Cannot open audio decoder";
        CleanUp();
        return false;
    }
    // Taken after avcodec_open2, because a decoder may settle its sample format only while
    // opening.
    _channelCount = _codecContext->ch_layout.nb_channels;
    _bytesPerSample = av_get_bytes_per_sample(_codecContext->sample_fmt);
    _sampleFormat = toSampleFormat(_codecContext->sample_fmt);
    // Drawing and interleaving divide by the channel count and the sample size, so neither may be
    // 0 once the setup succeeded.
    if (_sampleFormat == Invalid || _channelCount <= 0 || _bytesPerSample <= 0) {
        const char* name = av_get_sample_fmt_name(_codecContext->sample_fmt);
        qDebug().noquote() << "Invalid format " + QString(name ? name : "none");
        CleanUp();
        return false;
    }
    return true;
}

// Adds one frame's interleaved bytes. _reserved follows the planned capacity: with 1000 reserved,
// 900 used and 200 more to come, 1100 are needed and 1250 get reserved, so long streams are not
// copied at each frame.
void FFmpegWaveForm::_append(const uint8_t* data, int64_t size) {
    const int64_t needed = _decodedBytes + size;
    if (needed > _reserved) {
        // Grow by a quarter at least, and always to what this frame needs, also when the
        // container told no bit rate or duration and the reserve started at 0.
        _reserved = std::max<int64_t>(needed, static_cast<int64_t>(_reserved * 1.25));
        _decoded.reserve(static_cast<size_t>(_reserved));
    }
    _decoded.insert(_decoded.end(), data, data + size);
    _decodedBytes = needed;
}

// Needs a successful SetupWaveFormImage. A stop request ends the loop early but still gives true
// if bytes were decoded by then, so the result does not tell whether the stream is complete.
bool FFmpegWaveForm::ReadAudioData() {
    if (!_formatContext || !_codecContext) {
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (!frame || !packet) {
        qDebug() << "Could not alloc audio frame";
        av_frame_free(&frame);
        av_packet_free(&packet);
        return false;
    }
    // Bits per second to bytes per second. The product with the length is a first guess at the
    // decoded size: 1536000 bit/s over 10 s gives 1920000 bytes, which fits uncompressed audio;
    // compressed audio decodes to more and grows in _append.
    const int64_t bitRate = _formatContext->bit_rate / 8;
    // The container duration is in microseconds, and an unknown one is negative, which counts as 0
    // here.
    const double seconds = _formatContext->duration > 0
                               ? static_cast<double>(_formatContext->duration) / 1000000.0
                               : 0.0;
    _reserved = std::max<int64_t>(0, static_cast<int64_t>(static_cast<double>(bitRate) * seconds));
    _decoded.clear();
    // Caps the first allocation at 4294967296 bytes, whatever bit rate and duration the container
    // claims.
    _decoded.reserve(static_cast<size_t>(std::min<int64_t>(_reserved, int64_t(1) << 32)));
    _decodedBytes = 0;
    const bool planar = av_sample_fmt_is_planar(_codecContext->sample_fmt) != 0;
    std::vector<uint8_t> interleaved;
    while (!StopRequested() && av_read_frame(_formatContext, packet) >= 0) {
        if (packet->stream_index != _audioStream) {
            av_packet_unref(packet);
            continue;
        }
        // A packet the decoder refuses is skipped and decoding goes on with the next one. The
        // decoder does not refuse for a full output, because the loop below takes out every ready
        // frame before another packet is sent.
        if (avcodec_send_packet(_codecContext, packet) < 0) {
            qDebug() << "Error submitting the packet to the decoder";
            av_packet_unref(packet);
            continue;
        }
        av_packet_unref(packet);
        while (avcodec_receive_frame(_codecContext, frame) >= 0) {
            // Bytes of all channels together, with alignment 1 so no padding is counted: 1024
            // stereo 16-bit samples give 4096.
            const int size = av_samples_get_buffer_size(nullptr, _channelCount, frame->nb_samples,
                                                        _codecContext->sample_fmt, 1);
            if (size > 0) {
                if (!planar) {
                    _append(frame->extended_data[0], size);
                } else {
                    // Planar frames hold one block per channel. Taking one sample of each channel
                    // in turn gives the order L R L R that GetSample's index expects; for the 4096
                    // bytes above, each channel supplies 2048.
                    interleaved.resize(static_cast<size_t>(size));
                    uint8_t* out = interleaved.data();
                    const int perChannel = size / _channelCount;
                    for (int pos = 0; pos < perChannel; pos += _bytesPerSample) {
                        for (int c = 0; c < _channelCount; ++c) {
                            std::memcpy(out, frame->extended_data[c] + pos,
                                        static_cast<size_t>(_bytesPerSample));
                            out += _bytesPerSample;
                        }
                    }
                    _append(interleaved.data(), size);
                }
            }
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return _decodedBytes > 0;
}

void FFmpegWaveForm::GetRange(SampleFormat format, int* minimum, int* maximum) {
    switch (format) {
        case UInt8:
            *minimum = 0;
            *maximum = 255;
            break;
        case Int16:
            *minimum = -32768;
            *maximum = 32767;
            break;
        // Written as a subtraction because 2147483648 does not fit an int literal.
        case Int32:
            *minimum = -2147483647 - 1;
            *maximum = 2147483647;
            break;
        // Matches the clamping in GetSample, so a float sample cannot be drawn outside its lane.
        case Float32:
        case Float64:
            *minimum = -1;
            *maximum = 1;
            break;
        default:
            *minimum = 0;
            *maximum = 0;
            break;
    }
}

double FFmpegWaveForm::GetSample(int64_t index) const {
    // The whole sample must lie inside the buffer: with 8 bytes at 2 per sample, index 3 ends at 8
    // and is read, while index 4 would end at 10 and gives 0.0.
    if (index < 0 || _bytesPerSample <= 0 ||
        (index + 1) * static_cast<int64_t>(_bytesPerSample) > _decodedBytes) {
        return 0.0;
    }
    const uint8_t* p = _decoded.data() + index * _bytesPerSample;
    switch (_sampleFormat) {
        case UInt8:
            return *p;
        case Int16: {
            int16_t v;
            // Copied instead of cast, since the buffer is a plain byte array without a promise of
            // alignment.
            std::memcpy(&v, p, sizeof(v));
            return v;
        }
        case Int32: {
            int32_t v;
            std::memcpy(&v, p, sizeof(v));
            return v;
        }
        case Float32: {
            float v;
            std::memcpy(&v, p, sizeof(v));
            return std::clamp(static_cast<double>(v), -1.0, 1.0);
        }
        case Float64: {
            double v;
            std::memcpy(&v, p, sizeof(v));
            return std::clamp(v, -1.0, 1.0);
        }
        default:
            return 0.0;
    }
}

bool FFmpegWaveForm::_startDrawing(int width, int height, QImage& picture, int& minimum,
                                   int& maximum) const {
    if (StopRequested() || _channelCount <= 0 || _bytesPerSample <= 0 || width <= 0 ||
        height <= 0) {
        return false;
    }
    picture = QImage(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    GetRange(_sampleFormat, &minimum, &maximum);
    return true;
}

// Each column shows the span between the lowest and highest sample of its slice, per channel.
void FFmpegWaveForm::DrawWaveform(int width, int height, QImage& out) {
    QImage picture;
    int minimum = 0;
    int maximum = 0;
    if (!_startDrawing(width, height, picture, minimum, maximum)) {
        return;
    }
    const double range = span(minimum, maximum);
    const int ch = _channelCount;
    // Sample frames per column, rounded down: 480000 stereo frames over 1920 columns give 250, a
    // stride of 500 samples. A remainder smaller than the width is not drawn.
    const int64_t frames = _decodedBytes / _bytesPerSample / ch / width;
    const int64_t stride = frames * ch;
    // A tenth of the height is shared out as gaps. At 1080 with two channels the gap is 54 and the
    // lane floor((1080 - 162) / 2) = 459, so the lanes start at 54 and 567.
    const int gap = static_cast<int>(height * 0.1 / ch);
    const int laneHeight =
        static_cast<int>(std::floor(static_cast<double>(height - (ch + 1) * gap) / ch));
    {
        QPainter painter(&picture);
        painter.setPen(wavePen());
        for (int c = 0; c < ch; ++c) {
            if (StopRequested()) {
                return;
            }
            const int top = gap + c * (laneHeight + gap);
            for (int x = 0; x < width; ++x) {
                if (StopRequested()) {
                    return;
                }
                // The limits start swapped so that the first sample replaces both.
                double largest = minimum;
                double smallest = maximum;
                for (int64_t i = x * stride + c; i < (x + 1) * stride; i += ch) {
                    const double v = GetSample(i);
                    largest = std::max(largest, v);
                    smallest = std::min(smallest, v);
                }
                // Heights above the lane's bottom, subtracted below because y grows downwards. A
                // 16-bit peak of 32767 gives 459 in a 459 lane and so reaches its top.
                const int up = static_cast<int>((largest - minimum) * laneHeight / range);
                const int down = static_cast<int>((smallest - minimum) * laneHeight / range);
                if (StopRequested()) {
                    return;
                }
                painter.drawLine(x, top + laneHeight - up, x,
                                 top + laneHeight - down + (up == down ? 1 : 0));
            }
        }
    }
    out = picture.convertToFormat(QImage::Format_RGBA8888);
}

void FFmpegWaveForm::DrawCombinedWaveform(int width, int height, QImage& out) {
    QImage picture;
    int minimum = 0;
    int maximum = 0;
    if (!_startDrawing(width, height, picture, minimum, maximum)) {
        return;
    }
    const double range = span(minimum, maximum);
    const int ch = _channelCount;
    const int margin = static_cast<int>(height * 0.05);
    const int drawing = height - 2 * margin;
    // Counts samples of all channels, unlike the per-channel frames in DrawWaveform.
    const int64_t perColumn = _decodedBytes / _bytesPerSample / width;
    const int64_t total = _decodedBytes / _bytesPerSample;
    // Equal weights summing to 1 make the mix an average, which stays inside the format's range:
    // 1000 and 3000 mix to 2000.
    const double weight = 1.0 / ch;
    {
        QPainter painter(&picture);
        painter.setPen(wavePen());
        for (int x = 0; x < width; ++x) {
            if (StopRequested()) {
                return;
            }
            double largest = minimum;
            double smallest = maximum;
            for (int64_t k = 0; k < perColumn; k += ch) {
                double mix = 0.0;
                for (int i = 0; i < ch; ++i) {
                    const int64_t index = x * perColumn + k + i;
                    // perColumn need not be a multiple of the channel count, so the last group of
                    // the last column can reach beyond the final sample.
                    if (index < total) {
                        mix += GetSample(index) * weight;
                    }
                }
                largest = std::max(largest, mix);
                smallest = std::min(smallest, mix);
            }
            // Silence in a float format lands in the middle: at height 1080, 972 - 1 * 972 / 2 +
            // 54 = 540.
            const int top =
                static_cast<int>(drawing - (largest - minimum) * drawing / range + margin);
            int bottom =
                static_cast<int>(drawing - (smallest - minimum) * drawing / range + margin);
            if (bottom == top) {
                ++bottom;
            }
            if (StopRequested()) {
                return;
            }
            painter.drawLine(x, top, x, bottom);
        }
    }
    out = picture.convertToFormat(QImage::Format_RGBA8888);
}

void FFmpegWaveForm::GenerateWaveFormImage(int style, unsigned int item) {
    QImage picture;
    if (style != 0) {
        DrawWaveform(1920, 1080, picture);
    } else {
        DrawCombinedWaveform(1920, 1080, picture);
    }
    // Catches both a drawing that gave up, which leaves the picture null, and a stop that came
    // after the last column.
    if (StopRequested() || picture.isNull()) {
        return;
    }
    const int index = style != 0 ? 1 : 0;
    // The lambda holds its own QImage and no pointer to this object, so the job may be destroyed
    // before the main thread runs it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [picture, index, item] { MediaController::DeliverWaveForm(picture, index, item); },
        Qt::QueuedConnection);
}
