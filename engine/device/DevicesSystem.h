#pragma once

#include "engine/device/Driver.h"

#include "engine/core/ISystem.h"
#include "engine/core/ObserverList.h"

#include <memory>
#include <string>

namespace vl {
namespace bmd {

//! The name of the card vendor's run-time library and of the entry point that hands out its
//! device iterator.
extern const char* const driverLibraryName;
extern const char* const driverEntryPoint;

//! How the search for the card's run-time library ended.
enum class DriverLoad {
    NoLibrary,    //!< the library cannot be opened
    NoEntryPoint, //!< it opens but lacks the entry point
    NoSDK,        //!< it has the entry point, but this build carries no driver for it
    Test,         //!< a driver was given for tests
};

//! The context system of the video-output cards. At start it looks for the vendor's run-time
//! library (logging the outcome once); a poll thread then asks the driver for its devices once
//! a second, and the tick (every second, on the context's thread) publishes the list.
class DevicesSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    DevicesSystem();

public:
    ~DevicesSystem() override;

    static std::shared_ptr<DevicesSystem> create(const std::shared_ptr<system::Context>&);

    //! Test only, read when a system is made: the file the loader opens instead of the
    //! vendor's library name (empty for that name), and a driver used in place of any library.
    static void setLibraryForTests(const std::string& path);
    static void setDriverForTests(const std::shared_ptr<IDriver>&);

    DriverLoad getDriverLoad() const;
    //! The driver the devices come from; null without one.
    std::shared_ptr<IDriver> getDriver() const;

    std::shared_ptr<observer::IList<DeviceInfo>> observeDevices() const;

    void tick() override;
    std::chrono::milliseconds getTickTime() const override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace bmd
} // namespace vl
