#pragma once

#include "engine/core/Box.h"
#include "engine/core/Enum.h"
#include "engine/core/Memory.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace image {

//! Pixel types. Channels lie interleaved in the order of the name; the planar YUV types hold
//! the Y, Cb and Cr planes one after the other (see getPlanes()).
enum class PixelType : int32_t {
    None,
    L_U8,
    L_U16,
    L_U32,
    L_F16,
    L_F32,
    LA_U8,
    LA_U16,
    LA_U32,
    LA_F16,
    LA_F32,
    RGB_U8,
    RGB_U10, //!< one 32-bit word: red, green, blue at 10 bits from the top; low 2 bits unused
    RGB_U16,
    RGB_U32,
    RGB_F16,
    RGB_F32,
    RGBA_U8,
    RGBA_U16,
    RGBA_U32,
    RGBA_F16,
    RGBA_F32,
    YUV_420P_U8, //!< chroma halved in both directions
    YUV_422P_U8, //!< chroma halved horizontally
    YUV_444P_U8,
    YUV_420P_U16,
    YUV_422P_U16,
    YUV_444P_U16,
    ARGB_4444_Premult, //!< one 16-bit value: alpha, red, green, blue at 4 bits from the top
    YUVA_444P_U16,     //!< planar 4:4:4 YUV and a plane of straight alpha, always full range

    Count,
    First = None
};
VL_ENUM_DECLARE(PixelType);

//! The matrix that turns planar YUV into RGB.
enum class YUVCoefficients : int32_t {
    REC709,
    BT2020,
    BT601, //!< standard definition (SMPTE 170M, BT.470 BG)

    Count,
    First = REC709
};
VL_ENUM_DECLARE(YUVCoefficients);

//! Legal range: luma codes 16/255 to 235/255, chroma 16/255 to 240/255 of full scale.
enum class VideoLevels : int32_t {
    FullRange,
    LegalRange,

    Count,
    First = FullRange
};
VL_ENUM_DECLARE(VideoLevels);

//! The (x, y, z, w) numbers for R = Y + x·Cr, G = Y - y·Cr - z·Cb, B = Y + w·Cb with the
//! chroma centred on zero.
math::Vector4<float> getYUVCoefficients(YUVCoefficients);

//! Image size with pixel aspect ratio.
struct Size {
    Size() = default;
    Size(int w, int h, float pixelAspectRatio = 1.F);

    int w = 0;
    int h = 0;
    float pixelAspectRatio = 1.F;

    //! Display aspect: w / h * pixelAspectRatio, 0 when h is below 1.
    float getAspect() const;

    bool operator==(const Size&) const;
    bool operator!=(const Size&) const;
};

//! Storage direction of the rows and pixels. Without mirroring the buffer is in OpenGL's
//! order: the first row in memory is the bottom row of the picture, and each row runs left
//! to right. Readers keep the rows in file order and set the flags to say which order that
//! is; writers take the flags to find the picture's top row and left pixel.
struct Mirror {
    bool x = false; //!< each row is stored right to left
    bool y = false; //!< the rows are stored top row first (the first row in memory is the top)

    bool operator==(const Mirror&) const;
    bool operator!=(const Mirror&) const;
};

//! Memory layout of the pixel data.
struct Layout {
    Mirror mirror;
    int alignment = 1; //!< byte boundary each row of a packed type is padded to; 1 or more
    memory::Endian endian = memory::Endian::LSB;
    //! Rows the storage keeps of each plane where more than the picture's: a decoder that writes
    //! the pictures in place writes whole blocks below the last row. Counted in full-resolution
    //! rows; a plane of halved chroma keeps half as many, rounded up. 0 (or fewer than the
    //! height) keeps the height.
    int storedRows = 0;

    bool operator==(const Layout&) const;
    bool operator!=(const Layout&) const;
};

//! Description of an image.
struct Info {
    Info() = default;
    Info(const Size&, PixelType);
    Info(int w, int h, PixelType);

    std::string name = "Default";
    Size size;
    PixelType pixelType = PixelType::None;
    VideoLevels videoLevels = VideoLevels::FullRange;
    YUVCoefficients yuvCoefficients = YUVCoefficients::REC709;
    //! Bits of the source's integer codes where fewer than the pixel type's (10-bit video in
    //! 16-bit samples, its codes scaled to the full 16 bits); 0 for the type's own depth.
    int sampleBits = 0;
    //! The samples of a planar YUV type hold the source's codes of `sampleBits` bits as they
    //! are, in the low bits (a decoder's 10-bit samples, stored as it wrote them), not scaled to
    //! the full 16 bits: whoever reads them scales them.
    bool unscaledCodes = false;
    Layout layout;

    bool operator==(const Info&) const;
    bool operator!=(const Info&) const;
};

//! Channels of a pixel type: 0 for None, 4 for ARGB_4444_Premult.
int getChannelCount(PixelType);

//! Whether the pixel type stores Y, U and V as separate planes.
bool isPlanarYUV(PixelType);

//! Bits a channel: 10 for RGB_U10, 4 for ARGB_4444_Premult.
int getBitDepth(PixelType);

//! The unsigned-integer type for the channel count and bit depth, None when there is none.
PixelType getIntType(std::size_t channelCount, std::size_t bitDepth);

//! The float type for the channel count and bit depth (16 or 32), None when there is none.
PixelType getFloatType(std::size_t channelCount, std::size_t bitDepth);

//! The member of the list nearest in channel count and bit depth (the last of equally near
//! ones); None for an empty list.
PixelType getClosest(PixelType, const std::vector<PixelType>&);

//! The value rounded up to a multiple of the alignment (an alignment of 0 counts as 1).
std::size_t getAlignedByteCount(std::size_t value, std::size_t alignment);

//! One plane of an image's pixel data.
struct Plane {
    math::Size2i size;         //!< samples in a row and rows
    uint64_t offset = 0;       //!< first byte of the plane from the start of the data
    uint64_t rowByteCount = 0; //!< bytes from the start of one row to the next
    uint64_t byteCount = 0;    //!< bytes of the whole plane

    bool operator==(const Plane&) const;
    bool operator!=(const Plane&) const;
};

//! The planes of the pixel data that the Info describes: none for None (or a negative size),
//! one for the packed types, Y, Cb and Cr for the planar YUV types. The chroma planes of the
//! subsampled types round up, so odd sizes keep their last column and row: 4:2:0 chroma is
//! ceil(w/2) x ceil(h/2) samples, 4:2:2 chroma ceil(w/2) x h. Rows of packed types are padded
//! to the layout's alignment; planar rows are not padded. A plane's byte count covers the rows
//! the layout stores (`Layout::storedRows`), its size the picture's rows alone.
std::vector<Plane> getPlanes(const Info&);

//! Byte size of the pixel data that the Info describes; 0 for None, a zero or negative size
//! or an unknown type. ARGB_4444_Premult reserves eight bytes a pixel. A size whose byte
//! count does not fit in 64 bits gives the largest 64-bit value, which cannot be allocated.
uint64_t getDataByteCount(const Info&);

//! Storage of large images let go of is kept for new images of the same length (zeroed
//! again when handed out), up to a limit in bytes: 1 GiB until the read cache sets its own
//! size, so the kept storage never passes the cache it comes from. While new images of a
//! length find none kept, the next few blocks of that length are mapped ahead on threads of
//! the storage's own, within the same limit (an image of that length asked for meanwhile waits
//! for the first of them rather than mapping its own). A lower limit gives the oldest kept storage
//! back to the system at once.
void setRecycleLimit(uint64_t bytes);
uint64_t getRecycleLimit();
//! The most storage kept for new images of `byteCount` bytes each: the limit for images of
//! 2 MiB and more, none for smaller ones, whose storage goes back when they go.
uint64_t getRecycleLimitFor(uint64_t byteCount);
//! The memory the storage of an image of `byteCount` bytes takes: mapped storage is whole
//! pages (a 320x180 4:2:0 frame of 86,400 bytes takes 90,112), the smallest what they are.
uint64_t getStorageByteCount(uint64_t byteCount);
//! The bytes kept now.
uint64_t getRecycledByteCount();

//! The box of the given aspect (width / height) that fills the box in one direction and is
//! centred in the other. An aspect that is not above 0 gives the box itself.
math::Box2<int> getBox(float aspect, const math::Box2<int>&);

//! Image metadata.
typedef std::map<std::string, std::string> Tags;

//! An image: its Info, tags and pixel data. The data buffer holds getDataByteCount() bytes
//! followed by 16 zero bytes; all of it is zero at creation.
class Image : public std::enable_shared_from_this<Image> {
protected:
    Image();
    void _init(const Info&);

public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static std::shared_ptr<Image> create(const Info&);
    static std::shared_ptr<Image> create(const Size&, PixelType);
    static std::shared_ptr<Image> create(int w, int h, PixelType);
    //! An image whose pixel data is left as its storage comes, for a caller that writes every
    //! byte (a decoder's copy): storage recycled from an image let go of keeps that image's
    //! pixels, and the storage's thread does not zero blocks of its length ahead of it.
    static std::shared_ptr<Image> createUninitialized(const Info&);

    const Info& getInfo() const;
    const Size& getSize() const;
    int getWidth() const;
    int getHeight() const;
    PixelType getPixelType() const;

    const Tags& getTags() const;
    void setTags(const Tags&);
    //! Shares one record of tags with other images, such as the frames of one stream, which
    //! mostly carry the same tags: a cache of many small frames then holds them once.
    void setTags(const std::shared_ptr<const Tags>&);

    uint64_t getDataByteCount() const;
    uint8_t* getData();
    const uint8_t* getData() const;

    //! Sets the pixel data bytes to zero (the 16 bytes after them are left alone).
    void zero();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! Writes "1920x1080", with ":" and the pixel aspect ratio when it is not 1.
std::ostream& operator<<(std::ostream&, const Size&);

//! Reads a word of the form written by operator<<; the aspect is kept when the word has none.
std::istream& operator>>(std::istream&, Size&);

//! The JSON array [w, h]; the pixel aspect ratio is neither written nor read.
void to_json(nlohmann::json&, const Size&);
void from_json(const nlohmann::json&, Size&);

} // namespace image
} // namespace vl
