#pragma once

#include "engine/io/IO.h"

#include <cstdarg>
#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ffmpeg {

//! The movie and audio file plugin.
class Plugin : public io::IPlugin {
protected:
    void _init(const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Plugin();

public:
    ~Plugin() override;

    static std::shared_ptr<Plugin> create(const std::shared_ptr<io::Cache>&,
                                          const std::weak_ptr<log::System>&);

    std::shared_ptr<io::IRead> read(const file::Path&, const io::Options& = io::Options()) override;
    std::shared_ptr<io::IRead> read(const file::Path&, const std::vector<file::MemoryRead>&,
                                    const io::Options& = io::Options()) override;
    image::Info getWriteInfo(const image::Info&, const io::Options& = io::Options()) const override;
    std::shared_ptr<io::IWrite> write(const file::Path&, const io::Info&,
                                      const io::Options& = io::Options()) override;

private:
    //! FFmpeg's messages go to the log system of the reader whose context wrote them, else
    //! to the newest plugin's.
    static void _logCallback(void*, int, const char*, va_list);
};

//! Installs the plugin's factory in the I/O system's plugin order (idempotent). Call it
//! before the first vl::io::init(); init() below does both.
void registerPlugin();

//! registerPlugin(), then vl::io::init().
void init(const std::shared_ptr<system::Context>&);

} // namespace ffmpeg
} // namespace vl
