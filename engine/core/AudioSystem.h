#pragma once

#include "engine/core/Audio.h"
#include "engine/core/ISystem.h"
#include "engine/core/ObserverList.h"
#include "engine/core/ObserverValue.h"

#include <memory>
#include <string>
#include <vector>

namespace vl::audio {

//! The identity of an audio output device.
struct DeviceID {
    //! The device's index in the audio library's list at the time of the scan; -1 for no
    //! particular device.
    int number = -1;
    //! The name the audio library reports; empty for the default device.
    std::string name;

    bool operator==(const DeviceID&) const;
    bool operator!=(const DeviceID&) const;
};

//! An audio output device and the format in which it is to be opened.
struct DeviceInfo {
    DeviceID id;
    Info info;

    bool operator==(const DeviceInfo&) const;
    bool operator!=(const DeviceInfo&) const;
};

//! Knows the audio output devices of the machine: it scans them once a second on a thread of
//! its own, logs changes and publishes the list and the default device from its tick.
class System : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    System();

public:
    ~System() override;

    //! The context's audio system if it has one, otherwise a new one (not registered).
    static std::shared_ptr<System> create(const std::shared_ptr<system::Context>&);

    //! The audio library's drivers; empty when the library did not start.
    const std::vector<std::string>& getDrivers() const;

    const std::vector<DeviceInfo>& getDevices() const;
    std::shared_ptr<observer::IList<DeviceInfo>> observeDevices() const;

    DeviceInfo getDefaultDevice() const;
    std::shared_ptr<observer::IValue<DeviceInfo>> observeDefaultDevice() const;

    //! Publishes the latest scan.
    void tick() override;

    std::chrono::milliseconds getTickTime() const override;

private:
    std::vector<DeviceInfo> _getDevices();
    DeviceInfo _getDefaultDevice();
    void _run();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::audio
