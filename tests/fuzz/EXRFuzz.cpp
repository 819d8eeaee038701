// Reads OpenEXR files held in memory: headers, tags, layers and the pixels of every layer; and
// parses the same bytes as the text of the structured header tags.
#include "engine/io/exr/EXRPrivate.h"

#include <OpenEXR/ImfMultiPartInputFile.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

//! Calls the reader's own operations, without its request thread doing anything.
class Probe : public vl::exr::Read {
public:
    static std::shared_ptr<Probe> create() {
        auto out = std::shared_ptr<Probe>(new Probe);
        out->_init(vl::file::Path("fuzz-missing.exr"), {}, {{"OpenEXR/ChannelGrouping", "All"}},
                   nullptr, std::weak_ptr<vl::log::System>());
        return out;
    }

    using vl::exr::Read::_getInfo;
    using vl::exr::Read::_readVideo;
};

//! Whether the display windows are small enough to decode quickly: the reader allows large
//! empty images, which only cost time here.
bool isSmall(const vl::file::MemoryRead& memory) {
    vl::exr::checkHeaders(memory.p, memory.size, "fuzz.exr");
    vl::exr::IStream stream("fuzz.exr", memory.p, memory.size);
    Imf::MultiPartInputFile file(stream, 0, true);
    for (int i = 0; i < file.parts(); ++i) {
        const auto& d = file.header(i).displayWindow();
        const int64_t w = static_cast<int64_t>(d.max.x) - d.min.x + 1;
        const int64_t h = static_cast<int64_t>(d.max.y) - d.min.y + 1;
        if (w * h > 256 * 256) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool limits = [] {
        // OpenEXR allocates by the data window before any pixel is read.
        Imf::Header::setMaxImageSize(512, 512);
        Imf::Header::setMaxTileSize(128, 128);
        return true;
    }();
    (void)limits;
    static const auto probe = Probe::create();
    const vl::file::MemoryRead memory(data, size);
    try {
        if (isSmall(memory)) {
            const auto info = probe->_getInfo("fuzz.exr", &memory);
            for (size_t layer = 0; layer < info.video.size() && layer < 2; ++layer) {
                probe->_readVideo("fuzz.exr", &memory, opentime::RationalTime(0, 24),
                                  {{"Layer", std::to_string(layer)}});
            }
        }
    } catch (const std::exception&) {
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* tag : {"MultiView", "KeyCode", "TimeCode", "WorldToCamera", "Chromaticities",
                            "OriginalDataWindow", "CaptureRate", "Comments"}) {
        try {
            Imf::Header header(4, 4);
            vl::exr::writeTags({{tag, text}}, 24.0, header);
            std::map<std::string, std::string> tags;
            vl::exr::readTags(header, tags);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
