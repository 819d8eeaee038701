#pragma once

#include "engine/core/ISystem.h"
#include "engine/io/IO.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vl {
namespace io {

//! Makes one plugin with the shared cache and the log system.
typedef std::function<std::shared_ptr<IPlugin>(const std::shared_ptr<Cache>&,
                                               const std::weak_ptr<log::System>&)>
    PluginFactory;

//! The places of the plugins in the registry; earlier plugins win when two list an extension.
enum class PluginSlot {
    Cineon,
    DPX,
    PPM,
    SGI,
    FFmpeg,
    JPEG,
    OpenEXR,
    PNG,
    TIFF,

    Count,
    First = Cineon
};
VL_ENUM_DECLARE(PluginSlot);

//! Hooks for the modules that sit above this one.
//!
//! The movie plugin lives in the FFmpeg module, which depends on this one, so the registry
//! cannot call it directly: that module installs its factory once, before the first
//! vl::io::init(), with
//!
//!     vl::io::setPluginFactory(vl::io::PluginSlot::FFmpeg, &vl::ffmpeg::Plugin::create);
//!
//! and every System made afterwards creates the plugin in its fixed place (fifth). The image
//! formats of this module have their factories built in. Likewise the GL module installs its
//! set-up with setGLInit(&vl::gl::init); vl::io::init() runs it first, every time. Callers of
//! vl::io::init() and of System do not change when these modules arrive. Setting a hook is
//! thread-safe; a System keeps the plugins it made with the factories of its creation.
void setPluginFactory(PluginSlot, const PluginFactory&);

//! The factory of a slot: the installed one, else the built-in one, else an empty function.
PluginFactory getPluginFactory(PluginSlot);

//! Set-up run first by every vl::io::init() call.
typedef std::function<void(const std::shared_ptr<system::Context>&)> GLInit;
void setGLInit(const GLInit&);

//! The registry of format plugins and the owner of the shared read cache. Look-ups may run
//! on any thread; addPlugin() and removePlugin() must not run while another thread uses it.
class System : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    System();

public:
    ~System() override;

    //! The context's I/O system, or a new one that is not added to the context.
    static std::shared_ptr<System> create(const std::shared_ptr<system::Context>&);

    //! The kind of media of an extension such as ".exr" (any letter case); when several
    //! plugins list it the last of them decides.
    FileType getFileType(const std::string& extension) const;

    //! The first plugin that lists the path's extension, or null.
    std::shared_ptr<IPlugin> getPlugin(const file::Path&) const;

    //! A reader of the path. A read-ahead of the same path with the same options is handed
    //! over instead of a new reader (and no longer kept).
    std::shared_ptr<IRead> read(const file::Path&, const Options& = Options());
    std::shared_ptr<IRead> read(const file::Path&, const std::vector<file::MemoryRead>&,
                                const Options& = Options());

    //! Starts opening a file now, on its reader's own threads, and decoding its first frame,
    //! for a later read() of the same path with the same options; a newer read-ahead of the
    //! same path replaces the older.
    void readAhead(const file::Path&, const Options& = Options());
    //! Drops the read-aheads that no read() took.
    void releaseReadAhead();
    //! The read-aheads that wait for their read().
    size_t getReadAheadCount() const;
    std::shared_ptr<IWrite> write(const file::Path&, const Info&, const Options& = Options());

    std::set<std::string> getExtensions(int types = allFileTypes) const;

    void addPlugin(const std::shared_ptr<IPlugin>&);
    void removePlugin(const std::shared_ptr<IPlugin>&);

    //! The names of the plugins made at creation, in order.
    const std::vector<std::string>& getNames() const;

    const std::vector<std::shared_ptr<IPlugin>>& getPlugins() const;
    const std::shared_ptr<Cache>& getCache() const;

private:
    std::vector<std::shared_ptr<IPlugin>> _plugins;
    std::shared_ptr<Cache> _cache;
    std::vector<std::string> _names;
    struct ReadAhead {
        std::string path;
        Options options;
        std::shared_ptr<IRead> read;
    };
    mutable std::mutex _readAheadMutex;
    std::vector<ReadAhead> _readAhead;
};

//! Runs the GL set-up, then adds an I/O system to the context unless it has one.
void init(const std::shared_ptr<system::Context>&);

} // namespace io
} // namespace vl
