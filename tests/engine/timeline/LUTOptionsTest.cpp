/*
 * Checks that the lists of LUT formats share one index order, that LUTOrder converts from text and
 * JSON and to JSON, and that comparing LUTOptions or OCIOOptions takes every field set here into
 * account. The tests share no state and can run in any order.
 */
#include "engine/timeline/LUTOptions.h"

#include "engine/timeline/OCIOOptions.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

using namespace vl;
using namespace vl::timeline;

TEST(LUTOptions, FormatNamesAndExtensionsCorrespond) {
    const auto names = getLUTFormatNames();
    const auto extensions = getLUTFormatExtensions();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.size(), extensions.size());
    for (const auto& extension : extensions) {
        // An empty extension is accepted, since leaving it out would shift the indices that pair
        // the two lists. A lone dot is not.
        EXPECT_TRUE(extension.empty() || '.' == extension[0]) << extension;
        EXPECT_NE(".", extension);
    }
    // Formats every OpenColorIO 2 reads.
    for (const std::string extension : {".cube", ".3dl", ".csp", ".spi1d", ".clf"}) {
        EXPECT_NE(extensions.end(), std::find(extensions.begin(), extensions.end(), extension))
            << extension;
    }
    // The names follow the same index order as the extensions.
    const auto spi1d = std::find(extensions.begin(), extensions.end(), ".spi1d");
    EXPECT_EQ("spi1d", names[spi1d - extensions.begin()]);
}

TEST(LUTOptions, OrderLabelsReadAndWrite) {
    EXPECT_EQ((std::vector<std::string>{"PostColorConfig", "PreColorConfig"}), getLUTOrderLabels());
    EXPECT_EQ((std::vector<LUTOrder>{LUTOrder::PostColorConfig, LUTOrder::PreColorConfig}),
              getLUTOrderEnums());

    for (const std::string word : {"precolorconfig", "PRECOLORCONFIG", "PreColorConfig"}) {
        std::stringstream ss(word);
        // Starting from the other value makes a conversion that leaves its argument untouched fail
        // the check. The JSON case below resets it for the same reason.
        LUTOrder order = LUTOrder::PostColorConfig;
        ss >> order;
        EXPECT_EQ(LUTOrder::PreColorConfig, order) << word;
        order = LUTOrder::PostColorConfig;
        from_json(nlohmann::json(word), order);
        EXPECT_EQ(LUTOrder::PreColorConfig, order) << word;
    }

    nlohmann::json json;
    to_json(json, LUTOrder::PostColorConfig);
    EXPECT_EQ(nlohmann::json("PostColorConfig"), json);

    LUTOrder order = LUTOrder::PostColorConfig;
    std::stringstream bad("Before");
    EXPECT_THROW(bad >> order, error::ParseError);
    // "Post" is the beginning of a valid label, so matching a prefix is not enough: the whole word
    // has to fit.
    EXPECT_THROW(from_json(nlohmann::json("Post"), order), error::ParseError);
}

TEST(LUTOptions, EqualityComparesEveryField) {
    EXPECT_EQ(LUTOptions(), LUTOptions());
    EXPECT_FALSE(LUTOptions().enabled);
    EXPECT_EQ(LUTOrder::PostColorConfig, LUTOptions().order);
    // Each element differs from the default in one field, so a comparison that skipped that field
    // would find the two equal and fail here.
    std::vector<LUTOptions> luts(3);
    luts[0].enabled = true;
    luts[1].fileName = "a.cube";
    luts[2].order = LUTOrder::PreColorConfig;
    for (const auto& lut : luts) {
        EXPECT_NE(LUTOptions(), lut);
    }

    EXPECT_EQ(OCIOOptions(), OCIOOptions());
    // One element per field again; a new field needs an element of its own to be covered.
    std::vector<OCIOOptions> ocios(6);
    ocios[0].enabled = true;
    ocios[1].fileName = "config.ocio";
    ocios[2].input = "ACEScg";
    ocios[3].display = "sRGB";
    ocios[4].view = "Film";
    ocios[5].look = "Grade";
    for (const auto& ocio : ocios) {
        EXPECT_NE(OCIOOptions(), ocio);
    }
}
