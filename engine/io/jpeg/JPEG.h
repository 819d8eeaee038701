#pragma once

#include "engine/io/SequenceIO.h"

namespace vl {
//! JPEG files through libjpeg-turbo: grey, RGB and CMYK (converted to RGB) reading, 8-bit grey
//! and RGB baseline writing.
namespace jpeg {

//! The reader. A comment marker becomes the tag "Description".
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

//! The writer; "JPEG/Quality" sets the quality (default 90). The tag "Description" becomes
//! a comment marker.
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

private:
    int _quality = 90;
};

//! The plugin, "JPEG", for ".jpeg" and ".jpg".
class Plugin : public io::SequencePlugin<Read, Write> {
protected:
    void _init(const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Plugin();

public:
    static std::shared_ptr<Plugin> create(const std::shared_ptr<io::Cache>&,
                                          const std::weak_ptr<log::System>&);

    image::Info getWriteInfo(const image::Info&, const io::Options& = io::Options()) const override;
};

} // namespace jpeg
} // namespace vl
