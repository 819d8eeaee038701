/*
 * Checks that HDR metadata and its enumerations survive a trip through text and JSON, and what a
 * failed read leaves behind. The round trips compare with the equality operator of HDRData, so the
 * test of that operator backs the others. The failure cases start from valid JSON, break one part
 * of it and look at the exception type.
 */
#include "engine/core/HDR.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace vl;
using namespace vl::image;

namespace {

// Keys are sorted, as the default JSON object keeps them in a std::map. The long decimals come
// from floats widened to double: .708F becomes 0.7080000042915344.
const char* defaultText =
    "{\"displayMasteringLuminance\":[0.0,1000.0],\"eotf\":\"SDR\",\"maxCLL\":1000.0,"
    "\"maxFALL\":400.0,\"primaries\":[[0.7080000042915344,0.2919999957084656],"
    "[0.17000000178813934,0.796999990940094],[0.13099999725818634,0.04600000008940697],"
    "[0.3127000033855438,0.32899999618530273]]}";

} // namespace

TEST(HDRData, EnumerationsHaveTheirLabels) {
    EXPECT_EQ(getHDR_EOTFLabels(), (std::vector<std::string>{"SDR", "HDR", "ST2084"}));
    EXPECT_EQ(getHDRPrimariesLabels(), (std::vector<std::string>{"Red", "Green", "Blue", "White"}));
    EXPECT_EQ(getHDR_EOTFEnums().size(), 3u);
    // White being last makes it index 3 in the tests below.
    EXPECT_EQ(getHDRPrimariesEnums().back(), HDRPrimaries::White);
    for (auto value : getHDR_EOTFEnums()) {
        std::stringstream ss;
        ss << value;
        HDR_EOTF read = HDR_EOTF::SDR;
        ss >> read;
        EXPECT_EQ(read, value);
    }
    for (auto value : getHDRPrimariesEnums()) {
        nlohmann::json json = value;
        EXPECT_EQ(json.get<HDRPrimaries>(), value);
    }
}

TEST(HDRData, DefaultJsonIsTheCompactTextAndReadsBackEqual) {
    const HDRData data;
    const nlohmann::json json = data;
    EXPECT_EQ(json.dump(), defaultText);
    HDRData read;
    // Moved off the defaults first, so equality proves that the read overwrites them.
    read.eotf = HDR_EOTF::HDR;
    read.maxCLL = 1.F;
    nlohmann::json::parse(defaultText).get_to(read);
    EXPECT_EQ(read, data);
}

TEST(HDRData, JsonRoundTripKeepsEveryField) {
    HDRData data;
    data.eotf = HDR_EOTF::ST2084;
    data.primaries[static_cast<size_t>(HDRPrimaries::Red)] = math::Vector2<float>(.68F, .32F);
    data.primaries[static_cast<size_t>(HDRPrimaries::Green)] = math::Vector2<float>(.265F, .69F);
    data.primaries[static_cast<size_t>(HDRPrimaries::Blue)] = math::Vector2<float>(.15F, .06F);
    data.primaries[static_cast<size_t>(HDRPrimaries::White)] = math::Vector2<float>(.3127F, .329F);
    data.displayMasteringLuminance = math::Range<float>(.005F, 4000.F);
    data.maxCLL = 1234.5F;
    data.maxFALL = 321.F;
    const std::string text = nlohmann::json(data).dump();
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_NE(text.find("\"eotf\":\"ST2084\""), std::string::npos);
    const HDRData read = nlohmann::json::parse(text).get<HDRData>();
    EXPECT_EQ(read, data);
    // Rules out a read that just returns defaults.
    EXPECT_NE(read, HDRData());
}

TEST(HDRData, EqualityComparesEveryFloatAndANaNIsUnequal) {
    HDRData a;
    HDRData b;
    EXPECT_EQ(a, b);
    b.primaries[3].y = .33F;
    EXPECT_NE(a, b);
    // Copying a again leaves just one differing field for the next check.
    b = a;
    b.maxFALL = 401.F;
    EXPECT_NE(a, b);
    b = a;
    b.eotf = HDR_EOTF::HDR;
    EXPECT_NE(a, b);
    b = a;
    // NaN never equals itself, so even the same object compares unequal.
    b.maxCLL = std::nanf("");
    EXPECT_NE(b, b);
}

TEST(HDRData, JsonReadStopsAtTheFirstFailureKeepingWhatItRead) {
    auto json = nlohmann::json(HDRData());
    json["eotf"] = "HDR";
    json["maxCLL"] = 2000;
    json["extra"] = 1;
    json.erase("maxFALL");
    HDRData data;
    // A marker value: the missing key throws before this field is assigned, while eotf and maxCLL
    // have already been stored.
    data.maxFALL = 7.F;
    EXPECT_THROW(json.get_to(data), nlohmann::json::out_of_range);
    EXPECT_EQ(data.eotf, HDR_EOTF::HDR);
    EXPECT_EQ(data.maxCLL, 2000.F);
    EXPECT_EQ(data.maxFALL, 7.F);

    json = nlohmann::json(HDRData());
    // With three entries left, reading the fourth throws; a fifth entry, added further down, is
    // ignored.
    json["primaries"].erase(3);
    EXPECT_THROW(json.get<HDRData>(), nlohmann::json::out_of_range);
    json["primaries"].push_back({.3F, .3F});
    json["primaries"].push_back({.9F, .9F});
    EXPECT_EQ(json.get<HDRData>().primaries[3], math::Vector2<float>(.3F, .3F));

    json["eotf"] = "PQ";
    EXPECT_THROW(json.get<HDRData>(), error::ParseError);
    // Labels match regardless of case. This also makes eotf valid again, so the next throw comes
    // from maxCLL alone.
    json["eotf"] = "st2084";
    EXPECT_EQ(json.get<HDRData>().eotf, HDR_EOTF::ST2084);
    json["maxCLL"] = "1000";
    EXPECT_THROW(json.get<HDRData>(), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json::array().get<HDRData>(), nlohmann::json::type_error);
}
