#pragma once

#include "engine/core/Enum.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace vl::audio {

//! Sample type of an audio stream.
enum class DataType { None, S8, S16, S32, F32, F64 };
VL_ENUM_DECLARE(DataType);

//! Bytes per sample of the type.
std::size_t getByteCount(DataType);

//! The signed integer type with the given bytes per sample, or None.
DataType getIntType(std::size_t byteCount);

//! The floating-point type with the given bytes per sample, or None.
DataType getFloatType(std::size_t byteCount);

//! Description of an audio stream or device format.
struct Info {
    Info();
    Info(std::size_t channelCount, DataType dataType, std::size_t sampleRate);

    std::string name = "Default";
    std::size_t channelCount = 0;
    DataType dataType = DataType::None;
    std::size_t sampleRate = 0;

    bool operator==(const Info&) const;
    bool operator!=(const Info&) const;
};

//! One buffer of interleaved audio. Sample counts are frames (one sample per channel).
class Audio : public std::enable_shared_from_this<Audio> {
protected:
    Audio() = default;
    void _init(const Info&, std::size_t sampleCount);

public:
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio();

    //! A silent buffer of the given format and length. Throws std::bad_alloc when the byte
    //! count does not fit in memory, also when channels x sample size x frames overflows.
    static std::shared_ptr<Audio> create(const Info&, std::size_t sampleCount);

    const Info& getInfo() const { return _info; }
    std::size_t getChannelCount() const { return _info.channelCount; }
    DataType getDataType() const { return _info.dataType; }
    std::size_t getSampleRate() const { return _info.sampleRate; }
    std::size_t getSampleCount() const { return _sampleCount; }
    std::size_t getByteCount() const { return _data.size(); }
    std::uint8_t* getData() { return _data.data(); }
    const std::uint8_t* getData() const { return _data.data(); }

    //! Sets every sample to silence.
    void zero();

private:
    Info _info;
    std::size_t _sampleCount = 0;
    std::vector<std::uint8_t> _data;
};

//! The total frames of the non-null buffers of the list (the largest size when it overflows).
std::size_t getSampleCount(const std::list<std::shared_ptr<Audio>>&);

//! Joins the buffers of the list into one, or returns null when they hold no frames. Throws
//! std::invalid_argument when a buffer is null or the buffers do not share one format.
std::shared_ptr<Audio> combine(const std::list<std::shared_ptr<Audio>>&);

//! Moves frames from the front of the list into the bytes at "out", which has room for
//! "sampleCount" frames of the list's format. Used-up buffers leave the list; a partly used one
//! is replaced by a shorter copy. Throws std::invalid_argument, leaving the list unchanged, when
//! a buffer is null or the buffers do not share one format.
void move(std::list<std::shared_ptr<Audio>>&, std::uint8_t* out, std::size_t sampleCount);

//! A copy of the audio in another sample type.
std::shared_ptr<Audio> convert(const std::shared_ptr<Audio>&, DataType);

//! Mixes "inputCount" blocks of "sampleCount" frames into "output" with the master volume.
//! With at least two channels and a volume and a pan for every channel, every channel is
//! panned into channels 0 and 1 and the peak level of each channel is measured into
//! "channelPeaks" (which is resized to the channel count); otherwise the channels are mixed
//! separately.
void mix(const std::uint8_t* const* inputs, std::size_t inputCount, std::uint8_t* output,
         float volume, std::size_t sampleCount, std::size_t channelCount, DataType dataType,
         std::vector<float>& channelPeaks, const std::vector<float>& channelVolumes,
         const std::vector<float>& channelPans);

//! A copy of the audio with the frames in reverse order.
std::shared_ptr<Audio> reverse(const std::shared_ptr<Audio>&);

//! A copy of the audio stretched by the multiplier (above 1 longer, below 1 shorter), by
//! repeating or skipping frames.
std::shared_ptr<Audio> changeSpeed(const std::shared_ptr<Audio>&, double multiplier);

} // namespace vl::audio
