/*
 * Maps a file extension to the format plugin that handles it, and hands out the readers and
 * writers those plugins make. Factories wait in one process-wide table behind a mutex; creating a
 * System turns them into its plugin list, so a factory installed later does not reach it. Look-ups
 * walk that list in order, with plugins added by hand at the end. Readers opened ahead sit in a
 * second list with its own mutex until a matching read() takes one, a newer one replaces it or
 * releaseReadAhead() drops them.
 */
#include "engine/io/System.h"

#include "engine/core/String.h"
#include "engine/io/Cache.h"
#include "engine/io/cineon/Cineon.h"
#include "engine/io/dpx/DPX.h"
#include "engine/io/exr/EXR.h"
#include "engine/io/jpeg/JPEG.h"
#include "engine/io/png/PNG.h"
#include "engine/io/ppm/PPM.h"
#include "engine/io/sgi/SGI.h"
#include "engine/io/tiff/TIFF.h"

#include <array>
#include <mutex>

namespace vl {
namespace io {

VL_ENUM_IMPL(PluginSlot, "Cineon", "DPX", "PPM", "SGI", "FFmpeg", "JPEG", "OpenEXR", "PNG", "TIFF");

namespace {

const size_t slotCount = static_cast<size_t>(PluginSlot::Count);

// State shared by the whole process. The mutex guards both the factories and the set-up hook; an
// empty entry means that nothing is installed for that slot.
struct Hooks {
    std::mutex mutex;
    std::array<PluginFactory, slotCount> factories;
    GLInit glInit;
};

// The static is built on the first call, so a module may install its factory during its own static
// initialisation, whatever the order of the translation units.
Hooks& getHooks() {
    static Hooks hooks;
    return hooks;
}

PluginFactory getBuiltInFactory(PluginSlot slot) {
    switch (slot) {
        case PluginSlot::Cineon:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return cineon::Plugin::create(cache, log);
            };
        case PluginSlot::DPX:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return dpx::Plugin::create(cache, log);
            };
        case PluginSlot::PPM:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return ppm::Plugin::create(cache, log);
            };
        case PluginSlot::SGI:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return sgi::Plugin::create(cache, log);
            };
        case PluginSlot::OpenEXR:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return exr::Plugin::create(cache, log);
            };
        case PluginSlot::JPEG:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return jpeg::Plugin::create(cache, log);
            };
        case PluginSlot::PNG:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return png::Plugin::create(cache, log);
            };
        case PluginSlot::TIFF:
            return [](const std::shared_ptr<Cache>& cache, const std::weak_ptr<log::System>& log) {
                return tiff::Plugin::create(cache, log);
            };
        // FFmpeg has no case and ends here, so its slot stays empty until a factory is installed.
        default:
            break;
    }
    return PluginFactory();
}

} // namespace

// An index past the last slot, such as Count, is ignored. An empty factory clears the entry, which
// brings the built-in one back.
void setPluginFactory(PluginSlot slot, const PluginFactory& factory) {
    const size_t index = static_cast<size_t>(slot);
    if (index < slotCount) {
        auto& hooks = getHooks();
        std::lock_guard<std::mutex> lock(hooks.mutex);
        hooks.factories[index] = factory;
    }
}

// Returns a copy, so the caller runs the factory with the lock released, and the factory may
// itself use these hooks without a deadlock.
PluginFactory getPluginFactory(PluginSlot slot) {
    const size_t index = static_cast<size_t>(slot);
    if (index >= slotCount) {
        return PluginFactory();
    }
    {
        auto& hooks = getHooks();
        std::lock_guard<std::mutex> lock(hooks.mutex);
        if (hooks.factories[index]) {
            return hooks.factories[index];
        }
    }
    return getBuiltInFactory(slot);
}

void setGLInit(const GLInit& value) {
    auto& hooks = getHooks();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    hooks.glInit = value;
}

System::System() {}

System::~System() {}

void System::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::io::System", context);
    _cache = Cache::create();
    if (context) {
        std::weak_ptr<log::System> logSystem = context->getSystem<log::System>();
        // A slot with no factory, or whose factory returns null, is skipped, so positions in
        // _plugins need not equal slot numbers: without FFmpeg, JPEG moves from index 5 to 4.
        // Without a context no plugin is made.
        for (auto slot : getPluginSlotEnums()) {
            if (auto factory = getPluginFactory(slot)) {
                if (auto plugin = factory(_cache, logSystem)) {
                    _plugins.push_back(plugin);
                }
            }
        }
    }
    for (const auto& plugin : _plugins) {
        _names.push_back(plugin->getName());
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

FileType System::getFileType(const std::string& extension) const {
    const std::string lower = string::toLower(extension);
    FileType out = FileType::None;
    for (const auto& plugin : _plugins) {
        // The break leaves only the loop over types: within one plugin Movie beats Sequence and
        // Sequence beats Audio, while a later plugin still overwrites the result. getPlugin()
        // stops at its first match, so for a shared extension the two may answer from different
        // plugins.
        for (auto type : {FileType::Movie, FileType::Sequence, FileType::Audio}) {
            if (plugin->getExtensions(static_cast<int>(type)).count(lower)) {
                out = type;
                break;
            }
        }
    }
    return out;
}

std::shared_ptr<IPlugin> System::getPlugin(const file::Path& path) const {
    const std::string lower = string::toLower(path.getExtension());
    for (const auto& plugin : _plugins) {
        if (plugin->getExtensions(allFileTypes).count(lower)) {
            return plugin;
        }
    }
    return nullptr;
}

std::shared_ptr<IRead> System::read(const file::Path& path, const Options& options) {
    {
        std::lock_guard<std::mutex> lock(_readAheadMutex);
        const std::string name = path.get();
        for (auto i = _readAhead.begin(); i != _readAhead.end(); ++i) {
            // Both must match. With the same path but other options the kept reader stays in the
            // list and a new one is made below.
            if (i->path == name && i->options == options) {
                auto out = std::move(i->read);
                _readAhead.erase(i);
                return out;
            }
        }
    }
    if (auto plugin = getPlugin(path)) {
        return plugin->read(path, options);
    }
    return nullptr;
}

void System::readAhead(const file::Path& path, const Options& options) {
    auto plugin = getPlugin(path);
    if (!plugin) {
        return;
    }
    // Made outside the lock: a plugin may open the file before it returns. A reader that
    // cannot be made is not kept; the read() that follows meets the same error itself.
    std::shared_ptr<IRead> read;
    try {
        read = plugin->read(path, options);
    } catch (const std::exception&) {
        return;
    }
    if (!read) {
        return;
    }
    // The open that takes the reader asks for the first frame first.
    read->primeVideo();
    // Declared before the lock, so it is destroyed after the lock is released: the older reader
    // can end its threads without holding up other calls on the mutex.
    std::shared_ptr<IRead> replaced;
    std::lock_guard<std::mutex> lock(_readAheadMutex);
    const std::string name = path.get();
    // Only the path is compared, so a path has at most one entry, whatever its options.
    for (auto& i : _readAhead) {
        if (i.path == name) {
            replaced = std::move(i.read);
            i.options = options;
            i.read = std::move(read);
            return;
        }
    }
    _readAhead.push_back({name, options, std::move(read)});
}

void System::releaseReadAhead() {
    std::vector<ReadAhead> released;
    {
        std::lock_guard<std::mutex> lock(_readAheadMutex);
        released.swap(_readAhead);
    }
    // The readers end their threads here, outside the lock.
}

size_t System::getReadAheadCount() const {
    std::lock_guard<std::mutex> lock(_readAheadMutex);
    return _readAhead.size();
}

// Does not look at the read-aheads, which are matched by path and options alone and know nothing
// of the memory blocks.
std::shared_ptr<IRead> System::read(const file::Path& path,
                                    const std::vector<file::MemoryRead>& memory,
                                    const Options& options) {
    if (auto plugin = getPlugin(path)) {
        return plugin->read(path, memory, options);
    }
    return nullptr;
}

std::shared_ptr<IWrite> System::write(const file::Path& path, const Info& info,
                                      const Options& options) {
    if (auto plugin = getPlugin(path)) {
        return plugin->write(path, info, options);
    }
    return nullptr;
}

std::set<std::string> System::getExtensions(int types) const {
    std::set<std::string> out;
    for (const auto& plugin : _plugins) {
        const auto extensions = plugin->getExtensions(types);
        out.insert(extensions.begin(), extensions.end());
    }
    return out;
}

void System::addPlugin(const std::shared_ptr<IPlugin>& plugin) {
    _plugins.push_back(plugin);
}

// Removes one entry at most: a plugin added twice has to be removed twice. The loop ends right
// after erase(), which invalidates the iterator.
void System::removePlugin(const std::shared_ptr<IPlugin>& plugin) {
    for (auto i = _plugins.begin(); i != _plugins.end(); ++i) {
        if (*i == plugin) {
            _plugins.erase(i);
            break;
        }
    }
}

const std::vector<std::string>& System::getNames() const {
    return _names;
}

const std::vector<std::shared_ptr<IPlugin>>& System::getPlugins() const {
    return _plugins;
}

const std::shared_ptr<Cache>& System::getCache() const {
    return _cache;
}

// The hook is copied under the lock and run after it, so it may call setGLInit() itself; one
// thread must not lock a std::mutex twice. It runs on each call, even when the context is null or
// already has its System.
void init(const std::shared_ptr<system::Context>& context) {
    GLInit glInit;
    {
        auto& hooks = getHooks();
        std::lock_guard<std::mutex> lock(hooks.mutex);
        glInit = hooks.glInit;
    }
    if (glInit) {
        glInit(context);
    }
    if (context && !context->getSystem<System>()) {
        context->addSystem(System::create(context));
    }
}

} // namespace io
} // namespace vl
