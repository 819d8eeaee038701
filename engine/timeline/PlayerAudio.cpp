#include "engine/timeline/PlayerPrivate.h"

#include "engine/timeline/Util.h"

#include "engine/core/AudioSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace vl::timeline {

namespace {

const std::string logPrefix = "vl::timeline::Player";

// The SDL sample format the callback writes for a data type; 0 where SDL has none.
SDL_AudioFormat toSDL(audio::DataType value) {
    switch (value) {
        case audio::DataType::S8:
            return AUDIO_S8;
        case audio::DataType::S16:
            return AUDIO_S16LSB;
        case audio::DataType::S32:
            return AUDIO_S32LSB;
        case audio::DataType::F32:
            return AUDIO_F32LSB;
        default:
            return 0;
    }
}

// The data type of an SDL sample format; formats without one of their own count as F32.
audio::DataType fromSDL(SDL_AudioFormat value) {
    if (SDL_AUDIO_ISSIGNED(value) && !SDL_AUDIO_ISFLOAT(value)) {
        switch (SDL_AUDIO_BITSIZE(value)) {
            case 8:
                return audio::DataType::S8;
            case 16:
                return audio::DataType::S16;
            case 32:
                return audio::DataType::S32;
            default:
                break;
        }
    }
    return audio::DataType::F32;
}

bool isUsable(const audio::Info& info) {
    return info.channelCount > 0 && info.dataType != audio::DataType::None && info.sampleRate > 0;
}

} // namespace

void Player::Private::audioInit(const std::shared_ptr<system::Context>& context) {
    if (sdlID > 0) {
        // SDL waits for a running callback to return before it closes the device.
        SDL_CloseAudioDevice(static_cast<SDL_AudioDeviceID>(sdlID.load()));
        sdlID = 0;
    }

    const audio::DeviceID device = audioDevice->get();
    std::vector<audio::DeviceInfo> devices;
    audio::DeviceInfo defaultDevice;
    if (context) {
        if (auto audioSystem = context->getSystem<audio::System>()) {
            devices = audioSystem->getDevices();
            defaultDevice = audioSystem->getDefaultDevice();
        }
    }
    audioDeviceFound = !devices.empty();
    audioInfo = defaultDevice.info;
    for (const auto& i : devices) {
        if (i.id == device) {
            audioInfo = i.info;
            break;
        }
    }

    const opentime::RationalTime time = currentTime->get();
    if (isUsable(audioInfo)) {
        // SDL has no 64-bit float samples: the callback writes 32-bit ones instead. It counts
        // channels in a byte.
        if (0 == toSDL(audioInfo.dataType)) {
            audioInfo.dataType = audio::DataType::F32;
        }
        audioInfo.channelCount = std::min<size_t>(audioInfo.channelCount, 255);
        if (context) {
            context->log(
                logPrefix,
                string::join({string::Format("Opening audio device: {0} {1}")
                                  .arg(device.number)
                                  .arg(device.name),
                              string::Format("  buffer frames: {0}")
                                  .arg(playerOptions.audioBufferFrameCount),
                              string::Format("  channels: {0}").arg(audioInfo.channelCount),
                              string::Format("  data type: {0}").arg(audioInfo.dataType),
                              string::Format("  sample rate: {0}").arg(audioInfo.sampleRate)},
                             "\n"),
                log::Type::Message);
        }

        // No device is open, so the callback cannot run; the player thread may still restart
        // the clock, hence the lock.
        {
            std::lock_guard<std::mutex> lock(audioMutex.mutex);
            audioReset(time);
        }
        audioThread.info = audioInfo;
        audioThread.inputFrame = 0;
        audioThread.outputFrame = 0;
        audioThread.resample.reset();
        audioThread.buffer.clear();
        // SDL's PulseAudio driver gives its stream one buffer of latency and asks for the next
        // buffer when half of it is left (an A/V offset measured through a sound server moves by
        // half a buffer per buffer length with two counted); other drivers play one buffer
        // while the next one waits.
        const char* driver = SDL_GetCurrentAudioDriver();
        audioThread.deviceBuffers = driver && std::string(driver) == "pulseaudio" ? 1.5 : 2.0;

        SDL_AudioSpec desired;
        std::memset(&desired, 0, sizeof(desired));
        desired.freq = static_cast<int>(audioInfo.sampleRate);
        desired.format = toSDL(audioInfo.dataType);
        desired.channels = static_cast<Uint8>(audioInfo.channelCount);
        desired.samples =
            static_cast<Uint16>(std::min<uint64_t>(playerOptions.audioBufferFrameCount, 65535));
        desired.callback = sdl2Callback;
        desired.userdata = this;
        SDL_AudioSpec obtained;
        std::memset(&obtained, 0, sizeof(obtained));
        // No changes allowed: SDL converts from the format the callback writes to whatever the
        // hardware takes, so the callback's buffers always have the requested layout.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
            device.name.empty() ? nullptr : device.name.c_str(), 0, &desired, &obtained, 0);
        sdlID = static_cast<int>(id);
        if (0 == id) {
            const char* error = SDL_GetError();
            if (context) {
                context->log(logPrefix,
                             string::Format("Cannot open audio device: {0}")
                                 .arg(std::string(error ? error : "")),
                             log::Type::Error);
            }
        } else {
            audioInfo.channelCount = obtained.channels;
            audioInfo.dataType = fromSDL(obtained.format);
            audioInfo.sampleRate = static_cast<size_t>(obtained.freq);
            if (context) {
                context->log(
                    logPrefix,
                    string::join({string::Format("Audio device: {0} {1}")
                                      .arg(device.number)
                                      .arg(device.name),
                                  string::Format("  channels: {0}").arg(audioInfo.channelCount),
                                  string::Format("  data type: {0}").arg(audioInfo.dataType),
                                  string::Format("  sample rate: {0}").arg(audioInfo.sampleRate)},
                                 "\n"),
                    log::Type::Message);
            }
            SDL_PauseAudioDevice(id, 0);
        }
    }
}

void Player::Private::audioReset(const opentime::RationalTime& time) {
    audioMutex.reset = true;
    audioMutex.start = time;
    audioMutex.frame = 0;
    audioMutex.queued = 0;
    audioMutex.frameTime = Clock::time_point();
}

double Player::Private::audioElapsed(Clock::time_point now) const {
    const double rate = static_cast<double>(ioInfo.audio.sampleRate);
    const double timelineRate = timeRange.duration().rate();
    if (!(rate > 0.0) || !(timelineRate > 0.0)) {
        return 0.0;
    }
    double played = static_cast<double>(audioMutex.frame - audioMutex.queued);
    if (audioMutex.frameTime != Clock::time_point()) {
        const auto since =
            std::clamp(now - audioMutex.frameTime, Clock::duration::zero(), audioMutex.period);
        played +=
            std::chrono::duration<double>(since).count() * rate * audioMutex.speed / timelineRate;
    }
    return std::max(played, 0.0) / rate;
}

void Player::Private::sdl2Callback(void* user, uint8_t* stream, int length) {
    if (length > 0) {
        static_cast<Player::Private*>(user)->sdlCallback(stream, length);
    }
}

namespace {

//! The timeline sample of a position while looping, wrapped into the loop's range, and how many
//! samples a copy may take before it reaches the loop's end in the direction played (going
//! backwards, the loop's start counts as the end of the range before it).
int64_t loopWrap(int64_t position, int64_t loopIn, int64_t loopLength, Playback playback,
                 int64_t& loopLeft) {
    loopLeft = std::numeric_limits<int64_t>::max();
    if (loopLength <= 0) {
        return position;
    }
    position = loopIn + ((position - loopIn) % loopLength + loopLength) % loopLength;
    if (Playback::Forward == playback) {
        loopLeft = loopIn + loopLength - position;
    } else {
        loopLeft = position - loopIn;
        if (0 == loopLeft) {
            position += loopLength;
            loopLeft = loopLength;
        }
    }
    return position;
}

} // namespace

Player::Private::AudioCallbackState Player::Private::audioCallbackState() {
    AudioCallbackState state;
    std::lock_guard<std::mutex> lock(audioMutex.mutex);
    state.playback = audioMutex.playback;
    state.speed = audioMutex.speed;
    state.volume = audioMutex.volume;
    state.mute = audioMutex.mute;
    state.muteTimeout = audioMutex.muteTimeout;
    state.audioOffset = audioMutex.audioOffset;
    state.channelVolume = audioMutex.channelVolume;
    state.channelPan = audioMutex.channelPan;
    state.reset = audioMutex.reset;
    state.held = audioMutex.held;
    state.loopRange = audioMutex.loopRange;
    state.start = audioMutex.start;
    audioMutex.reset = false;
    if (state.reset) {
        audioMutex.frame = 0;
    }
    return state;
}

void Player::Private::sdlCallback(uint8_t* stream, int length) {
    const AudioCallbackState state = audioCallbackState();

    std::memset(stream, 0, static_cast<size_t>(length));
    const size_t frameBytes =
        audioThread.info.channelCount * audio::getByteCount(audioThread.info.dataType);
    if (0 == frameBytes) {
        return;
    }
    const size_t frames = static_cast<size_t>(length) / frameBytes;

    // A reset taken while stopped still empties the buffers, so that nothing from before it
    // is played once playback starts.
    if (state.reset) {
        audioThread.inputFrame = 0;
        audioThread.outputFrame = 0;
        if (audioThread.resample) {
            audioThread.resample->flush();
        }
        audioThread.buffer.clear();
    }

    // Held at a start, the sound waits for the picture: nothing is mixed and the clock stays.
    if (Playback::Stop == state.playback || state.held || 0 == ioInfo.audio.sampleRate) {
        return;
    }

    std::vector<float> peaks;
    bool mixed = false;
    const double timelineRate = timeRange.duration().rate();
    const double speedRatio = timelineRate > 0.0 ? state.speed / timelineRate : 0.0;
    // Nothing may escape into the audio library's thread: a block that cannot be made is
    // dropped and the device plays silence.
    try {
        audioMix(state, frames, speedRatio, peaks, mixed);
        // What the converter still holds back after a reset is the only shortfall left: the
        // rest of this buffer stays silent.
        audio::move(audioThread.buffer, stream,
                    std::min(frames, audio::getSampleCount(audioThread.buffer)));
    } catch (const std::exception&) {
        std::memset(stream, 0, static_cast<size_t>(length));
        audioThread.buffer.clear();
    }
    audioClockUpdate(frames, speedRatio, mixed ? std::move(peaks) : std::vector<float>());
}

void Player::Private::audioMix(const AudioCallbackState& state, size_t frames, double speedRatio,
                               std::vector<float>& peaks, bool& mixed) {
    const audio::Info& mediaInfo = ioInfo.audio;
    const Playback playback = state.playback;
    const double speed = state.speed;
    const double timelineRate = timeRange.duration().rate();
    const double mediaRate = static_cast<double>(mediaInfo.sampleRate);
    const double deviceRate = static_cast<double>(audioThread.info.sampleRate);
    const auto toMediaRate = [&](int64_t deviceSamples) {
        return mediaRate != deviceRate && deviceRate > 0.0
                   ? static_cast<int64_t>(static_cast<double>(deviceSamples) * mediaRate /
                                          deviceRate)
                   : deviceSamples;
    };
    if (!audioThread.resample || audioThread.resample->getInputInfo() != mediaInfo) {
        audioThread.resample = audio::AudioResample::create(
            mediaInfo, audioThread.info, timeline ? timeline->getContext().lock() : nullptr);
    }
    const int64_t wanted =
        static_cast<int64_t>(2.0 * static_cast<double>(frames) * std::max(1.0, speedRatio));
    const opentime::RationalTime offset = state.start - timeRange.start_time();
    const int64_t startPosition = static_cast<int64_t>(offset.rescaled_to(mediaRate).value());
    const int64_t offsetSamples = static_cast<int64_t>(state.audioOffset * mediaRate);
    // While looping, the timeline's samples of the in/out range, which the reading wraps
    // around. No loop is the invalid range, which compares equal to a range of one second from
    // one second: its times are told apart by their rate instead.
    int64_t loopIn = 0;
    int64_t loopLength = 0;
    const opentime::TimeRange& loopRange = state.loopRange;
    if (loopRange.start_time().is_valid_time() && loopRange.duration().is_valid_time()) {
        loopIn = static_cast<int64_t>(
            (loopRange.start_time() - timeRange.start_time()).rescaled_to(mediaRate).value());
        loopLength = static_cast<int64_t>(loopRange.duration().rescaled_to(mediaRate).value());
    }
    // The buffer is filled up to what is wanted from what the cache has ready; what it lacks (a
    // second not read yet, time before the start or past the end) is silence in its place.
    // Every sample the device plays so stands for its own time of the timeline: a shortfall
    // never pushes the sound after it later, and the clock, which counts the samples mixed,
    // follows the device. A few passes take a copy that ends at a second whose next one is not
    // cached yet, then the next one or silence. Two device buffers are kept ready whatever the
    // speed; each pass asks for what is wanted in the media's samples, more of them when
    // playing faster.
    const int64_t ready = 2 * static_cast<int64_t>(frames);
    for (int pass = 0; pass < 4; ++pass) {
        const int64_t buffered = static_cast<int64_t>(audio::getSampleCount(audioThread.buffer));
        if (buffered >= ready) {
            break;
        }
        // A copy never crosses the loop's ends: the next pass goes on from the other end.
        int64_t loopLeft = 0;
        const int64_t timelinePosition =
            loopWrap(Playback::Forward == playback ? startPosition + audioThread.inputFrame
                                                   : startPosition - audioThread.inputFrame,
                     loopIn, loopLength, playback, loopLeft);
        const int64_t position = timelinePosition - offsetSamples;

        // The two seconds the window can reach: it starts at the position going forwards
        // and ends there going backwards. The copies are keyed by their index from the
        // timeline's start, the time base of the position.
        const int64_t second =
            static_cast<int64_t>(std::floor(static_cast<double>(position) / mediaRate));
        const int64_t first = Playback::Forward == playback ? second : second - 1;
        std::vector<AudioData> audioData;
        {
            std::lock_guard<std::mutex> lock(audioMutex.mutex);
            for (int64_t s = first; s <= first + 1; ++s) {
                const auto i = audioMutex.audioDataCache.find(s);
                if (i != audioMutex.audioDataCache.end()) {
                    audioData.push_back(i->second);
                    audioData.back().seconds = static_cast<double>(s);
                }
            }
        }

        const int64_t count =
            std::min(std::max<int64_t>(toMediaRate(wanted - buffered), 1), loopLeft);
        const std::vector<std::shared_ptr<audio::Audio>> layers =
            audioCopy(mediaInfo, audioData, playback, position, count);
        std::shared_ptr<audio::Audio> audio;
        if (layers.empty()) {
            // Nothing is ready at this time: silence over it, and the clock runs on.
            audio = audio::Audio::create(mediaInfo, static_cast<size_t>(count));
            audio->zero();
        } else {
            audio = audio::Audio::create(mediaInfo, layers[0]->getSampleCount());
            std::vector<const uint8_t*> inputs;
            for (const auto& layer : layers) {
                inputs.push_back(layer->getData());
            }
            // Still time has no sound, and neither has a stall within the mute time-out.
            const bool silent =
                state.mute || speed <= 0.0 || system::Context::now() < state.muteTimeout;
            audio::mix(inputs.data(), inputs.size(), audio->getData(), silent ? 0.F : state.volume,
                       audio->getSampleCount(), mediaInfo.channelCount, mediaInfo.dataType, peaks,
                       state.channelVolume, state.channelPan);
            mixed = true;
        }
        const size_t sampleCount = audio->getSampleCount();
        if (Playback::Reverse == playback) {
            audio = audio::reverse(audio);
        }
        if (speed != timelineRate && speed > 0.0 && timelineRate > 0.0) {
            audio = audio::changeSpeed(audio, timelineRate / speed);
        }
        if (auto out = audioThread.resample->process(audio)) {
            if (out->getSampleCount() > 0) {
                audioThread.buffer.push_back(out);
            }
        }
        audioThread.inputFrame += static_cast<int64_t>(sampleCount);
        audioThread.outputFrame += static_cast<int64_t>(audio->getSampleCount());
    }
}

void Player::Private::audioClockUpdate(size_t frames, double speedRatio, std::vector<float> peaks) {
    const double mediaRate = static_cast<double>(ioInfo.audio.sampleRate);
    const double deviceRate = static_cast<double>(audioThread.info.sampleRate);
    std::lock_guard<std::mutex> lock(audioMutex.mutex);
    // A reset taken while this buffer was made (a seek, a loop wrap) restarts the clock: the
    // count of the audio before it must not run on from the new start.
    if (!audioMutex.reset) {
        audioMutex.frame =
            static_cast<int64_t>(speedRatio * static_cast<double>(audioThread.outputFrame));
        // Not heard yet: what the buffer keeps, this device buffer and what the device still
        // held when it asked for it.
        const double queuedDevice = static_cast<double>(audio::getSampleCount(audioThread.buffer)) +
                                    audioThread.deviceBuffers * static_cast<double>(frames);
        audioMutex.queued = static_cast<int64_t>(
            speedRatio * (deviceRate > 0.0 ? queuedDevice * mediaRate / deviceRate : 0.0));
        audioMutex.frameTime = system::Context::now();
        audioMutex.period = deviceRate > 0.0
                                ? std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(frames / deviceRate))
                                : Clock::duration::zero();
    }
    if (audioMutex.channelPeaks != peaks) {
        audioMutex.channelPeaks = std::move(peaks);
        ++audioMutex.peaksChanges;
    }
}

// Audio getters, observers and setters.

const audio::DeviceID& Player::getAudioDevice() const {
    return _p->audioDevice->get();
}

std::shared_ptr<observer::IValue<audio::DeviceID>> Player::observeAudioDevice() const {
    return _p->audioDevice;
}

void Player::setAudioDevice(const audio::DeviceID& value) {
    auto& p = *_p;
    if (!p.audioDevice->setIfChanged(value)) {
        return;
    }
    if (auto context = p.timeline->getContext().lock()) {
        p.audioInit(context);
    }
}

float Player::getVolume() const {
    return _p->volume->get();
}

std::shared_ptr<observer::IValue<float>> Player::observeVolume() const {
    return _p->volume;
}

void Player::setVolume(float value) {
    auto& p = *_p;
    // A volume that is not a number leaves the volume as it is.
    if (std::isnan(value)) {
        return;
    }
    const float clamped = std::clamp(value, 0.F, 1.F);
    if (!p.volume->setIfChanged(clamped)) {
        return;
    }
    std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
    p.audioMutex.volume = clamped;
}

bool Player::isMuted() const {
    return _p->mute->get();
}

std::shared_ptr<observer::IValue<bool>> Player::observeMute() const {
    return _p->mute;
}

void Player::setMute(bool value) {
    auto& p = *_p;
    if (!p.mute->setIfChanged(value)) {
        return;
    }
    std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
    p.audioMutex.mute = value;
}

const std::vector<float>& Player::getChannelVolume() const {
    return _p->channelVolume->get();
}

std::shared_ptr<observer::IList<float>> Player::observeChannelVolume() const {
    return _p->channelVolume;
}

void Player::setChannelVolume(const std::vector<float>& value) {
    auto& p = *_p;
    // Channel volumes are levels like the master volume: 0 to 1, and 0 for one that is not
    // a number.
    std::vector<float> clamped = value;
    for (auto& i : clamped) {
        i = std::isnan(i) ? 0.F : std::clamp(i, 0.F, 1.F);
    }
    if (!p.channelVolume->setIfChanged(clamped)) {
        return;
    }
    std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
    p.audioMutex.channelVolume = clamped;
}

const std::vector<float>& Player::getChannelPan() const {
    return _p->channelPan->get();
}

std::shared_ptr<observer::IList<float>> Player::observeChannelPan() const {
    return _p->channelPan;
}

void Player::setChannelPan(const std::vector<float>& value) {
    auto& p = *_p;
    // Pans run from -1 (left) to 1 (right); one that is not a number is centred.
    std::vector<float> clamped = value;
    for (auto& i : clamped) {
        i = std::isnan(i) ? 0.F : std::clamp(i, -1.F, 1.F);
    }
    if (!p.channelPan->setIfChanged(clamped)) {
        return;
    }
    std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
    p.audioMutex.channelPan = clamped;
}

const std::vector<float>& Player::getChannelPeaks() const {
    return _p->channelPeaks->get();
}

std::shared_ptr<observer::IList<float>> Player::observeChannelPeaks() const {
    return _p->channelPeaks;
}

double Player::getAudioOffset() const {
    return _p->audioOffset->get();
}

std::shared_ptr<observer::IValue<double>> Player::observeAudioOffset() const {
    return _p->audioOffset;
}

void Player::setAudioOffset(double value) {
    auto& p = *_p;
    // An offset that is not a finite number of seconds would place the audio nowhere.
    if (!std::isfinite(value)) {
        return;
    }
    if (!p.audioOffset->setIfChanged(value)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(p.mutex.mutex);
        p.mutex.audioOffset = value;
    }
    std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
    p.audioMutex.audioOffset = value;
}

const std::vector<AudioData>& Player::getCurrentAudio() const {
    return _p->currentAudioData->get();
}

std::shared_ptr<observer::IList<AudioData>> Player::observeCurrentAudio() const {
    return _p->currentAudioData;
}

} // namespace vl::timeline
