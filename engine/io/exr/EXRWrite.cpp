/*
 * Writes each image it is given to its own OpenEXR file as half-float RGBA. create() builds the
 * object and runs _init, which reads the compression options into members; _writeVideo then uses
 * them for the header of every file.
 */
#include "engine/io/exr/EXRPrivate.h"

#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>

namespace vl {
namespace exr {

Write::Write() {}

Write::~Write() {}

void Write::_init(const file::Path& path, const io::Info& info, const io::Options& options,
                  const std::weak_ptr<log::System>& logSystem) {
    ISequenceWrite::_init(path, info, options, logSystem);
    io::readOption(options, "OpenEXR/Compression", _compression);
    io::readOption(options, "OpenEXR/DWACompressionLevel", _dwaCompressionLevel);
}

std::shared_ptr<Write> Write::create(const file::Path& path, const io::Info& info,
                                     const io::Options& options,
                                     const std::weak_ptr<log::System>& logSystem) {
    auto out = std::shared_ptr<Write>(new Write);
    out->_init(path, info, options, logSystem);
    return out;
}

void Write::_writeVideo(const std::string& fileName, const opentime::RationalTime& time,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    const int w = image->getWidth();
    const int h = image->getHeight();
    Imf::Header header(w, h, image->getSize().pixelAspectRatio, Imath::V2f(0.F, 0.F), 1.F,
                       Imf::INCREASING_Y, static_cast<Imf::Compression>(toImf(_compression)));
    // The level and the tags must be in the header before output is constructed, since the
    // constructor writes the header to the file.
    header.dwaCompressionLevel() = _dwaCompressionLevel;
    // The frame rate of the time, or the sequence default when the time has none.
    const double speed = time.rate() > 0.0 ? time.rate() : 24.0;
    writeTags(image->getTags(), speed, header);
    Imf::RgbaOutputFile output(fileName.c_str(), header, Imf::WRITE_RGBA, Imf::globalThreadCount());
    // The data window's first row is the top row of the picture.
    const auto* base = reinterpret_cast<const Imf::Rgba*>(image->getData()) +
                       static_cast<int64_t>(io::getRowFromTop(image->getInfo(), 0)) * w;
    // Strides count pixels, not bytes. Rows stored bottom up are walked backwards: with w 100 and
    // h 4, row 0 starts at pixel 300 and row 3 at pixel 0.
    const int64_t yStride = image->getInfo().layout.mirror.y ? w : -static_cast<int64_t>(w);
    // The cast wraps a negative stride, and the address arithmetic wraps it back.
    output.setFrameBuffer(base, 1, static_cast<size_t>(yStride));
    output.writePixels(h);
}

} // namespace exr
} // namespace vl
