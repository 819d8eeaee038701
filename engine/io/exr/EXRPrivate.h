#pragma once

#include "engine/core/Box.h"
#include "engine/core/Vector.h"
#include "engine/io/exr/EXR.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfPixelType.h>

#include <ImathBox.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace exr {

//! One channel of a layer.
struct Channel {
    Channel() = default;
    Channel(const std::string& name, Imf::PixelType, const math::Vector2<int>& sampling);

    std::string name; //!< the full name, with any layer prefix
    Imf::PixelType pixelType = Imf::HALF;
    math::Vector2<int> sampling = math::Vector2<int>(1, 1);

    bool operator==(const Channel&) const;
};

//! Channels shown as one image.
struct Layer {
    Layer(const std::vector<Channel>& channels = {}, bool luminanceChroma = false);

    std::string name;
    std::vector<Channel> channels; //!< in the order they fill the image's components
    //! Y at full resolution with RY and BY at half resolution (and any alpha), shown as RGB(A).
    bool luminanceChroma = false;
    int part = 0;
};

Channel fromImf(const std::string& name, const Imf::Channel&);
math::Box2<int> fromImath(const Imath::Box2i&);

//! The channels whose names hold no ".".
Imf::ChannelList getDefaultLayer(const Imf::ChannelList&);

//! The channel whose short name (after the last ".") equals the name ignoring case; the name
//! becomes the channel's full name. Null when there is none.
const Imf::Channel* find(const Imf::ChannelList&, std::string& name);

//! "diffuse.R,G,B" for diffuse.R, diffuse.G and diffuse.B; the prefixes are sorted.
std::string getLayerName(const std::vector<std::string>&);

//! The layers of one part's channels.
std::vector<Layer> getLayers(const Imf::ChannelList&, ChannelGrouping);

//! Sets the tags of a header's fields and standard attributes.
void readTags(const Imf::Header&, std::map<std::string, std::string>&);

//! Adds the standard attributes of the tags to the header and sets its frame rate from the
//! speed. Throws error::ParseError for a key code, time code or view list that cannot be read.
void writeTags(const std::map<std::string, std::string>&, double speed, Imf::Header&);

//! The pixel data a file may make the reader allocate: the larger of a fixed floor, which
//! lets small files describe large empty images, and a multiple of the file's size that no
//! compression method exceeds.
uint64_t getMaxByteCount(uint64_t fileSize);

//! Scan lines in one chunk of a scan-line part with the compression (an OpenEXR compression
//! code).
int64_t getLinesPerChunk(int compression);

//! How many times its stored size the pixels of a chunk may be with the compression (an
//! OpenEXR compression code); 1 for uncompressed data.
uint64_t getMaxRatio(int compression);

//! Walks the headers of a file before OpenEXR reads them, which sizes its buffers, chunk
//! tables and compressors by the header alone. Throws "<file>: Incomplete file" when an
//! attribute claims more bytes than the file holds, the chunk table more offsets than fit in
//! it, or a part's data window (or one chunk of it) more pixels than the file's bytes can
//! stand for with the part's compression; for a deep part, when a chunk lies outside the file
//! or claims a sample count table or sample data larger than its stored bytes unpack to. Data
//! that is no OpenEXR file is left for OpenEXR to refuse.
void checkHeaders(const uint8_t* data, uint64_t size, const std::string& fileName);

//! The largest buffer OpenEXR makes to decompress one chunk of a part, as it sizes it from the
//! header: the lines a chunk holds with the part's compression times the bytes of its widest
//! line (sampled channels count their samples), or a tile's lines times the bytes of a tile
//! line (every channel at full resolution). 0 for deep parts, which size theirs by the data.
uint64_t getChunkBufferSize(const Imf::Header&);

//! Throws "<file>: Incomplete file" when a part's chunk buffer is larger than `maxByteCount`
//! (`getMaxByteCount` of the file), before any part is opened: OpenEXR allocates it (twice,
//! for the compressor) as it opens the part, however few pixels the image has.
void checkChunkBuffers(const Imf::Header&, uint64_t maxByteCount, const std::string& fileName);

//! The threads that decode the bands of rows of the frames being read: one a processor core,
//! shared by every OpenEXR reader of the process, OpenEXR's own worker threads staying off.
//! Bands are taken in the order the frames' reads began, so a frame asked for before others is
//! done before them, on as many threads as it has bands; one frame a thread, the frames asked
//! for at once shared the cores alike and came out of order on a busy machine, a playback's
//! first frames among the last. The order is that of the reads' start, not of their bands'
//! arrival: a file read from the disk (not in the page cache) queued its bands once its
//! headers came in, and a frame asked for first could wait behind the bands of later frames
//! whose pages came sooner.
size_t getBandThreadCount();

//! The bands waiting for a band thread (diagnostics).
size_t getQueuedBandCount();

//! The place of a frame's read in the band threads' order, taken as the read begins.
uint64_t takeBandOrder();

//! Runs the jobs on the band threads after those queued of reads that began before (a lower
//! order) and returns when every one is done; then rethrows the first exception of them.
void runBands(const std::vector<std::function<void()>>&, uint64_t order);

//! Input over a memory-mapped file or a block of memory that the caller keeps alive.
class IStream : public Imf::IStream {
public:
    explicit IStream(const std::string& fileName);
    IStream(const std::string& fileName, const uint8_t* data, uint64_t size);
    ~IStream() override;

    uint64_t getSize() const;
    //! The data, null for an empty file.
    const uint8_t* getData() const;

    //! Whether OpenEXR is offered the memory-mapped path: only with a library whose
    //! uncompressed reads are bounded by the stored size.
    bool isMemoryMapped() const override;
    bool read(char c[], int n) override;
    char* readMemoryMapped(int n) override;
    uint64_t tellg() override;
    void seekg(uint64_t) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace exr
} // namespace vl
