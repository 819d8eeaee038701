// The player's audio output: the device, the mixing callback and the audio controls.
#include "engine/timeline/PlayerPrivate.h"

namespace vl {
namespace timeline {

const audio::DeviceID& Player::getAudioDevice() const {
    return _p->audioDevice->get();
}

std::shared_ptr<observer::IValue<audio::DeviceID>> Player::observeAudioDevice() const {
    return _p->audioDevice;
}

void Player::setAudioDevice(const audio::DeviceID&) {}

float Player::getVolume() const {
    return _p->volume->get();
}

std::shared_ptr<observer::IValue<float>> Player::observeVolume() const {
    return _p->volume;
}

void Player::setVolume(float) {}

bool Player::isMuted() const {
    return _p->mute->get();
}

std::shared_ptr<observer::IValue<bool>> Player::observeMute() const {
    return _p->mute;
}

void Player::setMute(bool) {}

const std::vector<float>& Player::getChannelVolume() const {
    return _p->channelVolume->get();
}

std::shared_ptr<observer::IList<float>> Player::observeChannelVolume() const {
    return _p->channelVolume;
}

void Player::setChannelVolume(const std::vector<float>&) {}

const std::vector<float>& Player::getChannelPan() const {
    return _p->channelPan->get();
}

std::shared_ptr<observer::IList<float>> Player::observeChannelPan() const {
    return _p->channelPan;
}

void Player::setChannelPan(const std::vector<float>&) {}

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

void Player::setAudioOffset(double) {}

const std::vector<AudioData>& Player::getCurrentAudio() const {
    return _p->currentAudioData->get();
}

std::shared_ptr<observer::IList<AudioData>> Player::observeCurrentAudio() const {
    return _p->currentAudioData;
}

void Player::Private::audioInit(const std::shared_ptr<system::Context>&) {}

void Player::Private::audioReset(const opentime::RationalTime& time) {
    audioMutex.reset = true;
    audioMutex.start = time;
    audioMutex.frame = 0;
}

void Player::Private::sdl2Callback(void* user, uint8_t* stream, int length) {
    if (length > 0) {
        static_cast<Player::Private*>(user)->sdlCallback(stream, length);
    }
}

void Player::Private::sdlCallback(uint8_t*, int) {}

} // namespace timeline
} // namespace vl
