#pragma once

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVIOContext;
struct AVRational;

//! The stream facts of a movie read straight through FFmpeg, from a file or from bytes in memory:
//! frame rate, length, picture size, audio presence and rate, codec name and the start timecode.
//! An object can be read again; each read starts from reset(). The container stays open after a
//! read until the next reset() or the destructor; a memory read needs the caller's bytes until
//! then.
class FFmpegStats {
public:
    FFmpegStats();
    ~FFmpegStats();

    FFmpegStats(const FFmpegStats&) = delete;
    FFmpegStats& operator=(const FFmpegStats&) = delete;

    //! Clears the facts and closes an open container.
    void reset();

    //! Reads the facts of a file.
    bool readStats(std::string& path);
    //! Reads the facts of a whole file held in memory; the bytes must outlive the read.
    bool readStats(char* data, long long size);

    //! Whether any video stream of the file is H.264.
    bool isH264(std::string& path);

    // Custom reader over the caller's bytes; `opaque` is the FFmpegStats object.
    static int ffmpegstats_read_buffer(void* opaque, uint8_t* buffer, int size);
    static int64_t ffmpegstats_seek_buffer(void* opaque, int64_t offset, int whence);

    //! The duration of one frame as a time base.
    static AVRational swap(AVRational);

    // Input of memory reads.
    int64_t inputSize = 0;
    const char* inputData = nullptr;
    int64_t readPosition = 0;
    bool pastEnd = false;

    int videoStream = -1;
    int audioStream = -1;

    // Facts after a read.
    double startTimeValue = 0.0;
    double startTimeRate = 1.0;
    int width = 0;
    int height = 0;
    float pixelAspectRatio = 1.0F;
    int64_t frameCount = 0;
    double frameRate = 0.0;
    bool hasVideo = false;
    bool hasAudio = false;
    int audioSampleRate = 0;
    int bitRate = 0;
    std::string codecName = "Unknown";

private:
    bool readStatsImpl();

    AVFormatContext* _container = nullptr;
    AVIOContext* _ioContext = nullptr;
};
