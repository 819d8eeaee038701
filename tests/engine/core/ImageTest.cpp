#include "engine/core/Image.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <thread>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace vl;
using namespace vl::image;

namespace {

std::string toText(const Size& value) {
    std::ostringstream ss;
    ss << value;
    return ss.str();
}

Size fromText(const std::string& text, Size value = Size()) {
    std::istringstream ss(text);
    ss >> value;
    return value;
}

} // namespace

TEST(PixelType, LabelsChannelsAndBitDepthsFollowTheTable) {
    struct Row {
        const char* label;
        int channels;
        int bitDepth;
    };
    const Row rows[] = {
        {"None", 0, 0},
        {"L_U8", 1, 8},
        {"L_U16", 1, 16},
        {"L_U32", 1, 32},
        {"L_F16", 1, 16},
        {"L_F32", 1, 32},
        {"LA_U8", 2, 8},
        {"LA_U16", 2, 16},
        {"LA_U32", 2, 32},
        {"LA_F16", 2, 16},
        {"LA_F32", 2, 32},
        {"RGB_U8", 3, 8},
        {"RGB_U10", 3, 10},
        {"RGB_U16", 3, 16},
        {"RGB_U32", 3, 32},
        {"RGB_F16", 3, 16},
        {"RGB_F32", 3, 32},
        {"RGBA_U8", 4, 8},
        {"RGBA_U16", 4, 16},
        {"RGBA_U32", 4, 32},
        {"RGBA_F16", 4, 16},
        {"RGBA_F32", 4, 32},
        {"YUV_420P_U8", 3, 8},
        {"YUV_422P_U8", 3, 8},
        {"YUV_444P_U8", 3, 8},
        {"YUV_420P_U16", 3, 16},
        {"YUV_422P_U16", 3, 16},
        {"YUV_444P_U16", 3, 16},
        {"ARGB_4444_Premult", 4, 4},
        {"YUVA_444P_U16", 4, 16},
    };
    const auto enums = getPixelTypeEnums();
    const auto labels = getPixelTypeLabels();
    ASSERT_EQ(enums.size(), std::size(rows));
    ASSERT_EQ(labels.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_EQ(static_cast<size_t>(enums[i]), i);
        EXPECT_EQ(labels[i], rows[i].label);
        EXPECT_EQ(getLabel(enums[i]), rows[i].label);
        EXPECT_EQ(getChannelCount(enums[i]), rows[i].channels);
        EXPECT_EQ(getBitDepth(enums[i]), rows[i].bitDepth);
    }
}

TEST(PixelType, EveryEnumerationRoundTripsThroughTextAndJson) {
    for (auto value : getPixelTypeEnums()) {
        std::stringstream ss;
        ss << value;
        PixelType read = PixelType::None;
        ss >> read;
        EXPECT_EQ(read, value);
        nlohmann::json json = value;
        EXPECT_EQ(json.get<PixelType>(), value);
    }
    EXPECT_EQ(getYUVCoefficientsLabels(), (std::vector<std::string>{"REC709", "BT2020", "BT601"}));
    EXPECT_EQ(getVideoLevelsLabels(), (std::vector<std::string>{"FullRange", "LegalRange"}));
    for (auto value : getYUVCoefficientsEnums()) {
        nlohmann::json json = value;
        EXPECT_EQ(json.get<YUVCoefficients>(), value);
    }
    for (auto value : getVideoLevelsEnums()) {
        std::stringstream ss;
        ss << value;
        VideoLevels read = VideoLevels::FullRange;
        ss >> read;
        EXPECT_EQ(read, value);
    }
    std::istringstream ss("rgba_f16");
    PixelType read = PixelType::None;
    ss >> read;
    EXPECT_EQ(read, PixelType::RGBA_F16);
    std::istringstream bad("RGBA_F64");
    EXPECT_THROW(bad >> read, error::ParseError);
}

TEST(PixelType, IntAndFloatTypesFollowChannelsAndBitDepth) {
    struct Row {
        size_t channels;
        size_t bitDepth;
        PixelType intType;
        PixelType floatType;
    };
    const Row rows[] = {
        {1, 8, PixelType::L_U8, PixelType::None},
        {1, 16, PixelType::L_U16, PixelType::L_F16},
        {1, 32, PixelType::L_U32, PixelType::L_F32},
        {1, 10, PixelType::None, PixelType::None},
        {1, 64, PixelType::None, PixelType::None},
        {2, 8, PixelType::LA_U8, PixelType::None},
        {2, 16, PixelType::LA_U16, PixelType::LA_F16},
        {2, 32, PixelType::LA_U32, PixelType::LA_F32},
        {3, 8, PixelType::RGB_U8, PixelType::None},
        {3, 10, PixelType::RGB_U10, PixelType::None},
        {3, 16, PixelType::RGB_U16, PixelType::RGB_F16},
        {3, 32, PixelType::RGB_U32, PixelType::RGB_F32},
        {4, 8, PixelType::RGBA_U8, PixelType::None},
        {4, 10, PixelType::None, PixelType::None},
        {4, 16, PixelType::RGBA_U16, PixelType::RGBA_F16},
        {4, 32, PixelType::RGBA_U32, PixelType::RGBA_F32},
        {0, 8, PixelType::None, PixelType::None},
        {5, 8, PixelType::None, PixelType::None},
        {5, 16, PixelType::None, PixelType::None},
        {3, 12, PixelType::None, PixelType::None},
        {3, 0, PixelType::None, PixelType::None},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.channels) + " " + std::to_string(row.bitDepth));
        EXPECT_EQ(getIntType(row.channels, row.bitDepth), row.intType);
        EXPECT_EQ(getFloatType(row.channels, row.bitDepth), row.floatType);
    }
}

TEST(PixelType, ClosestIsNearestInChannelsAndBitsWithTheLastTieWinning) {
    EXPECT_EQ(getClosest(PixelType::RGB_U8, {}), PixelType::None);
    EXPECT_EQ(getClosest(PixelType::RGB_F32, {PixelType::RGB_U32, PixelType::RGBA_F32}),
              PixelType::RGB_U32);
    EXPECT_EQ(getClosest(PixelType::RGBA_F16, {PixelType::RGBA_U16, PixelType::RGBA_F16}),
              PixelType::RGBA_F16);
    EXPECT_EQ(getClosest(PixelType::RGBA_U16, {PixelType::RGBA_U16, PixelType::RGBA_F16}),
              PixelType::RGBA_F16);
    // L_U8 is 2 + 0 from RGB_U8 and RGBA_U8 is 1 + 0.
    EXPECT_EQ(getClosest(PixelType::RGB_U8, {PixelType::RGBA_U8, PixelType::L_U8}),
              PixelType::RGBA_U8);
    // RGBA_U8 and LA_U8 are both at distance 1, RGB_U10 at 2: the last tied one wins.
    EXPECT_EQ(
        getClosest(PixelType::RGB_U8, {PixelType::RGB_U10, PixelType::RGBA_U8, PixelType::LA_U8}),
        PixelType::LA_U8);
}

TEST(Image, AlignedByteCountRoundsUpToTheAlignment) {
    EXPECT_EQ(getAlignedByteCount(0, 4), 0u);
    EXPECT_EQ(getAlignedByteCount(16, 4), 16u);
    EXPECT_EQ(getAlignedByteCount(17, 4), 20u);
    EXPECT_EQ(getAlignedByteCount(17, 1), 17u);
    EXPECT_EQ(getAlignedByteCount(17, 0), 17u);
}

TEST(Image, DataByteCountFollowsTypeSizeAndAlignment) {
    struct Row {
        PixelType type;
        int w;
        int h;
        int alignment;
        uint64_t expected;
    };
    const Row rows[] = {
        {PixelType::None, 1920, 1080, 1, 0},
        {PixelType::RGBA_U8, 0, 1080, 1, 0},
        {PixelType::RGBA_U8, 1920, 0, 1, 0},
        {PixelType::L_U8, 3, 2, 1, 6},
        {PixelType::L_U8, 3, 2, 4, 8},
        {PixelType::L_U16, 3, 2, 1, 12},
        {PixelType::L_U32, 3, 2, 1, 24},
        {PixelType::L_F16, 3, 2, 1, 12},
        {PixelType::L_F32, 3, 2, 1, 24},
        {PixelType::LA_U8, 3, 2, 1, 12},
        {PixelType::LA_U16, 3, 2, 1, 24},
        {PixelType::LA_U32, 3, 2, 1, 48},
        {PixelType::LA_F16, 3, 2, 1, 24},
        {PixelType::LA_F32, 3, 2, 1, 48},
        {PixelType::RGB_U8, 5, 2, 1, 30},
        {PixelType::RGB_U8, 5, 2, 4, 32},
        {PixelType::RGB_U10, 3, 2, 1, 24},
        {PixelType::RGB_U16, 3, 2, 1, 36},
        {PixelType::RGB_U16, 3, 2, 4, 40},
        {PixelType::RGB_U32, 3, 2, 1, 72},
        {PixelType::RGB_F16, 3, 2, 1, 36},
        {PixelType::RGB_F32, 3, 2, 1, 72},
        {PixelType::RGBA_U8, 3, 2, 1, 24},
        {PixelType::RGBA_U8, 3, 2, 8, 32},
        {PixelType::RGBA_U16, 3, 2, 1, 48},
        {PixelType::RGBA_U32, 3, 2, 1, 96},
        {PixelType::RGBA_F16, 3, 2, 1, 48},
        {PixelType::RGBA_F32, 3, 2, 1, 96},
        {PixelType::RGBA_F32, 1920, 1080, 1, 1920ull * 1080 * 16},
        // Planar types take no row padding.
        {PixelType::YUV_420P_U8, 4, 4, 1, 24},
        {PixelType::YUV_420P_U8, 4, 4, 8, 24},
        {PixelType::YUV_420P_U8, 1920, 1080, 1, 1920 * 1080 + 2 * 960 * 540},
        {PixelType::YUV_422P_U8, 4, 2, 1, 16},
        {PixelType::YUV_422P_U16, 4, 2, 1, 32},
        {PixelType::YUV_444P_U8, 3, 2, 4, 18},
        {PixelType::YUV_420P_U16, 4, 4, 1, 48},
        {PixelType::YUV_444P_U16, 3, 2, 1, 36},
        // Odd sizes keep the last chroma column and row.
        {PixelType::YUV_420P_U8, 3, 3, 1, 9 + 2 * 4},
        {PixelType::YUV_420P_U8, 1, 1, 1, 3},
        {PixelType::YUV_420P_U8, 1919, 1079, 1, 1919 * 1079 + 2 * 960 * 540},
        {PixelType::YUV_420P_U16, 1919, 1079, 1, 2 * (1919 * 1079 + 2 * 960 * 540)},
        {PixelType::YUV_422P_U8, 3, 3, 1, 9 + 2 * 6},
        {PixelType::YUV_422P_U8, 1919, 1079, 1, 1919 * 1079 + 2 * 960 * 1079},
        {PixelType::YUV_422P_U16, 1919, 1079, 1, 2 * (1919 * 1079 + 2 * 960 * 1079)},
        {PixelType::ARGB_4444_Premult, 3, 2, 4, 48},
        // Negative sizes describe no pixels.
        {PixelType::RGBA_U8, -4, 4, 1, 0},
        {PixelType::YUV_420P_U8, 4, -4, 1, 0},
        {PixelType::Count, 4, 4, 1, 0},
    };
    for (const auto& row : rows) {
        Info info(row.w, row.h, row.type);
        info.layout.alignment = row.alignment;
        SCOPED_TRACE(std::to_string(static_cast<int>(row.type)) + " " + std::to_string(row.w) +
                     "x" + std::to_string(row.h) + " " + std::to_string(row.alignment));
        EXPECT_EQ(getDataByteCount(info), row.expected);
    }
}

TEST(Image, DataByteCountThatDoesNotFitCannotBeAllocated) {
    const int max = std::numeric_limits<int>::max();
    const Info info(max, max, PixelType::RGBA_F32);
    EXPECT_EQ(getDataByteCount(info), std::numeric_limits<uint64_t>::max());
    EXPECT_TRUE(getPlanes(info).empty());
    EXPECT_THROW(Image::create(info), std::bad_alloc);
    // The largest sizes that do fit are counted exactly.
    EXPECT_EQ(getDataByteCount(Info(max, max, PixelType::YUV_420P_U8)),
              uint64_t(max) * max + 2ull * (uint64_t(max) / 2 + 1) * (uint64_t(max) / 2 + 1));
}

TEST(Image, PlanesGiveSizesOffsetsAndRowBytes) {
    struct Row {
        PixelType type;
        int w;
        int h;
        int alignment;
        std::vector<Plane> planes;
    };
    const uint64_t y = 1919 * 1079;
    const uint64_t c420 = 960 * 540;
    const uint64_t c422 = 960 * 1079;
    const Row rows[] = {
        {PixelType::None, 4, 4, 1, {}},
        {PixelType::RGB_U8, 5, 2, 4, {{math::Size2i(5, 2), 0, 16, 32}}},
        {PixelType::ARGB_4444_Premult, 5, 2, 4, {{math::Size2i(5, 2), 0, 10, 20}}},
        {PixelType::YUV_420P_U8,
         1919,
         1079,
         4,
         {{math::Size2i(1919, 1079), 0, 1919, y},
          {math::Size2i(960, 540), y, 960, c420},
          {math::Size2i(960, 540), y + c420, 960, c420}}},
        {PixelType::YUV_420P_U16,
         1919,
         1079,
         1,
         {{math::Size2i(1919, 1079), 0, 2 * 1919, 2 * y},
          {math::Size2i(960, 540), 2 * y, 2 * 960, 2 * c420},
          {math::Size2i(960, 540), 2 * y + 2 * c420, 2 * 960, 2 * c420}}},
        {PixelType::YUV_422P_U8,
         1919,
         1079,
         1,
         {{math::Size2i(1919, 1079), 0, 1919, y},
          {math::Size2i(960, 1079), y, 960, c422},
          {math::Size2i(960, 1079), y + c422, 960, c422}}},
        {PixelType::YUV_444P_U16,
         3,
         3,
         1,
         {{math::Size2i(3, 3), 0, 6, 18},
          {math::Size2i(3, 3), 18, 6, 18},
          {math::Size2i(3, 3), 36, 6, 18}}},
        {PixelType::YUVA_444P_U16,
         3,
         3,
         1,
         {{math::Size2i(3, 3), 0, 6, 18},
          {math::Size2i(3, 3), 18, 6, 18},
          {math::Size2i(3, 3), 36, 6, 18},
          {math::Size2i(3, 3), 54, 6, 18}}},
    };
    for (const auto& row : rows) {
        Info info(row.w, row.h, row.type);
        info.layout.alignment = row.alignment;
        SCOPED_TRACE(getLabel(row.type));
        const auto planes = getPlanes(info);
        ASSERT_EQ(planes.size(), row.planes.size());
        for (size_t i = 0; i < planes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(planes[i].size, row.planes[i].size);
            EXPECT_EQ(planes[i].offset, row.planes[i].offset);
            EXPECT_EQ(planes[i].rowByteCount, row.planes[i].rowByteCount);
            EXPECT_EQ(planes[i].byteCount, row.planes[i].byteCount);
        }
    }
}

TEST(Image, OddSizedPlanesFitTheBuffer) {
    // A decoder writes every sample of every plane, the chroma planes rounded up; under the
    // address sanitizer a plane that ran past the buffer would be reported here.
    for (auto type : {PixelType::YUV_420P_U8, PixelType::YUV_422P_U8, PixelType::YUV_444P_U8,
                      PixelType::YUV_420P_U16, PixelType::YUV_422P_U16, PixelType::YUV_444P_U16}) {
        for (const auto& size : {Size(1919, 1079), Size(1, 1), Size(3, 5), Size(2, 7)}) {
            SCOPED_TRACE(getLabel(type) + " " + toText(size));
            auto image = Image::create(size, type);
            const auto planes = getPlanes(image->getInfo());
            ASSERT_EQ(planes.size(), 3u);
            const int sampleBytes = getBitDepth(type) / 8;
            const int chromaW = type == PixelType::YUV_444P_U8 || type == PixelType::YUV_444P_U16
                                    ? size.w
                                    : (size.w + 1) / 2;
            const int chromaH = type == PixelType::YUV_420P_U8 || type == PixelType::YUV_420P_U16
                                    ? (size.h + 1) / 2
                                    : size.h;
            EXPECT_EQ(planes[1].size, math::Size2i(chromaW, chromaH));
            uint8_t value = 1;
            for (const auto& plane : planes) {
                for (int row = 0; row < plane.size.h; ++row) {
                    std::memset(image->getData() + plane.offset + row * plane.rowByteCount, value,
                                static_cast<size_t>(plane.size.w) * sampleBytes);
                }
                ++value;
            }
            const auto& last = planes.back();
            EXPECT_EQ(last.offset + last.byteCount, image->getDataByteCount());
            EXPECT_EQ(image->getData()[image->getDataByteCount() - 1], 3);
            EXPECT_EQ(image->getData()[image->getDataByteCount()], 0);
        }
    }
}

TEST(Image, CreateAllocatesZeroedDataWithSixteenSpareBytes) {
    Info info(5, 2, PixelType::RGB_U8);
    info.name = "beauty";
    info.layout.alignment = 4;
    info.videoLevels = VideoLevels::LegalRange;
    auto image = Image::create(info);
    EXPECT_EQ(image->getInfo(), info);
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->getPixelType(), PixelType::RGB_U8);
    EXPECT_EQ(image->getDataByteCount(), 32u);
    EXPECT_TRUE(image->getTags().empty());
    for (size_t i = 0; i < 32 + 16; ++i) {
        ASSERT_EQ(image->getData()[i], 0) << i;
    }

    // zero() clears the pixel bytes only.
    std::memset(image->getData(), 0xff, 32 + 16);
    image->zero();
    for (size_t i = 0; i < 32; ++i) {
        ASSERT_EQ(image->getData()[i], 0) << i;
    }
    for (size_t i = 32; i < 32 + 16; ++i) {
        ASSERT_EQ(image->getData()[i], 0xff) << i;
    }

    image->setTags({{"a", "1"}, {"b", "2"}});
    image->setTags({{"hdr", "{}"}});
    EXPECT_EQ(image->getTags(), (Tags{{"hdr", "{}"}}));

    const auto empty = Image::create(Info());
    EXPECT_EQ(empty->getDataByteCount(), 0u);
    ASSERT_NE(empty->getData(), nullptr);
    for (size_t i = 0; i < 16; ++i) {
        ASSERT_EQ(empty->getData()[i], 0);
    }
}

TEST(Image, LargeImagesAreZeroWritableAndApart) {
    // Frame-sized storage comes from the system in large pages; sizes just below, at and above
    // the page size, and one whose length is rounded up, are zero through the spare bytes and
    // keep what is written to them apart.
    const std::vector<Info> infos = {
        Info(1023, 1024, PixelType::L_U16), Info(1024, 1024, PixelType::L_U16),
        Info(1025, 1024, PixelType::L_U16), Info(1920, 1080, PixelType::YUV_420P_U8),
        Info(1920, 1080, PixelType::YUV_422P_U16)};
    std::vector<std::shared_ptr<Image>> images;
    for (const auto& info : infos) {
        auto image = Image::create(info);
        const size_t size = static_cast<size_t>(image->getDataByteCount()) + 16;
        for (size_t i = 0; i < size; ++i) {
            ASSERT_EQ(image->getData()[i], 0) << info.size << " " << i;
        }
        std::memset(image->getData(), static_cast<int>(images.size() + 1), size);
        images.push_back(image);
    }
    for (size_t k = 0; k < images.size(); ++k) {
        const size_t size = static_cast<size_t>(images[k]->getDataByteCount()) + 16;
        const uint8_t* data = images[k]->getData();
        EXPECT_EQ(size, static_cast<size_t>(std::count(data, data + size, uint8_t(k + 1))))
            << infos[k].size;
    }
    // Storage let go of is used again for new images, which are zero all the same.
    images.clear();
    for (const auto& info : infos) {
        auto image = Image::create(info);
        const size_t size = static_cast<size_t>(image->getDataByteCount()) + 16;
        const uint8_t* data = image->getData();
        EXPECT_EQ(size, static_cast<size_t>(std::count(data, data + size, uint8_t(0))))
            << info.size;
    }
}

TEST(Image, CreateFromSizeOrWidthAndHeightKeepsDefaults) {
    const auto a = Image::create(Size(1440, 1080, 4.F / 3.F), PixelType::YUV_420P_U8);
    EXPECT_EQ(a->getInfo().name, "Default");
    EXPECT_EQ(a->getSize(), Size(1440, 1080, 4.F / 3.F));
    EXPECT_EQ(a->getInfo().layout, Layout());
    EXPECT_EQ(a->getInfo().yuvCoefficients, YUVCoefficients::REC709);
    const auto b = Image::create(64, 32, PixelType::L_F32);
    EXPECT_EQ(b->getSize(), Size(64, 32));
    EXPECT_EQ(b->getDataByteCount(), 64u * 32 * 4);
    const Info info;
    EXPECT_EQ(info.name, "Default");
    EXPECT_EQ(info.layout.alignment, 1);
    EXPECT_EQ(info.layout.endian, memory::Endian::LSB);
    EXPECT_FALSE(info.layout.mirror.x);
    EXPECT_FALSE(info.layout.mirror.y);
}

TEST(Image, YUVCoefficientsAreTheMatrixNumbers) {
    EXPECT_EQ(getYUVCoefficients(YUVCoefficients::REC709),
              math::Vector4<float>(1.5748F, 0.46812427F, 0.18732427F, 1.8556F));
    EXPECT_EQ(getYUVCoefficients(YUVCoefficients::BT2020),
              math::Vector4<float>(1.4746F, 0.57135314F, 0.16455312F, 1.8814F));
    EXPECT_EQ(getYUVCoefficients(YUVCoefficients::BT601),
              math::Vector4<float>(1.402F, 0.71413629F, 0.34413629F, 1.772F));
}

TEST(Image, BoxFitsTheAspectAndCentres) {
    struct Row {
        float aspect;
        math::Box2<int> box;
        math::Box2<int> expected;
    };
    const math::Box2<int> hd(0, 0, 1920, 1080);
    const Row rows[] = {
        {1.F, hd, math::Box2<int>(math::Vector2i(420, 0), math::Vector2i(1499, 1079))},
        {2.39F, hd, math::Box2<int>(math::Vector2i(0, 138), math::Vector2i(1919, 940))},
        {1920.F / 1080.F, hd, hd},
        // An offset box keeps its offset.
        {1.F, math::Box2<int>(100, 50, 200, 100),
         math::Box2<int>(math::Vector2i(150, 50), math::Vector2i(249, 149))},
        {4.F, math::Box2<int>(100, 50, 200, 100),
         math::Box2<int>(math::Vector2i(100, 75), math::Vector2i(299, 124))},
        // A box without height has aspect 0 and is letterboxed.
        {2.F, math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(99, -1)),
         math::Box2<int>(math::Vector2i(0, -25), math::Vector2i(99, 24))},
        // An aspect that is not above 0 gives the box itself.
        {0.F, hd, hd},
        {-1.F, hd, hd},
        {std::numeric_limits<float>::quiet_NaN(), hd, hd},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.aspect);
        EXPECT_EQ(getBox(row.aspect, row.box), row.expected);
    }
    // Extreme aspects give empty boxes in the centre; conversions stay within the int range
    // (the undefined-behaviour sanitizer reports any that do not).
    EXPECT_EQ(getBox(1e-30F, hd),
              math::Box2<int>(math::Vector2i(960, 0), math::Vector2i(959, 1079)));
    EXPECT_EQ(getBox(1e30F, hd),
              math::Box2<int>(math::Vector2i(0, 540), math::Vector2i(1919, 539)));
    const auto flat = getBox(1e-30F, math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(99, -1)));
    EXPECT_EQ(flat.min.x, 0);
    EXPECT_EQ(flat.max.x, 99);
    EXPECT_LE(flat.min.y, flat.max.y);
}

TEST(Image, SizeAspectAndEquality) {
    EXPECT_FLOAT_EQ(Size(1920, 1080).getAspect(), 1920.F / 1080.F);
    EXPECT_FLOAT_EQ(Size(1440, 1080, 4.F / 3.F).getAspect(), 1440.F / 1080.F * (4.F / 3.F));
    EXPECT_EQ(Size(1920, 0).getAspect(), 0.F);
    EXPECT_EQ(Size(1920, -1).getAspect(), 0.F);
    EXPECT_NE(Size(1, 2, 2.F), Size(1, 2));
}

TEST(Image, SizeTextFormWritesTheAspectOnlyWhenNotOne) {
    EXPECT_EQ(toText(Size(1920, 1080)), "1920x1080");
    EXPECT_EQ(toText(Size(1440, 1080, 4.F / 3.F)), "1440x1080:1.33333");
    EXPECT_EQ(toText(Size(1, 2, std::numeric_limits<float>::quiet_NaN())), "1x2:nan");

    EXPECT_EQ(fromText("1440x1080:1.33333"), Size(1440, 1080, 1.33333F));
    // Without an aspect the target keeps its own.
    EXPECT_EQ(fromText("1920x1080", Size(1, 1, 2.F)), Size(1920, 1080, 2.F));
    EXPECT_EQ(fromText("1920x1080:", Size(1, 1, 2.F)), Size(1920, 1080, 2.F));
    EXPECT_EQ(fromText("1920xx1080"), Size(1920, 1080));
    EXPECT_EQ(fromText("  640x480 next"), Size(640, 480));
    EXPECT_EQ(fromText("640x480:2px"), Size(640, 480, 2.F));
}

TEST(Image, SizeTextFormRejectsMalformedWords) {
    for (const char* text : {"1920", ":2", "1x2:3:4", "", "1x2x3", "1920 x 1080"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(fromText(text), error::ParseError);
    }
    EXPECT_THROW(fromText("axb"), std::invalid_argument);
    EXPECT_THROW(fromText("1x99999999999"), std::out_of_range);
    EXPECT_THROW(fromText("1x2:1e99"), std::out_of_range);

    // Fields read before the failure keep their new values.
    Size size(7, 8, 3.F);
    std::istringstream abc("1920x1080:abc");
    EXPECT_THROW(abc >> size, std::invalid_argument);
    EXPECT_EQ(size, Size(7, 8, 3.F));
    std::istringstream partial("1920xabc:2");
    EXPECT_THROW(partial >> size, std::invalid_argument);
    EXPECT_EQ(size, Size(1920, 8, 2.F));
    std::istringstream pieces("5:4");
    EXPECT_THROW(pieces >> size, error::ParseError);
    EXPECT_EQ(size, Size(1920, 8, 4.F));
}

TEST(Image, SizeJsonIsWidthAndHeight) {
    nlohmann::json json = Size(1440, 1080, 4.F / 3.F);
    EXPECT_EQ(json.dump(), "[1440,1080]");
    Size size(1, 1, 2.F);
    json.get_to(size);
    EXPECT_EQ(size, Size(1440, 1080, 2.F));
    nlohmann::json::parse("[12.9, true]").get_to(size);
    EXPECT_EQ(size, Size(12, 1, 2.F));

    Size partial(3, 4);
    EXPECT_THROW(nlohmann::json::parse("[5]").get_to(partial), nlohmann::json::out_of_range);
    EXPECT_EQ(partial, Size(5, 4));
    EXPECT_THROW(nlohmann::json::parse("[5, \"6\"]").get_to(partial), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json::parse("{\"w\": 5}").get_to(partial), nlohmann::json::type_error);
}

TEST(Image, KeptStorageStaysUnderTheLimitAndALowerLimitGivesTheOldestBack) {
    const uint64_t before = getRecycleLimit();
    const Info info(1024, 1024, PixelType::RGBA_U8); // 4 MiB: mapped, so kept when let go of
    const uint64_t block = getDataByteCount(info);
    setRecycleLimit(3 * block + block / 2);
    {
        std::vector<std::shared_ptr<Image>> images;
        for (int i = 0; i < 6; ++i) {
            images.push_back(Image::create(info));
            std::memset(images.back()->getData(), 0xAB, static_cast<size_t>(block));
        }
    }
    EXPECT_LE(getRecycledByteCount(), getRecycleLimit());
    // The storage's own thread zeroes the blocks let go of, each out of the count meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (getRecycledByteCount() < 2 * block && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(getRecycledByteCount(), 2 * block);

    // A reader that fills only the top rows of a frame made from kept storage leaves the
    // other rows zero, not its last owner's pixels.
    auto image = Image::create(info);
    std::memset(image->getData(), 0x11, static_cast<size_t>(block / 4));
    const uint8_t* data = image->getData();
    const size_t size = static_cast<size_t>(block);
    EXPECT_EQ(size / 4, static_cast<size_t>(std::count(data, data + size, uint8_t(0x11))));
    EXPECT_EQ(size - size / 4, static_cast<size_t>(std::count(data, data + size, uint8_t(0))));
    image.reset();

    setRecycleLimit(block);
    EXPECT_LE(getRecycledByteCount(), block);
    setRecycleLimit(0);
    EXPECT_EQ(0U, getRecycledByteCount());
    setRecycleLimit(before);
}

TEST(Image, StorageOfImagesWrittenWholeIsNotZeroedAndImagesMadeZeroStayZero) {
    const uint64_t before = getRecycleLimit();
    const Info info(1024, 1100, PixelType::RGBA_U8); // a length no other test uses
    const uint64_t block = getDataByteCount(info);
    const size_t size = static_cast<size_t>(block);
    setRecycleLimit(4 * block);
    {
        std::vector<std::shared_ptr<Image>> images;
        for (int i = 0; i < 3; ++i) {
            images.push_back(Image::createUninitialized(info));
            EXPECT_EQ(info, images.back()->getInfo());
            EXPECT_EQ(block, images.back()->getDataByteCount());
            std::memset(images.back()->getData(), 0xAB, size + 16);
        }
    }
    // Time for the storage's own thread, which zeroes blocks let go of for other lengths.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        // A writer of every byte takes a kept block as it was left, the bytes after the
        // pixel data zero all the same.
        auto image = Image::createUninitialized(info);
        const uint8_t* data = image->getData();
        EXPECT_EQ(size, static_cast<size_t>(std::count(data, data + size, uint8_t(0xAB))));
        EXPECT_TRUE(std::all_of(data + size, data + size + 16, [](uint8_t v) { return 0 == v; }));
        std::memset(image->getData(), 0xCD, size);
    }
    // An image made the usual way from the same blocks is zero all the same.
    for (int i = 0; i < 3; ++i) {
        auto image = Image::create(info);
        const uint8_t* data = image->getData();
        EXPECT_EQ(size, static_cast<size_t>(std::count(data, data + size, uint8_t(0))));
    }
    setRecycleLimit(0);
    setRecycleLimit(before);
}

TEST(Image, StorageMadeAheadIsZeroAndStaysUnderTheLimit) {
    const uint64_t before = getRecycleLimit();
    setRecycleLimit(0);
    // A length no other case uses, so every image below misses and asks for blocks ahead.
    const Info info(1000, 1100, PixelType::RGBA_U8);
    const uint64_t block = getDataByteCount(info);
    const uint64_t limit = 2 * block + block / 2;
    setRecycleLimit(limit);
    {
        std::vector<std::shared_ptr<Image>> images;
        for (int i = 0; i < 12; ++i) {
            images.push_back(Image::create(info));
            const uint8_t* data = images.back()->getData();
            const size_t size = static_cast<size_t>(block);
            // Fresh, made ahead or kept: never a last owner's pixels.
            EXPECT_EQ(size, static_cast<size_t>(std::count(data, data + size, uint8_t(0))));
            EXPECT_LE(getRecycledByteCount(), limit);
            std::memset(images.back()->getData(), 0x5A, size);
        }
        // Frames let go of while blocks are still made ahead for the same length.
        images.resize(6);
        EXPECT_LE(getRecycledByteCount(), limit);
        for (int i = 0; i < 6; ++i) {
            images.push_back(Image::create(info));
            const uint8_t* data = images.back()->getData();
            EXPECT_TRUE(std::all_of(data, data + block, [](uint8_t v) { return 0 == v; }));
        }
    }
    EXPECT_LE(getRecycledByteCount(), limit);
    setRecycleLimit(0);
    EXPECT_EQ(0U, getRecycledByteCount());
    setRecycleLimit(before);
}

#if defined(__linux__)
namespace {

//! The pages of the range that are not in memory.
size_t missingPages(const uint8_t* data, size_t size) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = address / page * page;
    const size_t length = address + size - begin;
    std::vector<unsigned char> resident((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(begin), length, resident.data()) != 0) {
        return resident.size();
    }
    return static_cast<size_t>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char v) { return !(v & 1); }));
}

} // namespace

TEST(Image, NewStorageComesWithItsPagesInMemory) {
    const uint64_t before = getRecycleLimit();
    setRecycleLimit(0);
    // Frames of a length no other case uses, as a filling cache asks for them: the first
    // misses, the next are made ahead on the storage's own thread. Either way their pages are
    // faulted in before the image is handed out, so the thread that fills it (a decoder's copy)
    // takes no page fault; and they are zero.
    const Info info(1000, 1150, PixelType::RGBA_U8);
    const size_t size = static_cast<size_t>(getDataByteCount(info));
    setRecycleLimit(8 * size);
    std::vector<std::shared_ptr<Image>> images;
    for (int i = 0; i < 8; ++i) {
        images.push_back(Image::create(info));
        const uint8_t* data = images.back()->getData();
        EXPECT_EQ(0U, missingPages(data, size)) << i;
        EXPECT_TRUE(std::all_of(data, data + size, [](uint8_t v) { return 0 == v; })) << i;
        std::memset(images.back()->getData(), 0x42, size);
    }
    images.clear();
    setRecycleLimit(0);
    setRecycleLimit(before);
}

TEST(Image, StorageMadeAheadTogetherIsZeroInMemoryAndEachGoesOnItsOwn) {
    const uint64_t before = getRecycleLimit();
    setRecycleLimit(0);
    // 1080p 4:2:0 frames of 8 bits (3.1 MB, not whole large pages) asked for as fast as a
    // 1080p decoder fills a cache: the blocks made ahead are mapped together and faulted in
    // on several threads. Each is zero, in memory and on a large page's boundary when handed
    // out, and each goes back on its own, in any order, without touching its neighbours.
    const Info info(1920, 1080, PixelType::YUV_420P_U8);
    const size_t size = static_cast<size_t>(getDataByteCount(info));
    const size_t count = 40;
    setRecycleLimit(count * getStorageByteCount(size + 16));
    std::vector<std::shared_ptr<Image>> images;
    for (size_t i = 0; i < count; ++i) {
        images.push_back(Image::create(info));
        const uint8_t* data = images.back()->getData();
        EXPECT_EQ(0U, reinterpret_cast<uintptr_t>(data) % (2 * 1024 * 1024)) << i;
        EXPECT_EQ(0U, missingPages(data, size + 16)) << i;
        EXPECT_TRUE(std::all_of(data, data + size + 16, [](uint8_t v) { return 0 == v; })) << i;
        std::memset(images.back()->getData(), static_cast<int>(i + 1), size);
    }
    // Every other one let go of: the rest keep their own pixels.
    for (size_t i = 0; i < count; i += 2) {
        images[i].reset();
    }
    for (size_t i = 1; i < count; i += 2) {
        const uint8_t* data = images[i]->getData();
        EXPECT_TRUE(std::all_of(data, data + size, [i](uint8_t v) { return v == i + 1; })) << i;
    }
    images.clear();
    for (size_t i = 0; i < count; ++i) {
        images.push_back(Image::create(info));
        const uint8_t* data = images.back()->getData();
        EXPECT_TRUE(std::all_of(data, data + size + 16, [](uint8_t v) { return 0 == v; })) << i;
        EXPECT_LE(getRecycledByteCount(), getRecycleLimit());
    }
    images.clear();
    setRecycleLimit(0);
    EXPECT_EQ(0U, getRecycledByteCount());
    setRecycleLimit(before);
}
#endif

TEST(Image, KeptStorageOfAnotherLayoutServesANewOneZeroAndUnderTheLimit) {
    const uint64_t before = getRecycleLimit();
    setRecycleLimit(0);
    // The frames of one movie let go of, then a movie of another layout: its storage is made
    // of the pages the first one kept (or fresh), never holding their pixels.
    const Info first(1000, 1200, PixelType::RGBA_U8);
    const Info second(1500, 1100, PixelType::RGBA_U8);
    const uint64_t limit = 6 * getDataByteCount(first);
    setRecycleLimit(limit);
    {
        std::vector<std::shared_ptr<Image>> images;
        for (int i = 0; i < 6; ++i) {
            images.push_back(Image::create(first));
            std::memset(images.back()->getData(), 0xC3, getDataByteCount(first));
        }
    }
    EXPECT_LE(getRecycledByteCount(), limit);
    const size_t size = static_cast<size_t>(getDataByteCount(second));
    std::vector<std::shared_ptr<Image>> images;
    for (int i = 0; i < 8; ++i) {
        images.push_back(Image::create(second));
        const uint8_t* data = images.back()->getData();
        EXPECT_TRUE(std::all_of(data, data + size + 16, [](uint8_t v) { return 0 == v; })) << i;
        EXPECT_LE(getRecycledByteCount(), limit);
        std::memset(images.back()->getData(), 0x3C, size);
    }
    images.clear();
    EXPECT_LE(getRecycledByteCount(), limit);
    setRecycleLimit(0);
    EXPECT_EQ(0U, getRecycledByteCount());
    setRecycleLimit(before);
}

namespace {

//! The threads of this process, from /proc; -1 when it cannot be read.
int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::atoi(line.c_str() + 8);
        }
    }
    return -1;
}

} // namespace

TEST(Image, StorageLetGoOfAndMissedOftenKeepsOneThreadOfItsOwn) {
    const uint64_t before = getRecycleLimit();
    // Storage given back and missed again and again, as frames through a cache: the thread
    // that makes and zeroes blocks is started once, not for every block (each started one
    // stayed for the rest of the program, waiting).
    setRecycleLimit(8 * getDataByteCount(Info(1024, 1024, PixelType::RGBA_U8)));
    Image::create(1024, 1024, PixelType::RGBA_U8).reset();
    const int threads = threadCount();
    ASSERT_GT(threads, 0);
    for (int i = 0; i < 40; ++i) {
        // Lengths no other case uses: each first image misses.
        auto image = Image::create(1024, 1030 + i, PixelType::RGBA_U8);
        std::memset(image->getData(), 0x7E, static_cast<size_t>(image->getDataByteCount()));
    }
    EXPECT_LE(threadCount(), threads);
    setRecycleLimit(before);
}

TEST(Image, StorageIsCountedInTheMemoryItTakes) {
    // What the player's cache counts a frame at: mapped storage is whole pages, so 12,000
    // cached 320x180 frames are not 44 MiB over the size the cache was given.
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    struct Case {
        Info info;
        uint64_t storage;
    };
    const uint64_t frame = 320 * 180 * 3 / 2;
    const std::vector<Case> cases = {
        // From the C library: what it is.
        {Info(160, 90, PixelType::YUV_420P_U8), 160 * 90 * 3 / 2},
        // Mapped on its own: whole pages.
        {Info(320, 180, PixelType::YUV_420P_U8), (frame + page - 1) / page * page},
        // 4K 4:4:4 at 16 bits: whole large pages, 1.4 MB over its 53 MB.
        {Info(4096, 2160, PixelType::RGB_U16), uint64_t(26) * 2 * 1024 * 1024},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.storage, getStorageByteCount(getDataByteCount(test.info)))
            << test.info.size.w;
    }
}

#if defined(__linux__)
TEST(Image, StorageBeingZeroedIsWaitedForNotMappedAfresh) {
    const uint64_t before = getRecycleLimit();
    // 64 MiB frames of a length no other case uses: the storage's thread takes a while to zero
    // one let go of, out of the kept list meanwhile.
    const Info info(4096, 4097, PixelType::RGBA_U8);
    const uint64_t block = getStorageByteCount(getDataByteCount(info) + 16);
    setRecycleLimit(block);
    auto threadFaults = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };
    auto image = Image::create(info);
    for (int i = 0; i < 8; ++i) {
        std::memset(image->getData(), 0x3C, static_cast<size_t>(getDataByteCount(info)));
        image.reset();
        // Let go of and wanted again soon after, while the storage's thread zeroes it: the block
        // let go of serves, never fresh pages faulted in on this thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const long faults = threadFaults();
        image = Image::create(info);
        EXPECT_LT(threadFaults() - faults, 1024) << i;
        const uint8_t* data = image->getData();
        EXPECT_TRUE(
            std::all_of(data, data + getDataByteCount(info), [](uint8_t v) { return 0 == v; }));
    }
    image.reset();
    setRecycleLimit(0);
    setRecycleLimit(before);
}
#endif
