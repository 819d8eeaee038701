#pragma once

#include "engine/io/SequenceIO.h"

#include <cstddef>
#include <cstdint>

namespace vl {
//! SGI images: one to four channels of 8 or 16 bits in planes, verbatim or run-length encoded.
namespace sgi {

//! Decodes the run-length packets of one row of "width" samples of "bytesPerSample" (1 or 2)
//! bytes from [in, end) into "out". It never reads at or past "end" and never writes more
//! than "width" samples; a row whose packets end early is left short. Returns the samples
//! written.
size_t decodeRLE(const uint8_t* in, const uint8_t* end, uint8_t* out, size_t width,
                 size_t bytesPerSample);

//! The reader.
class Read : public io::ISequenceRead {
protected:
    void _init(const file::Path&, const std::vector<file::MemoryRead>&, const io::Options&,
               const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Read();

public:
    ~Read() override;

    static std::shared_ptr<Read> create(const file::Path&, const io::Options&,
                                        const std::shared_ptr<io::Cache>&,
                                        const std::weak_ptr<log::System>&);
    static std::shared_ptr<Read> create(const file::Path&, const std::vector<file::MemoryRead>&,
                                        const io::Options&, const std::shared_ptr<io::Cache>&,
                                        const std::weak_ptr<log::System>&);

protected:
    io::Info _getInfo(const std::string& fileName, const file::MemoryRead*) override;
    io::VideoData _readVideo(const std::string& fileName, const file::MemoryRead*,
                             const opentime::RationalTime&, const io::Options&) override;
};

//! The writer; files are always written verbatim.
class Write : public io::ISequenceWrite {
protected:
    void _init(const file::Path&, const io::Info&, const io::Options&,
               const std::weak_ptr<log::System>&);

    Write();

public:
    ~Write() override;

    static std::shared_ptr<Write> create(const file::Path&, const io::Info&, const io::Options&,
                                         const std::weak_ptr<log::System>&);

protected:
    void _writeVideo(const std::string& fileName, const opentime::RationalTime&,
                     const std::shared_ptr<image::Image>&, const io::Options&) override;
};

//! The plugin, "SGI", for ".sgi", ".rgba", ".rgb" and ".bw".
class Plugin : public io::SequencePlugin<Read, Write> {
protected:
    void _init(const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Plugin();

public:
    static std::shared_ptr<Plugin> create(const std::shared_ptr<io::Cache>&,
                                          const std::weak_ptr<log::System>&);

    image::Info getWriteInfo(const image::Info&, const io::Options& = io::Options()) const override;
};

} // namespace sgi
} // namespace vl
