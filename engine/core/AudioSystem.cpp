#include "engine/core/AudioSystem.h"

#include "engine/core/Format.h"
#include "engine/core/String.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vl::audio {

bool DeviceID::operator==(const DeviceID& other) const {
    return number == other.number && name == other.name;
}

bool DeviceID::operator!=(const DeviceID& other) const {
    return !(*this == other);
}

bool DeviceInfo::operator==(const DeviceInfo& other) const {
    return id == other.id && info == other.info;
}

bool DeviceInfo::operator!=(const DeviceInfo& other) const {
    return !(*this == other);
}

namespace {

// Every device is opened in this format.
Info getPreferredInfo() {
    return Info(2, DataType::F32, 48000);
}

// The format lines under a device line.
std::vector<std::string> getFormatLines(const Info& info) {
    return {string::Format("      Channels: {0}").arg(info.channelCount),
            string::Format("      Data type: {0}").arg(info.dataType),
            string::Format("      Sample rate: {0}").arg(info.sampleRate)};
}

// SDL counts the starts of its audio: each context's system starts it once and ends its own
// start, so the end of one context (SDL_Quit would end every start) leaves another's audio, and
// the device lists its poll thread walks, in place. SDL guards neither its count nor its hints,
// and contexts are made and dropped on more than one thread.
std::mutex sdlMutex;

bool initAudio() {
    std::lock_guard<std::mutex> lock(sdlMutex);
    // SDL's event layer, which its audio starts, would otherwise catch SIGINT and SIGTERM and
    // turn them into quit events that nobody reads, so the program could not be ended by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) >= 0;
}

void quitAudio() {
    std::lock_guard<std::mutex> lock(sdlMutex);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (0 == SDL_WasInit(SDL_INIT_EVERYTHING)) {
        // The last start ended: the rest of SDL's state goes too.
        SDL_Quit();
    }
}

} // namespace

struct System::Private {
    bool initialised = false;
    std::vector<std::string> drivers;
    std::shared_ptr<observer::List<DeviceInfo>> devices;
    std::shared_ptr<observer::Value<DeviceInfo>> defaultDevice;

    struct Record {
        std::vector<DeviceInfo> devices;
        DeviceInfo defaultDevice;
    };
    Record exchange;
    std::mutex exchangeMutex;
    Record thread;

    std::thread pollThread;
    std::atomic<bool> running = false;
    std::condition_variable wakeCV;
    std::mutex wakeMutex;
};

System::System()
    : _p(new Private) {}

System::~System() {
    auto& p = *_p;
    {
        // Under the wake-up mutex, so that the poll thread either sees the flag before it
        // waits or is already waiting when the notification comes.
        std::lock_guard<std::mutex> lock(p.wakeMutex);
        p.running = false;
        p.wakeCV.notify_one();
    }
    if (p.pollThread.joinable()) {
        p.pollThread.join();
    }
    if (p.initialised) {
        quitAudio();
    }
}

void System::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::audio::System", context);
    auto& p = *_p;

    p.initialised = initAudio();
    if (!p.initialised) {
        _log("Cannot initialize SDL2", log::Type::Error);
    } else {
        const int count = SDL_GetNumAudioDrivers();
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDriver(i);
            p.drivers.push_back(name ? name : "");
        }
        _log(string::Format("Audio drivers: {0}").arg(string::join(p.drivers, ", ")));
        const char* current = SDL_GetCurrentAudioDriver();
        _log(string::Format("Current audio driver: {0}").arg(std::string(current ? current : "")));
    }

    const auto devices = _getDevices();
    const auto defaultDevice = _getDefaultDevice();
    p.devices = observer::List<DeviceInfo>::create(devices);
    p.defaultDevice = observer::Value<DeviceInfo>::create(defaultDevice);
    p.exchange.devices = devices;
    p.exchange.defaultDevice = defaultDevice;

    if (p.initialised) {
        p.running = true;
        p.pollThread = std::thread([this] {
            auto& p = *_p;
            while (p.running) {
                _run();
                std::unique_lock<std::mutex> lock(p.wakeMutex);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                p.wakeCV.wait_until(lock, deadline, [&p] { return !p.running; });
            }
        });
    }
}

std::shared_ptr<System> System::create(const std::shared_ptr<system::Context>& context) {
    if (context) {
        if (auto out = context->getSystem<System>()) {
            return out;
        }
    }
    auto out = std::shared_ptr<System>(new System);
    out->_init(context);
    return out;
}

const std::vector<std::string>& System::getDrivers() const {
    return _p->drivers;
}

const std::vector<DeviceInfo>& System::getDevices() const {
    return _p->devices->get();
}

std::shared_ptr<observer::IList<DeviceInfo>> System::observeDevices() const {
    return _p->devices;
}

DeviceInfo System::getDefaultDevice() const {
    return _p->defaultDevice->get();
}

std::shared_ptr<observer::IValue<DeviceInfo>> System::observeDefaultDevice() const {
    return _p->defaultDevice;
}

void System::tick() {
    // An observer may drop the last reference to the context and with it this system.
    const auto self = weak_from_this().lock();
    auto& p = *_p;
    Private::Record record;
    {
        std::lock_guard<std::mutex> lock(p.exchangeMutex);
        record = p.exchange;
    }
    p.devices->setIfChanged(record.devices);
    p.defaultDevice->setIfChanged(record.defaultDevice);
}

std::chrono::milliseconds System::getTickTime() const {
    return std::chrono::milliseconds(500);
}

std::vector<DeviceInfo> System::_getDevices() {
    std::vector<DeviceInfo> out;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        // A device that went away between the count and this query has no name.
        const char* name = SDL_GetAudioDeviceName(i, 0);
        DeviceInfo device;
        device.id.number = i;
        device.id.name = name ? name : "";
        device.info = getPreferredInfo();
        out.push_back(device);
    }
    return out;
}

DeviceInfo System::_getDefaultDevice() {
    DeviceInfo out;
    out.info = getPreferredInfo();
    return out;
}

void System::_run() {
    auto& p = *_p;
    const auto devices = _getDevices();
    const auto defaultDevice = _getDefaultDevice();
    if (devices != p.thread.devices) {
        p.thread.devices = devices;
        std::vector<std::string> lines = {std::string()};
        for (const auto& device : devices) {
            lines.push_back(
                string::Format("    Device: {0} {1}").arg(device.id.number).arg(device.id.name));
            for (const auto& line : getFormatLines(device.info)) {
                lines.push_back(line);
            }
        }
        _log(string::join(lines, "\n"));
    }
    if (defaultDevice != p.thread.defaultDevice) {
        p.thread.defaultDevice = defaultDevice;
        std::vector<std::string> lines = {string::Format("Default device: {0} {1}")
                                              .arg(defaultDevice.id.number)
                                              .arg(defaultDevice.id.name)};
        for (const auto& line : getFormatLines(defaultDevice.info)) {
            lines.push_back(line);
        }
        _log(string::join(lines, "\n"));
    }
    std::lock_guard<std::mutex> lock(p.exchangeMutex);
    p.exchange = p.thread;
}

} // namespace vl::audio
