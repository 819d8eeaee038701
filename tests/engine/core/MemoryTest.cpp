/*
 * Covers byte order handling: the text and JSON forms of the Endian labels, reversing the bytes of
 * words in place or while copying, and writing numbers as strings of bits. The reversal tests use
 * small counting byte patterns, so the expected output shows directly which bytes moved.
 */
#include "engine/core/Memory.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>
#include <vector>

using namespace vl::memory;

TEST(Endian, HasLabelsTextAndJSONForms) {
    EXPECT_EQ(getEndianEnums(), (std::vector<Endian>{Endian::MSB, Endian::LSB}));
    EXPECT_EQ(getEndianLabels(), (std::vector<std::string>{"MSB", "LSB"}));
    EXPECT_EQ(getLabel(Endian::LSB), "LSB");
    for (const auto value : getEndianEnums()) {
        std::stringstream ss;
        ss << value;
        // Starting from the opposite value means a read that leaves its target untouched is
        // noticed.
        Endian read = opposite(value);
        ss >> read;
        EXPECT_EQ(read, value);
        EXPECT_EQ(nlohmann::json(value).get<Endian>(), value);
    }
    std::stringstream ss("little");
    Endian value = Endian::MSB;
    EXPECT_THROW(ss >> value, vl::error::ParseError);
    // Lower case is accepted for a label.
    EXPECT_EQ(nlohmann::json("msb").get<Endian>(), Endian::MSB);
}

TEST(Endian, ReversesWordsInPlace) {
    struct Case {
        size_t count;
        size_t wordSize;
        std::vector<uint8_t> out;
    };
    // Word sizes 4 and 2 reverse each word on its own. Sizes 3 and 1 and a count of 0 leave the
    // data as it was.
    const std::vector<Case> cases = {
        {1, 4, {4, 3, 2, 1}}, {2, 2, {2, 1, 4, 3}}, {1, 3, {1, 2, 3, 4}},
        {4, 1, {1, 2, 3, 4}}, {0, 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> data = {1, 2, 3, 4};
        endian(data.data(), c.count, c.wordSize);
        EXPECT_EQ(data, c.out) << c.count << " " << c.wordSize;
    }
    std::vector<uint8_t> wide = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Starting one byte in gives the 8-byte word an address that need not be aligned, and byte 0
    // must stay untouched.
    endian(wide.data() + 1, 1, 8);
    EXPECT_EQ(wide, (std::vector<uint8_t>{1, 9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST(Endian, ReversesWordsWhileCopying) {
    const std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> out(8, 0);
    endian(source.data(), out.data(), 2, 4);
    EXPECT_EQ(out, (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5}));
    endian(source.data(), out.data(), 1, 8);
    EXPECT_EQ(out, (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
    // Clearing the output first makes sure the next result comes from this copy and not from the
    // previous one.
    std::fill(out.begin(), out.end(), 0);
    endian(source.data(), out.data(), 8, 1);
    EXPECT_EQ(out, source);
    std::fill(out.begin(), out.end(), 0);
    // A word size of 3 is copied without reversal: 2 * 3 = 6 bytes are written and the last two
    // keep their zeros.
    endian(source.data(), out.data(), 2, 3);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
}

TEST(Memory, WritesBitStringsLowBitFirst) {
    EXPECT_EQ(getBitString(static_cast<unsigned char>(1)), "10000000");
    // 6 is binary 110, so with the lowest bit first the string starts 0, 1, 1.
    EXPECT_EQ(getBitString(static_cast<unsigned char>(6)), "01100000");
    EXPECT_EQ(getBitString(static_cast<unsigned char>(128)), "00000001");
    EXPECT_EQ(getBitString(static_cast<unsigned short>(0x8001)), "1000000000000001");
    EXPECT_EQ(getBitString(static_cast<unsigned short>(2)), "0100000000000000");
}
