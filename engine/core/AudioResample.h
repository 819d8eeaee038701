#pragma once

#include "engine/core/Audio.h"

#include <memory>

namespace vl::system {
class Context;
} // namespace vl::system

namespace vl::audio {

//! Converts a continuous stream of audio buffers from one format to another: sample rate,
//! channel count and sample type at once. It keeps samples between calls, so one instance
//! serves one stream. Not thread-safe.
class AudioResample {
protected:
    AudioResample();
    void _init(const Info& input, const Info& output,
               const std::shared_ptr<system::Context>& context);

public:
    AudioResample(const AudioResample&) = delete;
    AudioResample& operator=(const AudioResample&) = delete;
    ~AudioResample();

    //! A resampler between the two formats. When a format is unusable or the converter cannot
    //! be set up, the resampler produces nothing; a set-up failure is logged to the context's
    //! log, or to the FFmpeg log when no context is given.
    static std::shared_ptr<AudioResample>
    create(const Info& input, const Info& output,
           const std::shared_ptr<system::Context>& context = nullptr);

    const Info& getInputInfo() const;
    const Info& getOutputInfo() const;

    //! Converts one block of the input format. Null when there is no converter or no block;
    //! the result may hold fewer or more frames than the block scaled by the rate ratio,
    //! since the converter holds some input back until later calls.
    std::shared_ptr<Audio> process(const std::shared_ptr<Audio>&);

    //! Drops the samples held inside the converter, so that the next block starts afresh.
    void flush();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::audio
