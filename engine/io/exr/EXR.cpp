/*
 * Supplies the OpenEXR enum labels and compression codes, a ceiling on decoded bytes, and the
 * plugin that registers ".exr" and tells callers which image layout to hand the writer.
 */
#include "engine/io/exr/EXRPrivate.h"

#include "engine/core/Format.h"
#include "engine/io/Cache.h"

#include <OpenEXR/ImfThreading.h>

#include <algorithm>
#include <array>

namespace vl {
namespace exr {

VL_ENUM_IMPL(ChannelGrouping, "None", "Known", "All");
VL_ENUM_IMPL(Compression, "None", "RLE", "ZIPS", "ZIP", "PIZ", "PXR24", "B44", "B44A", "DWAA",
             "DWAB");

int toImf(Compression value) {
    static const std::array<int, 10> codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A value outside the enum falls back to code 0, no compression, instead of indexing past the
    // table.
    const size_t index = static_cast<size_t>(value);
    return index < codes.size() ? codes[index] : 0;
}

uint64_t getMaxByteCount(uint64_t fileSize) {
    // Deflate stays below about 1:1032; the run-length and wavelet methods below that.
    const uint64_t floor = uint64_t(1) << 30;
    const uint64_t ratio = 2048;
    // Saturates instead of wrapping. The floor of 1 GiB rules up to a 512 KiB file; a 1 MiB file
    // gives 2 GiB.
    const uint64_t scaled = fileSize > UINT64_MAX / ratio ? UINT64_MAX : fileSize * ratio;
    return std::max(floor, scaled);
}

Plugin::Plugin() {}

Plugin::~Plugin() {}

void Plugin::_init(const std::shared_ptr<io::Cache>& cache,
                   const std::weak_ptr<log::System>& logSystem) {
    IPlugin::_init("OpenEXR", {{".exr", io::FileType::Sequence}}, cache, logSystem);
    Imf::setGlobalThreadCount(0);
}

std::shared_ptr<Plugin> Plugin::create(const std::shared_ptr<io::Cache>& cache,
                                       const std::weak_ptr<log::System>& logSystem) {
    // The constructor is protected, so std::make_shared could not call it.
    auto out = std::shared_ptr<Plugin>(new Plugin);
    out->_init(cache, logSystem);
    return out;
}

image::Info Plugin::getWriteInfo(const image::Info& info, const io::Options&) const {
    image::Info out;
    out.size = info.size;
    // RGBA_F16 is the one type accepted; any other yields None.
    out.pixelType = image::PixelType::RGBA_F16 == info.pixelType ? image::PixelType::RGBA_F16
                                                                 : image::PixelType::None;
    out.layout.mirror.y = true;
    return out;
}

} // namespace exr
} // namespace vl
