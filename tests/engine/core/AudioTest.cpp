/*
 * Pins down the audio buffer type, its format description and the queue functions built on them.
 * Short S16 buffers with counting samples are made by one helper and flattened to vectors by
 * another, so a check on joined or moved audio compares plain numbers. Formats come first, then
 * buffer sizes and their overflow, then joining a list into one buffer and taking frames off the
 * front of a queue. Lists hold shared pointers, so comparing two lists compares which buffers they
 * hold, not the sample values.
 */
#include "engine/core/Audio.h"

#include <gtest/gtest.h>

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <new>
#include <sstream>

using namespace vl::audio;

namespace {

using List = std::list<std::shared_ptr<Audio>>;

// A mono S16 buffer whose samples count up from "first".
std::shared_ptr<Audio> ramp(std::size_t sampleCount, int16_t first) {
    auto out = Audio::create(Info(1, DataType::S16, 48000), sampleCount);
    auto* p = reinterpret_cast<int16_t*>(out->getData());
    for (std::size_t i = 0; i < sampleCount; ++i) {
        // The sum is formed as std::size_t and then narrowed, so a buffer with first 10 and three
        // samples holds 10, 11, 12.
        p[i] = static_cast<int16_t>(first + i);
    }
    return out;
}

std::vector<int16_t> samples(const std::uint8_t* p, std::size_t count) {
    auto* s = reinterpret_cast<const int16_t*>(p);
    return std::vector<int16_t>(s, s + count);
}

std::vector<int16_t> samples(const std::shared_ptr<Audio>& audio) {
    // The sample count is per channel, so it is multiplied by the channel count to cover the
    // interleaved values: 100 stereo frames give 200 numbers.
    return samples(audio->getData(), audio->getSampleCount() * audio->getChannelCount());
}

} // namespace

TEST(Audio, DataTypeLabelsRoundTripAndReadIgnoringCase) {
    EXPECT_EQ(getDataTypeLabels(),
              (std::vector<std::string>{"None", "S8", "S16", "S32", "F32", "F64"}));
    for (auto value : getDataTypeEnums()) {
        std::stringstream ss;
        ss << value;
        DataType read = DataType::None;
        ss >> read;
        EXPECT_EQ(read, value);
        nlohmann::json json = value;
        EXPECT_EQ(json.get<DataType>(), value);
    }
    DataType value = DataType::None;
    std::stringstream("s16") >> value;
    EXPECT_EQ(value, DataType::S16);
    EXPECT_EQ(nlohmann::json("f32").get<DataType>(), DataType::F32);
    std::stringstream bad("S24");
    EXPECT_THROW(bad >> value, vl::error::ParseError);
    EXPECT_THROW(nlohmann::json("Float").get<DataType>(), vl::error::ParseError);
}

TEST(Audio, DataTypeSizesAndTypesBySize) {
    // Indexed by the enumerator's numeric value, so the order has to follow the enum: S16 has
    // value 2 and finds 2 bytes here.
    const std::vector<std::size_t> bytes = {0, 1, 2, 4, 4, 8};
    for (auto value : getDataTypeEnums()) {
        EXPECT_EQ(getByteCount(value), bytes[static_cast<std::size_t>(value)]) << value;
    }
    // Sizes with no integer type give None. That includes 8, although F64 has eight bytes.
    const std::vector<std::pair<std::size_t, DataType>> ints = {
        {0, DataType::None}, {1, DataType::S8},   {2, DataType::S16}, {3, DataType::None},
        {4, DataType::S32},  {8, DataType::None}, {9, DataType::None}};
    for (const auto& [size, type] : ints) {
        EXPECT_EQ(getIntType(size), type) << size;
    }
    const std::vector<std::pair<std::size_t, DataType>> floats = {
        {1, DataType::None}, {2, DataType::None}, {4, DataType::F32}, {8, DataType::F64}};
    for (const auto& [size, type] : floats) {
        EXPECT_EQ(getFloatType(size), type) << size;
    }
}

TEST(Audio, InfoDefaultsAndEqualityIncludeTheName) {
    const Info none;
    EXPECT_EQ(none.name, "Default");
    EXPECT_EQ(none.channelCount, 0u);
    EXPECT_EQ(none.dataType, DataType::None);
    EXPECT_EQ(none.sampleRate, 0u);
    const Info stereo(2, DataType::F32, 48000);
    EXPECT_EQ(stereo.name, "Default");
    EXPECT_EQ(stereo, Info(2, DataType::F32, 48000));
    // Copying first leaves the name as the only difference, so the inequality below can come from
    // nothing else.
    Info named = stereo;
    named.name = "Speakers";
    EXPECT_NE(named, stereo);
    EXPECT_NE(stereo, Info(2, DataType::F32, 44100));
    EXPECT_NE(stereo, Info(1, DataType::F32, 48000));
    EXPECT_NE(stereo, Info(2, DataType::S16, 48000));
}

TEST(Audio, CreatesSilentBuffersSizedByFormat) {
    auto audio = Audio::create(Info(2, DataType::S16, 48000), 100);
    EXPECT_EQ(audio->getSampleCount(), 100u);
    // 100 frames * 2 channels * 2 bytes = 400. The loop relies on this size, hence the assertion
    // that stops.
    ASSERT_EQ(audio->getByteCount(), 400u);
    for (std::size_t i = 0; i < audio->getByteCount(); ++i) {
        ASSERT_EQ(audio->getData()[i], 0);
    }
    // A format without a sample type or without channels needs no bytes, whatever the frame count,
    // and creating it is not an error.
    EXPECT_EQ(Audio::create(Info(2, DataType::None, 48000), 100)->getByteCount(), 0u);
    EXPECT_EQ(Audio::create(Info(0, DataType::F32, 48000), 100)->getByteCount(), 0u);

    audio->getData()[3] = 7;
    audio->zero();
    EXPECT_EQ(audio->getData()[3], 0);
}

TEST(Audio, SampleCountOfListSkipsNullEntries) {
    EXPECT_EQ(getSampleCount(List{nullptr, ramp(10, 0), ramp(5, 0)}), 15u);
    EXPECT_EQ(getSampleCount(List{}), 0u);
}

TEST(Audio, SizesThatOverflowAreRefusedBeforeAnyAllocation) {
    constexpr std::size_t max = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t channels;
        DataType type;
        std::size_t samples;
    };
    // Each product wraps round to a small number of bytes.
    const Case cases[] = {
        {max / 4 + 1, DataType::F32, 1},
        {2, DataType::S16, max / 4 + 1},
        {3, DataType::F64, max / 24 + 1},
        {max / 2 + 1, DataType::S16, max / 2 + 1},
    };
    // With a 64-bit std::size_t the third row needs 3 * 8 * (max / 24 + 1) bytes, which wraps to
    // 8, and the other rows wrap to 0. A plain multiplication would therefore hand back a tiny
    // buffer that claims a huge frame count.
    for (const auto& c : cases) {
        EXPECT_THROW(Audio::create(Info(c.channels, c.type, 48000), c.samples), std::bad_alloc)
            << c.channels << " " << getLabel(c.type) << " " << c.samples;
    }
    // Buffers without bytes may count any number of frames; their total saturates.
    auto silent = Audio::create(Info(max, DataType::None, 48000), max);
    EXPECT_EQ(silent->getByteCount(), 0u);
    // Wrapping addition would give max - 1 here, so the sum has to stop at max.
    EXPECT_EQ(getSampleCount(List{silent, silent}), max);
}

TEST(Audio, CombineJoinsBuffersInOrder) {
    // The empty buffer in the middle adds nothing, and the frames on either side of it end up next
    // to each other.
    auto out = combine(List{ramp(3, 1), ramp(0, 0), ramp(2, 10)});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getSampleCount(), 5u);
    EXPECT_EQ(out->getInfo(), Info(1, DataType::S16, 48000));
    EXPECT_EQ(samples(out), (std::vector<int16_t>{1, 2, 3, 10, 11}));

    // With no frames to join the result is a null pointer, not an empty buffer, so callers have to
    // test it before use.
    EXPECT_FALSE(combine(List{}));
    EXPECT_FALSE(combine(List{ramp(0, 0), ramp(0, 0)}));
}

TEST(Audio, CombineAndMoveRejectNullAndMixedFormats) {
    const std::vector<List> bad = {
        {ramp(2, 0), nullptr},
        {nullptr},
        {ramp(2, 0), Audio::create(Info(2, DataType::S16, 48000), 2)},
        {ramp(2, 0), Audio::create(Info(1, DataType::F32, 48000), 2)},
        {ramp(2, 0), Audio::create(Info(1, DataType::F32, 48000), 0)},
    };
    // The last row shows that even a buffer without frames must match the format of the others; it
    // is not skipped for being empty.
    for (const auto& list : bad) {
        EXPECT_THROW(combine(list), std::invalid_argument);
        // The copy shares its buffers with the row, so the comparison below also notices a buffer
        // that was swapped for an equal one.
        List queue = list;
        std::vector<std::uint8_t> out(64);
        EXPECT_THROW(move(queue, out.data(), 4), std::invalid_argument);
        EXPECT_EQ(queue, list) << "the queue is left as it was";
    }
    // Buffers that differ only in rate or name share one format.
    auto other = Audio::create(Info(1, DataType::S16, 44100), 1);
    EXPECT_EQ(combine(List{ramp(2, 0), other})->getSampleCount(), 3u);
}

TEST(Audio, MoveTakesFramesFromTheFrontOfTheQueue) {
    struct Case {
        std::vector<std::size_t> buffers;
        std::size_t request;
        std::vector<int16_t> moved;
        std::vector<std::vector<int16_t>> left;
    };
    // Buffer n counts up from n * 10.
    const std::vector<Case> cases = {
        {{2, 6}, 5, {0, 1, 10, 11, 12}, {{13, 14, 15}}},
        {{2, 6}, 8, {0, 1, 10, 11, 12, 13, 14, 15}, {}},
        {{2, 6}, 2, {0, 1}, {{10, 11, 12, 13, 14, 15}}},
        {{2, 6}, 0, {}, {{0, 1}, {10, 11, 12, 13, 14, 15}}},
        {{0, 3}, 0, {}, {{10, 11, 12}}},
        {{2}, 4, {0, 1, -1, -1}, {}},
        {{}, 3, {-1, -1, -1}, {}},
    };
    // In the first row a request for 5 frames uses up the buffer 0, 1 and takes 10, 11, 12 from
    // the next, leaving 13, 14, 15. A request for 0 frames still drops an empty buffer at the
    // front, as the fifth row shows.
    for (const auto& c : cases) {
        List queue;
        for (std::size_t i = 0; i < c.buffers.size(); ++i) {
            queue.push_back(ramp(c.buffers[i], static_cast<int16_t>(i * 10)));
        }
        // Keeps the original buffers alive after the move has dropped them from the queue, so they
        // can be inspected afterwards.
        const List before = queue;
        // The fill value -1 occurs in no ramp, so it marks frames that were not written. A queue
        // with 2 frames asked for 4 leaves the last two at -1.
        std::vector<int16_t> out(c.request, -1);
        move(queue, reinterpret_cast<std::uint8_t*>(out.data()), c.request);
        std::vector<int16_t> expected = c.moved;
        expected.resize(c.request, -1);
        EXPECT_EQ(out, expected) << c.request;
        // Stops on a wrong size, because the loop below indexes the expected buffers in step with
        // the queue.
        ASSERT_EQ(queue.size(), c.left.size()) << c.request;
        std::size_t i = 0;
        for (const auto& audio : queue) {
            EXPECT_EQ(samples(audio), c.left[i++]) << c.request;
        }
        // A partly used buffer is replaced by a copy, never changed.
        for (const auto& audio : before) {
            EXPECT_EQ(audio->getInfo(), Info(1, DataType::S16, 48000));
        }
        // Applies to the rows whose last buffer is the ramp from 10 to 15, which is the one that
        // gets split.
        if (!before.empty() && before.back()->getSampleCount() == 6) {
            EXPECT_EQ(samples(before.back()), (std::vector<int16_t>{10, 11, 12, 13, 14, 15}));
        }
    }
}
