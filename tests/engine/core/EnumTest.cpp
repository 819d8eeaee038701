/*
 * Exercises the functions that the enum macros generate, using two small enums: lists of values
 * and labels, stream reading and writing, and JSON conversion. Reading ignores case in both forms,
 * and a failed read throws and leaves the target as it was.
 */
#include "engine/core/Enum.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace vl {
namespace enum_test {

enum class Order { MSB, LSB };
// Used in the enum's own namespace, so that argument-dependent lookup finds the stream operators
// and JSON functions. Labels match values by position: the second label belongs to LSB.
VL_ENUM_DECLARE(Order);
VL_ENUM_IMPL(Order, "MSB", "LSB");

enum class Fruit { Apple, Banana, Cherry };
VL_ENUM_DECLARE(Fruit);
VL_ENUM_IMPL(Fruit, "Apple", "Banana", "Cherry");

} // namespace enum_test
} // namespace vl

using namespace vl::enum_test;

TEST(Enum, ListsValuesAndLabelsInOrder) {
    EXPECT_EQ(getOrderEnums(), (std::vector<Order>{Order::MSB, Order::LSB}));
    EXPECT_EQ(getOrderLabels(), (std::vector<std::string>{"MSB", "LSB"}));
    EXPECT_EQ(getLabel(Order::LSB), "LSB");
    EXPECT_EQ(getFruitEnums().size(), 3U);
    EXPECT_EQ(getLabel(Fruit::Cherry), "Cherry");
}

TEST(Enum, ReadsLabelsFromStreamsWithoutCase) {
    // The target starts at the other value, so a read that does nothing is noticed.
    for (const std::string text : {"lsb", "Lsb", "LSB"}) {
        std::stringstream ss(text);
        Order value = Order::MSB;
        ss >> value;
        EXPECT_EQ(value, Order::LSB) << text;
    }
    // Extraction skips leading blanks and takes one word, which leaves the rest of the stream for
    // the next read.
    std::stringstream ss("  MSB  trailing");
    Order value = Order::LSB;
    ss >> value;
    EXPECT_EQ(value, Order::MSB);
    std::string next;
    ss >> next;
    EXPECT_EQ(next, "trailing");
}

TEST(Enum, ThrowsParseErrorForUnknownLabels) {
    // Numeric text is no substitute for a label: 1 is refused although LSB has that value.
    for (const std::string text : {"little", "1", ""}) {
        std::stringstream ss(text);
        Order value = Order::LSB;
        try {
            ss >> value;
            // Reached only if the read did not throw.
            ADD_FAILURE() << text;
        } catch (const vl::error::ParseError& e) {
            EXPECT_STREQ(e.what(), "Cannot parse value");
        }
        EXPECT_EQ(value, Order::LSB);
    }
    // Binding to the base class also proves the inheritance at compile time, and the reference
    // keeps the temporary alive for the next line.
    const std::invalid_argument& base = vl::error::ParseError();
    EXPECT_STREQ(base.what(), "Cannot parse value");
}

TEST(Enum, WritesLabelsToStreams) {
    std::stringstream ss;
    ss << Order::LSB << Fruit::Banana;
    EXPECT_EQ(ss.str(), "LSBBanana");
}

TEST(Enum, ConvertsToAndFromJSON) {
    nlohmann::json json = Order::MSB;
    EXPECT_EQ(json, nlohmann::json("MSB"));
    EXPECT_EQ(nlohmann::json("msb").get<Order>(), Order::MSB);

    Order value = Order::LSB;
    try {
        // A number fails in the JSON library's own string conversion, so the error is its
        // type_error and not a ParseError.
        nlohmann::json(1).get_to(value);
        ADD_FAILURE();
    } catch (const nlohmann::json::type_error& e) {
        EXPECT_EQ(e.id, 302);
        EXPECT_NE(std::string(e.what()).find("type must be string, but is number"),
                  std::string::npos);
    }
    // A JSON string is compared whole, so the leading blank that a stream would skip makes this
    // label unknown.
    EXPECT_THROW(nlohmann::json(" MSB").get_to(value), vl::error::ParseError);
    EXPECT_THROW(nlohmann::json("").get_to(value), vl::error::ParseError);
    EXPECT_EQ(value, Order::LSB);
}

TEST(Enum, RoundTripsEveryValue) {
    for (const auto value : getFruitEnums()) {
        std::stringstream ss;
        ss << value;
        Fruit fromStream = Fruit::Apple;
        ss >> fromStream;
        EXPECT_EQ(fromStream, value);
        const nlohmann::json json = value;
        EXPECT_EQ(json.get<Fruit>(), value);
    }
}
