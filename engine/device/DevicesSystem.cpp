/*
 * Probes for the card's run-time library once, in _init(), and publishes the devices of whatever
 * driver it ends up with. With a driver, a poll thread scans into a list guarded by a mutex, and
 * tick() copies that list to the observers on the context's thread. Without one no thread starts
 * and the published list stays empty. The destructor stops and joins the thread before the shared
 * state goes away.
 */
#include "engine/device/DevicesSystem.h"

#include "engine/core/Format.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vl {
namespace bmd {

const char* const driverLibraryName = "libDeckLinkAPI.so";
const char* const driverEntryPoint = "CreateDeckLinkIteratorInstance_0004";

namespace {

// Process-wide overrides. _init() copies them under the mutex, so a later change does not reach a
// system that already exists.
struct TestSettings {
    std::mutex mutex;
    std::string library;
    std::shared_ptr<IDriver> driver;
};

TestSettings& testSettings() {
    static TestSettings settings;
    return settings;
}

constexpr std::chrono::seconds pollInterval(1);

} // namespace

struct DevicesSystem::Private {
    // load and driver are set in _init() before the thread starts and not changed afterwards, so
    // they are read without the mutex.
    DriverLoad load = DriverLoad::NoLibrary;
    std::shared_ptr<IDriver> driver;
    std::shared_ptr<observer::List<DeviceInfo>> devices;

    // Shared by the poll thread and the tick.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<DeviceInfo> found;
    bool stop = false;
    std::thread thread;
};

DevicesSystem::DevicesSystem()
    : _p(new Private) {}

DevicesSystem::~DevicesSystem() {
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        // Set under the mutex so that the poll thread cannot miss it between testing stop and
        // going to sleep. The lock must be released before join(), because the thread needs it to
        // leave its wait.
        _p->stop = true;
    }
    _p->cv.notify_all();
    // No thread was started if there was no driver, and joining such a thread object would throw.
    if (_p->thread.joinable()) {
        _p->thread.join();
    }
}

void DevicesSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::bmd::DevicesSystem", context);
    auto& p = *_p;
    p.devices = observer::List<DeviceInfo>::create();

    std::string library;
    {
        TestSettings& settings = testSettings();
        std::lock_guard<std::mutex> lock(settings.mutex);
        library = settings.library.empty() ? driverLibraryName : settings.library;
        p.driver = settings.driver;
    }
    if (p.driver) {
        p.load = DriverLoad::Test;
        // A test driver takes precedence: the library is then not opened at all.
        _log("Using the test driver");
    } else if (void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        const bool entry = dlsym(handle, driverEntryPoint) != nullptr;
        // Without the vendor's SDK at build time there is nothing to drive the library with.
        dlclose(handle);
        if (entry) {
            p.load = DriverLoad::NoSDK;
            _log(string::Format("{0} found, but this build has no driver for it (built without "
                                "the vendor's SDK): no output devices")
                     .arg(library),
                 log::Type::Warning);
        } else {
            p.load = DriverLoad::NoEntryPoint;
            _log(string::Format("{0} has no entry point {1}: no output devices")
                     .arg(library)
                     .arg(std::string(driverEntryPoint)),
                 log::Type::Warning);
        }
    } else {
        p.load = DriverLoad::NoLibrary;
        _log(string::Format("{0} cannot be opened: no output devices").arg(library));
    }

    if (p.driver) {
        p.thread = std::thread([this] {
            auto& p = *_p;
            std::unique_lock<std::mutex> lock(p.mutex);
            while (!p.stop) {
                // The scan runs under the mutex that the tick takes, so a tick never sees
                // half a list.
                try {
                    p.found = p.driver->getDevices();
                } catch (const std::exception&) {
                    // A failed scan counts as no devices, and the loop tries again after the
                    // pause. An exception leaving the thread function would end the process.
                    p.found.clear();
                }
                // Waiting releases the mutex, which is when tick() can get in. The pause runs from
                // the end of a scan, and a stop request cuts it short.
                p.cv.wait_for(lock, pollInterval, [&p] { return p.stop; });
            }
        });
    }
}

std::shared_ptr<DevicesSystem>
DevicesSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<DevicesSystem>(new DevicesSystem);
    out->_init(context);
    return out;
}

void DevicesSystem::setLibraryForTests(const std::string& path) {
    TestSettings& settings = testSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.library = path;
}

void DevicesSystem::setDriverForTests(const std::shared_ptr<IDriver>& driver) {
    TestSettings& settings = testSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.driver = driver;
}

DriverLoad DevicesSystem::getDriverLoad() const {
    return _p->load;
}

std::shared_ptr<IDriver> DevicesSystem::getDriver() const {
    return _p->driver;
}

std::shared_ptr<observer::IList<DeviceInfo>> DevicesSystem::observeDevices() const {
    return _p->devices;
}

void DevicesSystem::tick() {
    std::vector<DeviceInfo> found;
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        found = _p->found;
    }
    // Published after the lock is released, so observers run without holding up the poll thread.
    _p->devices->setIfChanged(found);
}

std::chrono::milliseconds DevicesSystem::getTickTime() const {
    return std::chrono::milliseconds(1000);
}

} // namespace bmd
} // namespace vl
