/*
 * Fixes how a colour is compared, written and read, as stream text and as JSON. The two readers
 * differ on failure: text is taken whole or not at all, while JSON fills the components one after
 * another and can stop halfway.
 */
#include "engine/core/Color.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace vl;
using namespace vl::image;

namespace {

// Takes the starting colour by value and returns it after the read; a parse error passes through
// to the caller.
Color4f fromText(const std::string& text, Color4f value = Color4f()) {
    std::istringstream ss(text);
    ss >> value;
    return value;
}

} // namespace

TEST(Color4f, DefaultsToTransparentBlack) {
    const Color4f c;
    EXPECT_EQ(c, Color4f(0.F, 0.F, 0.F, 0.F));
    EXPECT_EQ(Color4f(1.F, .5F, 0.F), Color4f(1.F, .5F, 0.F, 1.F));
    EXPECT_NE(Color4f(1.F, .5F, 0.F), Color4f(1.F, .5F, 0.F, 0.F));
}

TEST(Color4f, TextFormIsFourCommaSeparatedComponents) {
    std::ostringstream ss;
    // Default stream formatting keeps six significant digits, so 1234567 comes out as 1.23457e+06
    // and loses its last digit.
    ss << Color4f(.25F, .5F, .75F, 1.F) << " " << Color4f(1.F, .5F, 0.F, 1.F) << " "
       << Color4f(1234567.F, -.1F, 0.F, 1.F);
    EXPECT_EQ(ss.str(), "0.25,0.5,0.75,1 1,0.5,0,1 1.23457e+06,-0.1,0,1");

    struct Row {
        const char* text;
        Color4f expected;
    };
    const Row rows[] = {
        {"0.25,0.5,0.75,1", Color4f(.25F, .5F, .75F, 1.F)},
        {"1,,2,3,4", Color4f(1.F, 2.F, 3.F, 4.F)},
        {",1,2,3,4,", Color4f(1.F, 2.F, 3.F, 4.F)},
        {"1,x,3,4", Color4f(1.F, 0.F, 3.F, 4.F)},
        {"1,2px,3,4", Color4f(1.F, 2.F, 3.F, 4.F)},
        {"  -1,2e1,.5,1 trailing", Color4f(-1.F, 20.F, .5F, 1.F)},
    };
    // Empty pieces are dropped, a piece that is no number counts as 0, and 2px gives its leading
    // 2. Reading stops at the first blank after the text.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Starting from all nines shows that each component is overwritten, including the one read
        // as 0.
        EXPECT_EQ(fromText(row.text, Color4f(9.F, 9.F, 9.F, 9.F)), row.expected);
    }
}

TEST(Color4f, TextFormRejectsAWrongNumberOfPiecesAndKeepsTheColour) {
    // The last text fails because extraction ends at the blank, which leaves a single piece.
    for (const char* text : {"1,2,3", "1,2,3,4,5", "", "1, 2, 3, 4"}) {
        SCOPED_TRACE(text);
        Color4f c(.1F, .2F, .3F, .4F);
        std::istringstream ss(text);
        EXPECT_THROW(ss >> c, error::ParseError);
        EXPECT_EQ(c, Color4f(.1F, .2F, .3F, .4F));
    }
}

TEST(Color4f, JsonFormIsAnArrayOfFourNumbers) {
    nlohmann::json json = Color4f(1.F, .5F, 0.F, .25F);
    EXPECT_EQ(json.dump(), "[1.0,0.5,0.0,0.25]");
    EXPECT_EQ(nlohmann::json(Color4f(.1F, 0.F, 0.F, 0.F)).dump(),
              "[0.10000000149011612,0.0,0.0,0.0]");
    EXPECT_EQ(json.get<Color4f>(), Color4f(1.F, .5F, 0.F, .25F));
    // JSON true converts to 1, and elements after the fourth are ignored.
    EXPECT_EQ(nlohmann::json::parse("[1, true, 0.5, 2, \"extra\"]").get<Color4f>(),
              Color4f(1.F, 1.F, .5F, 2.F));

    Color4f c(.1F, .2F, .3F, .4F);
    EXPECT_THROW(nlohmann::json::parse("[1, 2]").get_to(c), nlohmann::json::out_of_range);
    // The first two components were already stored when the third was found missing.
    EXPECT_EQ(c, Color4f(1.F, 2.F, .3F, .4F));
    EXPECT_THROW(nlohmann::json::parse("[1, 2, \"3\", 4]").get_to(c), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json::parse("{\"r\": 1}").get_to(c), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json("1,2,3,4").get_to(c), nlohmann::json::type_error);
}
