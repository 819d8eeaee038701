#pragma once

#include "engine/core/Enum.h"
#include "engine/io/SequenceIO.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
//! OpenEXR image sequences: multi-part, multi-view and layered files are read, half-float
//! RGBA scan-line files are written.
namespace exr {

//! How the reader gathers the channels of a file into layers.
enum class ChannelGrouping {
    None,  //!< every channel is a layer of its own
    Known, //!< colour, luminance, position and alpha-colour sets form layers
    All,   //!< as Known, and runs of equal remaining channels form layers
};
VL_ENUM_DECLARE(ChannelGrouping);

//! Compression of the written files; the value is OpenEXR's compression code.
enum class Compression { None, RLE, ZIPS, ZIP, PIZ, PXR24, B44, B44A, DWAA, DWAB };
VL_ENUM_DECLARE(Compression);

//! The OpenEXR compression code.
int toImf(Compression);

//! The reader. "OpenEXR/ChannelGrouping" chooses the grouping (default Known); the request
//! option "Layer" picks the layer to decode (default 0, clamped to the layers the file has).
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

private:
    ChannelGrouping _channelGrouping = ChannelGrouping::Known;
};

//! The writer of half-float RGBA scan-line files. "OpenEXR/Compression" (default ZIP) and
//! "OpenEXR/DWACompressionLevel" (default 45) set the compression of every file.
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
    Compression _compression = Compression::ZIP;
    float _dwaCompressionLevel = 45.F;
};

//! The plugin, "OpenEXR", for ".exr". Creating it turns OpenEXR's own worker threads off for
//! the whole process: the sequence reader decodes frames in parallel instead.
class Plugin : public io::SequencePlugin<Read, Write> {
protected:
    void _init(const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Plugin();

public:
    ~Plugin() override;

    static std::shared_ptr<Plugin> create(const std::shared_ptr<io::Cache>&,
                                          const std::weak_ptr<log::System>&);

    image::Info getWriteInfo(const image::Info&, const io::Options& = io::Options()) const override;
};

} // namespace exr
} // namespace vl
