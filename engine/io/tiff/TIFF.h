#pragma once

#include "engine/io/SequenceIO.h"

namespace vl {
//! TIFF files through libtiff-turbo: grey, RGB and CMYK (converted to RGB) reading, 8-bit grey
//! and RGB baseline writing.
namespace tiff {

//! The reader. The Artist, ImageDescription, Copyright and DateTime fields become the tags
//! "Creator", "Description", "Copyright" and "Time".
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

//! The writer; the tags "Creator", "Description", "Copyright" and "Time" become fields.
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

//! The plugin, "TIFF", for ".tiff" and ".tif".
class Plugin : public io::SequencePlugin<Read, Write> {
protected:
    void _init(const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Plugin();

public:
    static std::shared_ptr<Plugin> create(const std::shared_ptr<io::Cache>&,
                                          const std::weak_ptr<log::System>&);

    image::Info getWriteInfo(const image::Info&, const io::Options& = io::Options()) const override;
};

} // namespace tiff
} // namespace vl
