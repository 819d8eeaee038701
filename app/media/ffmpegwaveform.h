#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVCodec;

//! One waveform job of an audio-only item: the whole file is read into memory, its best audio
//! stream decoded through FFmpeg into one interleaved sample buffer, and the pictures drawn
//! from it (one lane per channel, or all channels mixed). Made on the thread that starts it and
//! used only by its waveform thread afterwards. Off the main thread, a stop request of the
//! running thread (QThread::requestInterruption) ends decoding and drawing at the next check.
class FFmpegWaveForm {
public:
    //! 0 unsigned 8-bit, 1 signed 16-bit, 2 signed 32-bit, 3 32-bit float, 4 64-bit float.
    enum SampleFormat { UInt8 = 0, Int16 = 1, Int32 = 2, Float32 = 3, Float64 = 4, Invalid = -1 };

    FFmpegWaveForm();
    ~FFmpegWaveForm();
    FFmpegWaveForm(const FFmpegWaveForm&) = delete;
    FFmpegWaveForm& operator=(const FFmpegWaveForm&) = delete;

    //! Loads the file (decrypted when `encrypted`) and opens its audio decoder.
    bool SetupWaveFormImage(QString path, bool encrypted);
    //! Decodes the whole stream; true when at least one byte came out.
    bool ReadAudioData();
    //! The sample at an interleaved index: integers raw, floats clamped to -1..1.
    double GetSample(int64_t index) const;
    static void GetRange(SampleFormat format, int* minimum, int* maximum);
    void DrawWaveform(int width, int height, QImage& out);
    void DrawCombinedWaveform(int width, int height, QImage& out);
    //! Draws one picture at 1920 x 1080 (style 1 per channel, 0 mixed) and posts it, with the
    //! style and the item, to the main thread, unless the drawing was stopped.
    void GenerateWaveFormImage(int style, unsigned int item);
    void CleanUp();

    int channelCount() const { return _channelCount; }
    SampleFormat sampleFormat() const { return _sampleFormat; }
    int64_t decodedBytes() const { return _decodedBytes; }
    int bytesPerSample() const { return _bytesPerSample; }

    //! The custom reader over the bytes in memory; `opaque` is the job.
    static int ffmpegwaveform_read_buffer(void* opaque, uint8_t* buffer, int size);
    static int64_t ffmpegwaveform_seek_buffer(void* opaque, int64_t offset, int whence);

    //! True on a thread other than the main one that was asked to stop.
    static bool StopRequested();

private:
    void _append(const uint8_t* data, int64_t size);
    //! A black picture and the format's range; false when there is nothing to draw or the
    //! thread was asked to stop.
    bool _startDrawing(int width, int height, QImage& picture, int& minimum, int& maximum) const;

    int64_t _inputSize = 0;
    unsigned char* _input = nullptr;
    int64_t _readPosition = 0;
    unsigned char* _ioBuffer = nullptr;
    AVIOContext* _ioContext = nullptr;
    AVFormatContext* _formatContext = nullptr;
    AVCodecContext* _codecContext = nullptr;
    const AVCodec* _decoder = nullptr;
    int _channelCount = 0;
    int _audioStream = -1;
    SampleFormat _sampleFormat = Invalid;
    int _bytesPerSample = 0;
    int64_t _decodedBytes = 0;
    int64_t _reserved = 0;
    std::vector<uint8_t> _decoded;
};
