#pragma once

#include "engine/core/Enum.h"
#include "engine/io/SequenceIO.h"

#include <cstddef>
#include <cstdint>

namespace vl {
//! Netpbm greymaps and pixmaps ("P2", "P3", "P5", "P6") with 8-bit or 16-bit samples.
namespace ppm {

//! How the samples are stored: decimal text or raw bytes.
enum class Data { ASCII, Binary };
VL_ENUM_DECLARE(Data);

//! The longest text row: width x channels samples of 3 (8-bit) or 5 (16-bit) digits and a
//! space each, plus the line feed.
size_t getFileScanlineByteCount(int width, size_t channelCount, size_t bitDepth);

//! Reads "count" text samples of 8 or 16 bits; a missing word gives 0.
void readASCII(const std::shared_ptr<file::FileIO>&, uint8_t* out, size_t count, size_t bitDepth);

//! Writes "count" samples of 8 or 16 bits as one text line; returns the characters written.
size_t writeASCII(const uint8_t* in, char* out, size_t count, size_t bitDepth);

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

//! The writer; "PPM/Data" chooses the sample storage (default Binary).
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
    Data _data = Data::Binary;
};

//! The plugin, "PPM", for ".ppm".
class Plugin : public io::SequencePlugin<Read, Write> {
protected:
    void _init(const std::shared_ptr<io::Cache>&, const std::weak_ptr<log::System>&);

    Plugin();

public:
    static std::shared_ptr<Plugin> create(const std::shared_ptr<io::Cache>&,
                                          const std::weak_ptr<log::System>&);

    image::Info getWriteInfo(const image::Info&, const io::Options& = io::Options()) const override;
};

} // namespace ppm
} // namespace vl
