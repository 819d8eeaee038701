#include "engine/core/Image.h"

#include <nlohmann/json.hpp>

#include "engine/core/Error.h"
#include "engine/core/String.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <list>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vl {
namespace image {

VL_ENUM_IMPL(PixelType, "None", "L_U8", "L_U16", "L_U32", "L_F16", "L_F32", "LA_U8", "LA_U16",
             "LA_U32", "LA_F16", "LA_F32", "RGB_U8", "RGB_U10", "RGB_U16", "RGB_U32", "RGB_F16",
             "RGB_F32", "RGBA_U8", "RGBA_U16", "RGBA_U32", "RGBA_F16", "RGBA_F32", "YUV_420P_U8",
             "YUV_422P_U8", "YUV_444P_U8", "YUV_420P_U16", "YUV_422P_U16", "YUV_444P_U16",
             "ARGB_4444_Premult", "YUVA_444P_U16");
VL_ENUM_IMPL(YUVCoefficients, "REC709", "BT2020", "BT601");
VL_ENUM_IMPL(VideoLevels, "FullRange", "LegalRange");

namespace {

struct PixelTypeData {
    int channelCount;
    int bitDepth;
    //! Unpadded bytes of one pixel of a row; 0 for the types that are not packed.
    int bytesPerPixel;
};

constexpr std::array<PixelTypeData, static_cast<size_t>(PixelType::Count)> pixelTypeData = {{
    {0, 0, 0},   // None
    {1, 8, 1},   // L_U8
    {1, 16, 2},  // L_U16
    {1, 32, 4},  // L_U32
    {1, 16, 2},  // L_F16
    {1, 32, 4},  // L_F32
    {2, 8, 2},   // LA_U8
    {2, 16, 4},  // LA_U16
    {2, 32, 8},  // LA_U32
    {2, 16, 4},  // LA_F16
    {2, 32, 8},  // LA_F32
    {3, 8, 3},   // RGB_U8
    {3, 10, 4},  // RGB_U10
    {3, 16, 6},  // RGB_U16
    {3, 32, 12}, // RGB_U32
    {3, 16, 6},  // RGB_F16
    {3, 32, 12}, // RGB_F32
    {4, 8, 4},   // RGBA_U8
    {4, 16, 8},  // RGBA_U16
    {4, 32, 16}, // RGBA_U32
    {4, 16, 8},  // RGBA_F16
    {4, 32, 16}, // RGBA_F32
    {3, 8, 0},   // YUV_420P_U8
    {3, 8, 0},   // YUV_422P_U8
    {3, 8, 0},   // YUV_444P_U8
    {3, 16, 0},  // YUV_420P_U16
    {3, 16, 0},  // YUV_422P_U16
    {3, 16, 0},  // YUV_444P_U16
    {4, 4, 0},   // ARGB_4444_Premult
    {4, 16, 0},  // YUVA_444P_U16
}};

constexpr uint64_t maxByteCount = std::numeric_limits<uint64_t>::max();

//! a * b, or false when the product does not fit.
bool multiply(uint64_t a, uint64_t b, uint64_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}

//! Appends a plane of w x h samples right after the previous plane, with storage for `rows` rows
//! where more.
bool addPlane(std::vector<Plane>& planes, int w, int h, uint64_t rowByteCount, int rows = 0) {
    Plane plane;
    plane.size = math::Size2i(w, h);
    if (!planes.empty()) {
        const Plane& last = planes.back();
        plane.offset = last.offset + last.byteCount;
        if (plane.offset < last.offset) {
            return false;
        }
    }
    plane.rowByteCount = rowByteCount;
    if (!multiply(rowByteCount, static_cast<uint64_t>(std::max(h, rows)), plane.byteCount) ||
        plane.offset + plane.byteCount < plane.offset) {
        return false;
    }
    planes.push_back(plane);
    return true;
}

//! The planes, or false when a byte count does not fit in 64 bits.
bool makePlanes(const Info& info, std::vector<Plane>& planes) {
    planes.clear();
    const int w = info.size.w;
    const int h = info.size.h;
    if (w < 0 || h < 0 || info.pixelType <= PixelType::None || info.pixelType >= PixelType::Count) {
        return true;
    }
    // Half the width or height, rounded up, computed without overflow at the int limit.
    const int halfW = w / 2 + w % 2;
    const int halfH = h / 2 + h % 2;
    const int rows = std::max(info.layout.storedRows, 0);
    const int halfRows = rows / 2 + rows % 2;
    const uint64_t uw = static_cast<uint64_t>(w);
    switch (info.pixelType) {
        case PixelType::YUV_420P_U8:
        case PixelType::YUV_420P_U16: {
            const uint64_t sample = info.pixelType == PixelType::YUV_420P_U8 ? 1 : 2;
            const uint64_t halfRow = static_cast<uint64_t>(halfW) * sample;
            return addPlane(planes, w, h, uw * sample, rows) &&
                   addPlane(planes, halfW, halfH, halfRow, halfRows) &&
                   addPlane(planes, halfW, halfH, halfRow, halfRows);
        }
        case PixelType::YUV_422P_U8:
        case PixelType::YUV_422P_U16: {
            const uint64_t sample = info.pixelType == PixelType::YUV_422P_U8 ? 1 : 2;
            const uint64_t halfRow = static_cast<uint64_t>(halfW) * sample;
            return addPlane(planes, w, h, uw * sample, rows) &&
                   addPlane(planes, halfW, h, halfRow, rows) &&
                   addPlane(planes, halfW, h, halfRow, rows);
        }
        case PixelType::YUV_444P_U8:
        case PixelType::YUV_444P_U16: {
            const uint64_t sample = info.pixelType == PixelType::YUV_444P_U8 ? 1 : 2;
            return addPlane(planes, w, h, uw * sample, rows) &&
                   addPlane(planes, w, h, uw * sample, rows) &&
                   addPlane(planes, w, h, uw * sample, rows);
        }
        case PixelType::YUVA_444P_U16:
            return addPlane(planes, w, h, uw * 2, rows) && addPlane(planes, w, h, uw * 2, rows) &&
                   addPlane(planes, w, h, uw * 2, rows) && addPlane(planes, w, h, uw * 2, rows);
        case PixelType::ARGB_4444_Premult:
            return addPlane(planes, w, h, uw * 2, rows);
        default: {
            const uint64_t bytes = static_cast<uint64_t>(
                pixelTypeData[static_cast<size_t>(info.pixelType)].bytesPerPixel);
            const uint64_t alignment =
                info.layout.alignment > 1 ? static_cast<uint64_t>(info.layout.alignment) : 1;
            // The row size is below 2^35, so aligning it cannot overflow.
            return addPlane(planes, w, h, getAlignedByteCount(uw * bytes, alignment), rows);
        }
    }
}

//! Truncates towards zero into the int range.
int toInt(float value) {
    if (!(value > static_cast<float>(std::numeric_limits<int>::min()))) {
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    }
    // The largest float below 2^31.
    if (value >= 2147483648.F) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

//! Adds into the int range.
int addToInt(int64_t a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(a + b, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

} // namespace

math::Vector4<float> getYUVCoefficients(YUVCoefficients value) {
    switch (value) {
        case YUVCoefficients::BT2020:
            return math::Vector4<float>(1.4746F, 0.57135314F, 0.16455312F, 1.8814F);
        case YUVCoefficients::BT601:
            return math::Vector4<float>(1.402F, 0.71413629F, 0.34413629F, 1.772F);
        case YUVCoefficients::REC709:
        default:
            return math::Vector4<float>(1.5748F, 0.46812427F, 0.18732427F, 1.8556F);
    }
}

Size::Size(int w, int h, float pixelAspectRatio)
    : w(w)
    , h(h)
    , pixelAspectRatio(pixelAspectRatio) {}

float Size::getAspect() const {
    return h >= 1 ? static_cast<float>(w) / static_cast<float>(h) * pixelAspectRatio : 0.F;
}

bool Size::operator==(const Size& other) const {
    return w == other.w && h == other.h && pixelAspectRatio == other.pixelAspectRatio;
}

bool Size::operator!=(const Size& other) const {
    return !(*this == other);
}

bool Mirror::operator==(const Mirror& other) const {
    return x == other.x && y == other.y;
}

bool Mirror::operator!=(const Mirror& other) const {
    return !(*this == other);
}

bool Layout::operator==(const Layout& other) const {
    return mirror == other.mirror && alignment == other.alignment && endian == other.endian &&
           storedRows == other.storedRows;
}

bool Layout::operator!=(const Layout& other) const {
    return !(*this == other);
}

Info::Info(const Size& size, PixelType pixelType)
    : size(size)
    , pixelType(pixelType) {}

Info::Info(int w, int h, PixelType pixelType)
    : size(w, h)
    , pixelType(pixelType) {}

bool Info::operator==(const Info& other) const {
    return name == other.name && size == other.size && pixelType == other.pixelType &&
           videoLevels == other.videoLevels && yuvCoefficients == other.yuvCoefficients &&
           sampleBits == other.sampleBits && unscaledCodes == other.unscaledCodes &&
           layout == other.layout;
}

bool Info::operator!=(const Info& other) const {
    return !(*this == other);
}

bool isPlanarYUV(PixelType value) {
    switch (value) {
        case PixelType::YUV_420P_U8:
        case PixelType::YUV_422P_U8:
        case PixelType::YUV_444P_U8:
        case PixelType::YUV_420P_U16:
        case PixelType::YUV_422P_U16:
        case PixelType::YUV_444P_U16:
        case PixelType::YUVA_444P_U16:
            return true;
        default:
            return false;
    }
}

int getChannelCount(PixelType value) {
    return pixelTypeData[static_cast<size_t>(value)].channelCount;
}

int getBitDepth(PixelType value) {
    return pixelTypeData[static_cast<size_t>(value)].bitDepth;
}

PixelType getIntType(std::size_t channelCount, std::size_t bitDepth) {
    static constexpr std::array<std::array<PixelType, 4>, 4> types = {{
        {PixelType::L_U8, PixelType::None, PixelType::L_U16, PixelType::L_U32},
        {PixelType::LA_U8, PixelType::None, PixelType::LA_U16, PixelType::LA_U32},
        {PixelType::RGB_U8, PixelType::RGB_U10, PixelType::RGB_U16, PixelType::RGB_U32},
        {PixelType::RGBA_U8, PixelType::None, PixelType::RGBA_U16, PixelType::RGBA_U32},
    }};
    if (channelCount < 1 || channelCount > 4) {
        return PixelType::None;
    }
    size_t column = 0;
    switch (bitDepth) {
        case 8:
            column = 0;
            break;
        case 10:
            column = 1;
            break;
        case 16:
            column = 2;
            break;
        case 32:
            column = 3;
            break;
        default:
            return PixelType::None;
    }
    return types[channelCount - 1][column];
}

PixelType getFloatType(std::size_t channelCount, std::size_t bitDepth) {
    static constexpr std::array<std::array<PixelType, 2>, 4> types = {{
        {PixelType::L_F16, PixelType::L_F32},
        {PixelType::LA_F16, PixelType::LA_F32},
        {PixelType::RGB_F16, PixelType::RGB_F32},
        {PixelType::RGBA_F16, PixelType::RGBA_F32},
    }};
    if (channelCount < 1 || channelCount > 4 || (bitDepth != 16 && bitDepth != 32)) {
        return PixelType::None;
    }
    return types[channelCount - 1][bitDepth == 16 ? 0 : 1];
}

PixelType getClosest(PixelType value, const std::vector<PixelType>& types) {
    std::map<int, PixelType> distances;
    for (const auto type : types) {
        distances[std::abs(getChannelCount(value) - getChannelCount(type)) +
                  std::abs(getBitDepth(value) - getBitDepth(type))] = type;
    }
    return distances.empty() ? PixelType::None : distances.begin()->second;
}

std::size_t getAlignedByteCount(std::size_t value, std::size_t alignment) {
    if (alignment <= 1) {
        return value;
    }
    const std::size_t remainder = value % alignment;
    return remainder ? value + (alignment - remainder) : value;
}

bool Plane::operator==(const Plane& other) const {
    return size == other.size && offset == other.offset && rowByteCount == other.rowByteCount &&
           byteCount == other.byteCount;
}

bool Plane::operator!=(const Plane& other) const {
    return !(*this == other);
}

std::vector<Plane> getPlanes(const Info& info) {
    std::vector<Plane> out;
    if (!makePlanes(info, out)) {
        out.clear();
    }
    return out;
}

uint64_t getDataByteCount(const Info& info) {
    std::vector<Plane> planes;
    if (!makePlanes(info, planes)) {
        return maxByteCount;
    }
    if (planes.empty()) {
        return 0;
    }
    if (PixelType::ARGB_4444_Premult == info.pixelType) {
        uint64_t out = 0;
        return multiply(planes[0].byteCount, 4, out) ? out : maxByteCount;
    }
    return planes.back().offset + planes.back().byteCount;
}

math::Box2<int> getBox(float aspect, const math::Box2<int>& box) {
    if (!(aspect > 0.F)) {
        return box;
    }
    const int64_t boxW = static_cast<int64_t>(box.max.x) - box.min.x + 1;
    const int64_t boxH = static_cast<int64_t>(box.max.y) - box.min.y + 1;
    const float w = static_cast<float>(boxW);
    const float h = static_cast<float>(boxH);
    const float boxAspect = h > 0.F ? w / h : 0.F;
    math::Box2<int> out;
    if (boxAspect > aspect) {
        const float newW = aspect * h;
        const int x = toInt(static_cast<float>(box.min.x) + w * 0.5F - newW * 0.5F);
        out.min = math::Vector2i(x, box.min.y);
        out.max = math::Vector2i(addToInt(x, static_cast<int64_t>(toInt(newW)) - 1),
                                 addToInt(box.min.y, boxH - 1));
    } else {
        const float newH = w / aspect;
        const int y = toInt(static_cast<float>(box.min.y) + h * 0.5F - newH * 0.5F);
        out.min = math::Vector2i(box.min.x, y);
        out.max = math::Vector2i(addToInt(box.min.x, boxW - 1),
                                 addToInt(y, static_cast<int64_t>(toInt(newH)) - 1));
    }
    return out;
}

namespace {

#if defined(__linux__)
const size_t largePage = 2 * 1024 * 1024;
//! Images of this size and more are mapped from the system, not taken from the C library.
constexpr size_t directlyMapped = size_t(64) << 10;

//! Blocks made ahead for the length last missed: enough that the next frames of a filling
//! cache find their storage mapped while the decoder works, four or as many as make up
//! `aheadBytes`. Small frames come fast: a fast 1080p decoder asks for more than a gigabyte a
//! second, and a burst of frames would otherwise find none ready.
const size_t aheadCount = 4;
//! Threads that help the storage's own fault in the blocks it makes ahead: three threads fault
//! in about twice what one does for no more processor time (blocks mapped before their faults
//! begin), and one alone falls behind a 1080p decoder filling a cache.
const size_t faultHelpers = 2;
const size_t aheadBytes = 32 * 1024 * 1024;

size_t getAheadCount(size_t length) {
    return std::max(aheadCount, aheadBytes / std::max<size_t>(length, 1));
}

const size_t smallPage = 4096;

//! The pages asked for in one go when a block's pages are faulted in through the system: the
//! request holds the process's address-space lock while it works, and every thread that maps or
//! unmaps memory meanwhile (the decoders' threads, through malloc) waits behind it, so it asks
//! for a few dozen pages at a time (about a tenth of a millisecond here).
const size_t populateChunk = 128 * 1024;

//! Faults the pages of a block in, writable and zero, so that the thread that fills it later
//! does not. The system is asked to do it (`MADV_POPULATE_WRITE`), in chunks: on the virtual
//! machines measured here that takes 0.5-0.6 s of processor time a GiB, a write to every page
//! 0.8-0.95 s (its faults each leave and enter the program). Where the system has no such request,
//! or refuses one, the rest is faulted in with one write a page.
void populate(uint8_t* data, size_t length) {
    size_t done = 0;
#if defined(MADV_POPULATE_WRITE)
    static std::atomic<bool> supported{true};
    while (done < length && supported.load(std::memory_order_relaxed)) {
        const size_t chunk = std::min(populateChunk, length - done);
        if (madvise(data + done, chunk, MADV_POPULATE_WRITE) != 0) {
            if (EINVAL == errno) {
                // A system older than the request.
                supported.store(false, std::memory_order_relaxed);
            }
            break;
        }
        done += chunk;
    }
#endif
    volatile uint8_t* pages = data;
    for (size_t i = done; i < length; i += smallPage) {
        pages[i] = 0;
    }
}

size_t pageSpan(size_t length) {
    return (length + smallPage - 1) / smallPage * smallPage;
}

//! `count` blocks of the length, each starting on a large-page boundary, mapped in one go and
//! not yet faulted in or marked for large pages. Faults run side by side on several threads
//! only while no mapping is made or changed meanwhile (each waits for every fault under way and
//! holds the next ones back): the blocks to fault in together are mapped first.
std::vector<uint8_t*> mapBlocks(size_t length, size_t count) {
    const size_t span = pageSpan(length);
    const size_t stride = (span + largePage - 1) / largePage * largePage;
    const size_t total = stride * count;
    void* p = mmap(nullptr, total + largePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
    if (MAP_FAILED == p) {
        throw std::bad_alloc();
    }
    auto* begin = static_cast<uint8_t*>(p);
    const auto address = reinterpret_cast<uintptr_t>(begin);
    auto* aligned = reinterpret_cast<uint8_t*>((address + largePage - 1) / largePage * largePage);
    const size_t head = static_cast<size_t>(aligned - begin);
    if (head > 0) {
        munmap(begin, head);
    }
    if (largePage - head > 0) {
        munmap(aligned + total, largePage - head);
    }
    std::vector<uint8_t*> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* block = aligned + i * stride;
        if (stride > span) {
            // Each block is given back on its own: no gap between them stays mapped.
            munmap(block + span, stride - span);
        }
        out.push_back(block);
    }
    return out;
}

//! A block starting on a large-page boundary. Its pages are mapped in small pages first:
//! on the machines measured here (virtual machines handing memory back to their host), a
//! large page costs five to six times as long to fault in as its small pages. The block is
//! then marked for large pages, which the system may merge its pages into later, on its own
//! time, where it offers them. The system hands it over zero. `mark` false leaves the marking
//! to the caller, for a block whose pages are put in place first. `fault` faults its pages in
//! (`populate`).
uint8_t* mapBlock(size_t length, bool fault, bool mark = true) {
    uint8_t* out = mapBlocks(length, 1).front();
    if (fault) {
        populate(out, length);
    }
    if (mark) {
        madvise(out, length, MADV_HUGEPAGE);
    }
    return out;
}

//! The storage of large images: blocks let go of are kept for the next storage of the same
//! length (one size class per image layout), since fresh memory costs a page fault and the
//! system's zeroing of every page on first touch, which, for frames that come and go by the
//! hundred (a movie through the read cache), is most of the work. At most `limit` bytes are
//! kept, made ahead ones included; the blocks let go of longest ago go back to the system first.
//!
//! A thread of the pool's own works while nobody waits for it:
//! - while a length is missed (a cache filling), it makes the next blocks of that length
//!   ahead, and one more for each one taken, so the decoder does not wait for the system: from
//!   the pages of kept blocks of other lengths where there are enough (moved, not copied, into
//!   the new block: the frames of the last movie's layout, which no image of the new one can
//!   take), else from fresh memory within the limit;
//! - otherwise it zeroes the blocks let go of, so that the next image of their length finds
//!   its storage zero and does not clear it on the producer's thread.
class Recycler {
public:
    static Recycler& get() {
        // Never destroyed: images may outlive every other static.
        static Recycler* recycler = new Recycler;
        return *recycler;
    }

    //! A kept block of the length, or a new one; `zero` tells whether it is all zero. A taker
    //! that does not need it zero (`needZero` false) takes the block let go of longest ago,
    //! as it is, and the blocks of its length are no longer zeroed ahead (until a taker of
    //! that length needs zero storage again).
    uint8_t* take(size_t length, bool& zero, bool needZero = true) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _rawLength = needZero ? (_rawLength == length ? 0 : _rawLength) : length;
            // A block of the length being faulted in comes sooner than one faulted in here,
            // whose mapping would hold the faulting threads back meanwhile; so does one being
            // zeroed (out of the list meanwhile), whose length would otherwise count as missed
            // and have fresh blocks made ahead: the last frames of a cache filling from the
            // storage a closed item left.
            _made.wait(lock, [this, length] {
                return std::any_of(_blocks.begin(), _blocks.end(),
                                   [length](const Block& b) { return b.length == length; }) ||
                       ((_faulting == 0 || _faultingLength != length) && _zeroingLength != length);
            });
            // A zero block first, the newest of them; else the newest of the length. Without
            // the need, the oldest of the length.
            auto found = _blocks.end();
            if (!needZero) {
                found = std::find_if(_blocks.begin(), _blocks.end(),
                                     [length](const Block& b) { return b.length == length; });
            }
            for (auto i = _blocks.end(); needZero && i != _blocks.begin();) {
                --i;
                if (i->length == length && (found == _blocks.end() || (i->zero && !found->zero))) {
                    found = i;
                    if (i->zero) {
                        break;
                    }
                }
            }
            if (found != _blocks.end()) {
                uint8_t* out = found->data;
                zero = found->zero;
                if (found->ahead && length == _wanted && _ahead < getAheadCount(length)) {
                    // The length is still being filled: one more is made for the one taken.
                    ++_ahead;
                    _wake.notify_one();
                }
                _blocks.erase(found);
                _bytes -= length;
                return out;
            }
            // Missed: the next blocks of this length are made ahead.
            if (_wanted != length || _ahead < getAheadCount(length)) {
                _wanted = length;
                _ahead = getAheadCount(length);
                _startThread();
                _wake.notify_one();
            }
        }
        // Its pages are faulted in at once, which costs less than the faults of the writes
        // that fill it.
        zero = true;
        return mapBlock(length, true);
    }

    void give(uint8_t* data, size_t length) {
        std::list<Block> old;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _blocks.push_back({length, data, false, false});
            _bytes += length;
            trim(old);
            _startThread();
        }
        _wake.notify_one();
        release(old);
    }

    void setLimit(uint64_t bytes) {
        std::list<Block> old;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _limit = bytes;
            trim(old);
        }
        release(old);
    }

    uint64_t limit() {
        std::unique_lock<std::mutex> lock(_mutex);
        return _limit;
    }

    uint64_t bytes() {
        std::unique_lock<std::mutex> lock(_mutex);
        return _bytes;
    }

private:
    struct Block {
        size_t length = 0;
        uint8_t* data = nullptr;
        bool zero = false;  //!< all zero
        bool ahead = false; //!< made ahead, never used
    };

    //! Under the lock: moves the oldest blocks past the limit to `old`.
    void trim(std::list<Block>& old) {
        while (_bytes > _limit && !_blocks.empty()) {
            _bytes -= _blocks.front().length;
            old.splice(old.end(), _blocks, _blocks.begin());
        }
    }

    static void release(const std::list<Block>& old) {
        for (const auto& block : old) {
            munmap(block.data, block.length);
        }
    }

    //! Under the lock. One thread for the whole program, and its faulting helpers: a detached
    //! thread is no longer joinable, so whether they run is remembered apart.
    void _startThread() {
        if (!_started) {
            // They run for the rest of the program, waiting while there is nothing to do.
            std::thread([this] { _run(); }).detach();
            for (size_t i = 0; i < faultHelpers; ++i) {
                std::thread([this] { _helpFault(); }).detach();
            }
            _started = true;
        }
    }

    //! Faults the blocks in, a large page's span at a time, on this thread and the helpers.
    void _fault(const std::vector<uint8_t*>& blocks, size_t length) {
        if (blocks.empty()) {
            return;
        }
        const size_t spans = (length + largePage - 1) / largePage;
        FaultJob job;
        job.blocks = &blocks;
        job.length = length;
        job.spans = spans;
        job.count = spans * blocks.size();
        job.left = std::vector<std::atomic<size_t>>(blocks.size());
        for (auto& left : job.left) {
            left = spans;
        }
        {
            std::unique_lock<std::mutex> lock(_faultMutex);
            _faultJob = &job;
            ++_faultGeneration;
        }
        _faultWake.notify_all();
        _faultSpans(job);
        std::unique_lock<std::mutex> lock(_faultMutex);
        _faultJob = nullptr;
        // The helpers that took part are done with the job before it goes.
        _faultDone.wait(lock, [&job] { return 0 == job.helping; });
    }

    struct FaultJob {
        const std::vector<uint8_t*>* blocks = nullptr;
        size_t length = 0;
        size_t spans = 0; //!< a block's spans
        size_t count = 0; //!< every block's spans
        std::atomic<size_t> next{0};
        std::vector<std::atomic<size_t>> left; //!< each block's spans not yet in
        size_t helping = 0;                    //!< under the faulting mutex
    };

    //! Takes the job's spans in turn, the first block's first; the thread that faults in a
    //! block's last span keeps it.
    void _faultSpans(FaultJob& job) {
        for (size_t i = job.next++; i < job.count; i = job.next++) {
            const size_t block = i / job.spans;
            uint8_t* data = (*job.blocks)[block];
            const size_t offset = i % job.spans * largePage;
            populate(data + offset, std::min(largePage, job.length - offset));
            if (1 == job.left[block]--) {
                std::unique_lock<std::mutex> lock(_mutex);
                _keep({job.length, data, true, true});
                if (_faulting > 0) {
                    --_faulting;
                }
                _made.notify_all();
            }
        }
    }

    void _helpFault() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(_faultMutex);
        while (true) {
            _faultWake.wait(lock, [this, &seen] { return _faultGeneration != seen; });
            seen = _faultGeneration;
            FaultJob* job = _faultJob;
            if (!job) {
                continue;
            }
            ++job->helping;
            lock.unlock();
            _faultSpans(*job);
            lock.lock();
            if (0 == --job->helping) {
                _faultDone.notify_all();
            }
        }
    }

    //! Under the lock: the newest block not yet zero, of the length when it is not 0, else of
    //! any length whose takers need it zero.
    std::list<Block>::iterator _dirty(size_t length) {
        for (auto i = _blocks.end(); i != _blocks.begin();) {
            --i;
            if (!i->zero && (0 == length ? i->length != _rawLength : i->length == length)) {
                return i;
            }
        }
        return _blocks.end();
    }

    //! Under the lock: takes the oldest blocks of other lengths than `length` whose pages make
    //! up a block of it, if there are enough of them.
    bool _takeDonors(size_t length, std::list<Block>& donors) {
        size_t pages = 0;
        for (const auto& block : _blocks) {
            if (block.length != length) {
                pages += pageSpan(block.length);
            }
        }
        if (pages < pageSpan(length)) {
            return false;
        }
        size_t taken = 0;
        for (auto i = _blocks.begin(); i != _blocks.end() && taken < pageSpan(length);) {
            if (i->length != length) {
                taken += pageSpan(i->length);
                _bytes -= i->length;
                donors.splice(donors.end(), _blocks, i++);
            } else {
                ++i;
            }
        }
        return true;
    }

    //! A block of the length made of the donors' pages, moved into it; `zero` tells whether
    //! all of them were zero (the parts of the block no donor fills stay fresh, and zero). What
    //! is left of the last donor is given back in `rest`, with its length.
    static uint8_t* assemble(size_t length, std::list<Block>& donors, std::list<Block>& rest,
                             bool& zero) {
        uint8_t* out = mapBlock(length, false, false);
        const size_t span = pageSpan(length);
        size_t offset = 0;
        zero = true;
        for (const auto& donor : donors) {
            const size_t donorSpan = pageSpan(donor.length);
            const size_t moved = std::min(donorSpan, span - offset);
            if (0 == moved) {
                rest.push_back(donor);
                continue;
            }
            void* r = mremap(donor.data, moved, moved, MREMAP_MAYMOVE | MREMAP_FIXED, out + offset);
            if (MAP_FAILED == r) {
                munmap(donor.data, donorSpan);
            } else {
                zero = zero && donor.zero;
                if (moved < donorSpan) {
                    rest.push_back({donorSpan - moved, donor.data + moved, donor.zero, false});
                }
            }
            offset += moved;
        }
        return out;
    }

    //! Zeroes a block to the end of its last page, so that its pages are zero wherever they
    //! are moved.
    static void clear(const Block& block) { std::memset(block.data, 0, pageSpan(block.length)); }

    //! Under the lock, released while zeroing: the kept block out of the count, zeroed, and
    //! kept again (or given back when the limit fell meanwhile).
    void _zeroAndKeep(std::unique_lock<std::mutex>& lock, std::list<Block>::iterator dirty,
                      bool ahead) {
        Block block = *dirty;
        _blocks.erase(dirty);
        _bytes -= block.length;
        _zeroingLength = block.length;
        lock.unlock();
        clear(block);
        lock.lock();
        _zeroingLength = 0;
        block.zero = true;
        block.ahead = block.ahead || ahead;
        _keep(block);
        _made.notify_all();
    }

    //! Under the lock, released while working: one block made ahead or zeroed.
    void _work(std::unique_lock<std::mutex>& lock) {
        if (_ahead > 0) {
            const size_t length = _wanted;
            --_ahead;
            // A block of the length let go of only needs zeroing, or nothing where its takers
            // write every byte.
            auto dirty = _dirty(length);
            if (dirty != _blocks.end()) {
                if (length == _rawLength) {
                    dirty->ahead = true;
                    return;
                }
                _zeroAndKeep(lock, dirty, true);
                return;
            }
            std::list<Block> donors;
            if (_takeDonors(length, donors)) {
                lock.unlock();
                std::list<Block> rest;
                uint8_t* data = nullptr;
                try {
                    bool zero = false;
                    data = assemble(length, donors, rest, zero);
                    if (!zero) {
                        clear({length, data, false, false});
                    }
                    madvise(data, length, MADV_HUGEPAGE);
                } catch (const std::bad_alloc&) {
                    release(donors);
                }
                lock.lock();
                for (const auto& block : rest) {
                    _keep(block);
                }
                if (data) {
                    _keep({length, data, true, true});
                }
                return;
            }
            if (_bytes + length > _limit) {
                return;
            }
            // Fresh blocks: this one and the others still to make, as many as the limit leaves
            // room for, mapped together and faulted in on the faulting threads.
            const size_t count =
                std::min(_ahead + 1, static_cast<size_t>((_limit - _bytes) / length));
            _ahead -= count - 1;
            _faulting = count;
            _faultingLength = length;
            lock.unlock();
            std::vector<uint8_t*> blocks;
            try {
                blocks = mapBlocks(length, count);
            } catch (const std::bad_alloc&) {
            }
            // Each block is kept as soon as its pages are in.
            _fault(blocks, length);
            lock.lock();
            // Marked for large pages once all are in: the marking changes the mapping, which
            // waits for the faults under way and holds the next ones back. Those taken
            // meanwhile are the images' now, and stay as they are.
            for (const auto& block : _blocks) {
                if (std::find(blocks.begin(), blocks.end(), block.data) != blocks.end()) {
                    madvise(block.data, length, MADV_HUGEPAGE);
                }
            }
            if (blocks.empty()) {
                _ahead = 0;
            }
            _faulting = 0;
            _made.notify_all();
            return;
        }
        auto dirty = _dirty(0);
        if (dirty != _blocks.end()) {
            _zeroAndKeep(lock, dirty, false);
        }
    }

    //! Under the lock: a block back among the kept ones, or to the system when the limit fell
    //! meanwhile.
    void _keep(const Block& block) {
        if (_bytes + block.length > _limit) {
            munmap(block.data, block.length);
            return;
        }
        _blocks.push_back(block);
        _bytes += block.length;
    }

    void _run() {
        std::unique_lock<std::mutex> lock(_mutex);
        while (true) {
            _wake.wait(lock, [this] { return _ahead > 0 || _dirty(0) != _blocks.end(); });
            _work(lock);
        }
    }

    uint64_t _limit = uint64_t(1) << 30;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _started = false;
    std::mutex _faultMutex;
    std::condition_variable _faultWake;
    std::condition_variable _faultDone;
    FaultJob* _faultJob = nullptr;
    uint64_t _faultGeneration = 0;
    //! Under the lock: blocks of `_faultingLength` made ahead and not yet kept.
    size_t _faulting = 0;
    size_t _faultingLength = 0;
    //! Under the lock: the length of the kept block being zeroed, out of the list meanwhile.
    size_t _zeroingLength = 0;
    std::condition_variable _made;
    std::list<Block> _blocks; //!< the oldest first
    size_t _bytes = 0;
    size_t _wanted = 0;    //!< the length made ahead
    size_t _rawLength = 0; //!< the length last taken by a taker that writes every byte
    size_t _ahead = 0;     //!< blocks still to make ahead
};
#endif

} // namespace

void setRecycleLimit(uint64_t bytes) {
#if defined(__linux__)
    Recycler::get().setLimit(bytes);
#else
    (void)bytes;
#endif
}

uint64_t getRecycleLimit() {
#if defined(__linux__)
    return Recycler::get().limit();
#else
    return 0;
#endif
}

uint64_t getRecycleLimitFor(uint64_t byteCount) {
#if defined(__linux__)
    return byteCount >= largePage ? getRecycleLimit() : 0;
#else
    (void)byteCount;
    return 0;
#endif
}

uint64_t getRecycledByteCount() {
#if defined(__linux__)
    return Recycler::get().bytes();
#else
    return 0;
#endif
}

namespace {

const size_t storageAlignment = 64;

//! Pixel storage, zero when made. Large blocks are mapped from the system directly and
//! recycled among images of the same length; from 64 KiB they are mapped each on its own; the
//! smallest come from the C library, on a 64-byte boundary.
class Storage {
public:
    explicit Storage(size_t size, bool needZero = true) {
#if defined(__linux__)
        if (size >= largePage) {
            // The mapping's length is rounded up to whole large pages only when little is
            // wasted; otherwise the tail stays in small pages.
            const size_t rounded = (size + largePage - 1) / largePage * largePage;
            _mapped = rounded - size <= size / 8 ? rounded : size;
            bool zero = false;
            _data = Recycler::get().take(_mapped, zero, needZero);
            if (!zero && needZero) {
                std::memset(_data, 0, size);
            }
            return;
        }
        if (size >= directlyMapped) {
            // Mapped on its own too, so that its memory goes back to the system when the image
            // goes, whichever thread made it: from the C library, frames decoded on the readers'
            // threads stay in those threads' arenas after the readers close.
            void* data =
                mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (MAP_FAILED == data) {
                throw std::bad_alloc();
            }
            _data = static_cast<uint8_t*>(data);
            _mapped = size;
            _direct = true;
            return;
        }
#endif
        // On the boundary of the widest vectors, as a decoder writing in place needs.
        const size_t rounded = (std::max<size_t>(size, 1) + storageAlignment - 1) /
                               storageAlignment * storageAlignment;
        _data = static_cast<uint8_t*>(std::aligned_alloc(storageAlignment, rounded));
        if (!_data) {
            throw std::bad_alloc();
        }
        std::memset(_data, 0, size);
    }

    ~Storage() {
#if defined(__linux__)
        if (_direct) {
            munmap(_data, _mapped);
            return;
        }
        if (_mapped > 0) {
            Recycler::get().give(_data, _mapped);
            return;
        }
#endif
        std::free(_data);
    }

    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    uint8_t* data() const {
        return _data;
    }

private:
    uint8_t* _data = nullptr;
    size_t _mapped = 0;
    bool _direct = false;
};

} // namespace

uint64_t getStorageByteCount(uint64_t byteCount) {
#if defined(__linux__)
    if (byteCount >= largePage) {
        // As the storage maps it: whole large pages when little is wasted.
        const uint64_t rounded = (byteCount + largePage - 1) / largePage * largePage;
        if (rounded - byteCount <= byteCount / 8) {
            return rounded;
        }
    }
    if (byteCount >= directlyMapped) {
        const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
        return (byteCount + page - 1) / page * page;
    }
#endif
    return byteCount;
}

struct Image::Private {
    Info info;
    //! Null when there are none; never changed in place, as other images may share it.
    std::shared_ptr<const Tags> tags;
    uint64_t dataByteCount = 0;
    std::unique_ptr<Storage> data;
};

Image::Image()
    : _p(new Private) {}

Image::~Image() {}

void Image::_init(const Info& info) {
    _p->info = info;
    _p->dataByteCount = image::getDataByteCount(info);
    if (_p->dataByteCount > std::numeric_limits<size_t>::max() / 2) {
        throw std::bad_alloc();
    }
    _p->data = std::make_unique<Storage>(static_cast<size_t>(_p->dataByteCount) + 16);
}

std::shared_ptr<Image> Image::create(const Info& info) {
    auto out = std::shared_ptr<Image>(new Image);
    out->_init(info);
    return out;
}

std::shared_ptr<Image> Image::createUninitialized(const Info& info) {
    auto out = std::shared_ptr<Image>(new Image);
    out->_p->info = info;
    out->_p->dataByteCount = image::getDataByteCount(info);
    if (out->_p->dataByteCount > std::numeric_limits<size_t>::max() / 2) {
        throw std::bad_alloc();
    }
    const size_t size = static_cast<size_t>(out->_p->dataByteCount);
    out->_p->data = std::make_unique<Storage>(size + 16, false);
    // The bytes after the pixel data are zero in every image.
    std::memset(out->_p->data->data() + size, 0, 16);
    return out;
}

std::shared_ptr<Image> Image::create(const Size& size, PixelType pixelType) {
    return create(Info(size, pixelType));
}

std::shared_ptr<Image> Image::create(int w, int h, PixelType pixelType) {
    return create(Info(w, h, pixelType));
}

const Info& Image::getInfo() const {
    return _p->info;
}

const Size& Image::getSize() const {
    return _p->info.size;
}

int Image::getWidth() const {
    return _p->info.size.w;
}

int Image::getHeight() const {
    return _p->info.size.h;
}

PixelType Image::getPixelType() const {
    return _p->info.pixelType;
}

const Tags& Image::getTags() const {
    static const Tags none;
    return _p->tags ? *_p->tags : none;
}

void Image::setTags(const Tags& value) {
    _p->tags = value.empty() ? nullptr : std::make_shared<const Tags>(value);
}

void Image::setTags(const std::shared_ptr<const Tags>& value) {
    _p->tags = value && !value->empty() ? value : nullptr;
}

uint64_t Image::getDataByteCount() const {
    return _p->dataByteCount;
}

uint8_t* Image::getData() {
    return _p->data->data();
}

const uint8_t* Image::getData() const {
    return _p->data->data();
}

void Image::zero() {
    std::memset(_p->data->data(), 0, static_cast<size_t>(_p->dataByteCount));
}

std::ostream& operator<<(std::ostream& os, const Size& value) {
    os << value.w << "x" << value.h;
    if (!(value.pixelAspectRatio == 1.F)) {
        os << ":" << value.pixelAspectRatio;
    }
    return os;
}

std::istream& operator>>(std::istream& is, Size& value) {
    std::string word;
    is >> word;
    const auto pieces = string::split(word, ':', string::SplitOptions::DropEmpty);
    if (pieces.empty() || pieces.size() > 2) {
        throw error::ParseError();
    }
    if (2 == pieces.size()) {
        value.pixelAspectRatio = std::stof(pieces[1]);
    }
    const auto size = string::split(pieces[0], 'x', string::SplitOptions::DropEmpty);
    if (size.size() != 2) {
        throw error::ParseError();
    }
    value.w = std::stoi(size[0]);
    value.h = std::stoi(size[1]);
    return is;
}

void to_json(nlohmann::json& json, const Size& value) {
    json = nlohmann::json::array({value.w, value.h});
}

void from_json(const nlohmann::json& json, Size& value) {
    value.w = json.at(0).get<int>();
    value.h = json.at(1).get<int>();
}

} // namespace image
} // namespace vl
