/*
 * Checks the style's role tables, its scaled lookups, its change notifications and the JSON form
 * of its colour map. The fixture tests share a fresh Style whose observer counts the
 * notifications, so a test can tell an effective change from a repeated value. The other tests
 * need no Style: they work on the free functions for labels, defaults and conversion. Reading JSON
 * merges into the map it is given, whereas setting a whole map on the style replaces the old one.
 */
#include "engine/ui/Style.h"

#include "engine/core/Context.h"
#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace vl::ui;
using vl::image::Color4f;
using vl::image::FontInfo;

namespace {

// Gives each test its own context and style, with a counter that goes up by one for each
// notification.
class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = vl::system::Context::create();
        style = Style::create(context);
        // SkipNow holds back the call for the present value, so the counter is still 0 when a test
        // starts.
        observer = vl::observer::ValueObserver<bool>::create(
            style->observeChanged(),
            [this](const bool& value) {
                EXPECT_TRUE(value);
                ++calls;
            },
            vl::observer::CallbackAction::SkipNow);
    }

    std::shared_ptr<vl::system::Context> context;
    std::shared_ptr<Style> style;
    // Declared after the style, so it is destroyed before it.
    std::shared_ptr<vl::observer::ValueObserver<bool>> observer;
    int calls = 0;
};

} // namespace

TEST(StyleRoles, EnumerationsHaveTheirLabels) {
    // The default maps need not cover each role: sizes have 18 of 19 and fonts 3 of 4, while
    // colours have all 29.
    EXPECT_EQ(19u, getSizeRoleEnums().size());
    EXPECT_EQ(29u, getColorRoleEnums().size());
    EXPECT_EQ(4u, getFontRoleEnums().size());
    EXPECT_EQ("DragLength", getLabel(SizeRole::DragLength));
    EXPECT_EQ("ToolTipWindow", getLabel(ColorRole::ToolTipWindow));
    EXPECT_EQ("Yellow", getColorRoleLabels()[28]);
    EXPECT_EQ("Border", getSizeRoleLabels()[10]);
    EXPECT_EQ("Title", getLabel(FontRole::Title));
    EXPECT_EQ(18u, defaultSizeRoles().size());
    EXPECT_EQ(29u, defaultColorRoles().size());
    EXPECT_EQ(3u, defaultFontRoles().size());
}

TEST(StyleRoles, ReadsLabelsIgnoringCase) {
    for (const std::string text : {"margininside", "MARGININSIDE"}) {
        std::stringstream ss(text);
        SizeRole role = SizeRole::None;
        ss >> role;
        EXPECT_EQ(SizeRole::MarginInside, role);
    }
    // "Margin2" starts with a valid label, so this shows that the whole word has to match. The
    // failed read leaves the role at Border.
    std::stringstream ss("Margin2");
    SizeRole role = SizeRole::Border;
    EXPECT_THROW(ss >> role, vl::error::ParseError);
    EXPECT_EQ(SizeRole::Border, role);
    EXPECT_EQ(ColorRole::KeyFocus, nlohmann::json("keyfocus").get<ColorRole>());
    EXPECT_EQ("Mono", nlohmann::json(FontRole::Mono).get<std::string>());
    // A number fails in the JSON library's own string conversion, before a label is looked up,
    // hence type_error and not ParseError.
    EXPECT_THROW(nlohmann::json(1).get<FontRole>(), nlohmann::json::type_error);
}

TEST_F(StyleTest, ScalesSizesAndFontsByTruncation) {
    struct Case {
        SizeRole role;
        float scale;
        int pixels;
    };
    // Scaled sizes lose their fraction and are not rounded: a Margin of 10 at .999 is 9.99 and
    // gives 9, and a Border of 1 at .5 gives 0.
    const std::vector<Case> cases = {
        {SizeRole::None, 1.F, 0},           {SizeRole::None, 3.F, 0},
        {SizeRole::Border, 1.5F, 1},        {SizeRole::Border, .5F, 0},
        {SizeRole::ScrollArea, 1.25F, 250}, {SizeRole::Margin, .999F, 9},
        {SizeRole::MarginInside, 2.F, 4},   {SizeRole::Handle, 1.F, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pixels, style->getSizeRole(c.role, c.scale))
            << getLabel(c.role) << " at " << c.scale;
    }
    // Title is 16 by default: 16 * 1.3 = 20.8 becomes 20. The None role gives size 12 even at
    // scale 2, so it is not scaled.
    EXPECT_EQ(FontInfo("NotoSans-Regular", 20), style->getFontRole(FontRole::Title, 1.3F));
    EXPECT_EQ(FontInfo("NotoMono-Regular", 18), style->getFontRole(FontRole::Mono, 1.5F));
    EXPECT_EQ(FontInfo("NotoSans-Regular", 12), style->getFontRole(FontRole::None, 2.F));
}

TEST_F(StyleTest, ColourLookups) {
    EXPECT_EQ(Color4f(0.F, 0.F, 0.F, 0.F), style->getColorRole(ColorRole::None));
    EXPECT_EQ(Color4f(1.F, .95F, .7F, 1.F), style->getColorRole(ColorRole::ToolTipWindow));
    // With an empty map each lookup falls back to a default-constructed colour and does not fail.
    style->setColorRoles({});
    for (const auto role : getColorRoleEnums()) {
        EXPECT_EQ(Color4f(), style->getColorRole(role)) << getLabel(role);
    }
}

TEST_F(StyleTest, NotifiesOnlyEffectiveChanges) {
    // These four calls set what the style already reports, so none of them may notify.
    style->setColorRole(ColorRole::Text, Color4f(1.F, 1.F, 1.F, 1.F));
    style->setSizeRole(SizeRole::None, 0);
    style->setFontRole(FontRole::None, FontInfo("NotoSans-Regular", 12));
    style->setSizeRoles(defaultSizeRoles());
    EXPECT_EQ(0, calls);

    style->setSizeRole(SizeRole::Margin, 11);
    EXPECT_EQ(1, calls);
    style->setSizeRole(SizeRole::Margin, 11);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(11, style->getSizeRole(SizeRole::Margin, 1.F));

    // The observable already holds true; every change still calls the observers.
    auto sizes = defaultSizeRoles();
    // The map comes from the defaults, so setting it changes Shadow and also takes Margin from 11
    // back to 10. Both changes together make one notification.
    sizes[SizeRole::Shadow] = 16;
    style->setSizeRoles(sizes);
    EXPECT_EQ(2, calls);
    style->setSizeRoles(sizes);
    EXPECT_EQ(2, calls);

    style->setFontRole(FontRole::Label, FontInfo("NotoSans-Bold", 12));
    style->setColorRole(ColorRole::Red, Color4f(1.F, 0.F, 0.F));
    EXPECT_EQ(4, calls);
    EXPECT_TRUE(style->observeChanged()->get());

    // Replacing a map drops the roles it lacks.
    style->setSizeRoles({{SizeRole::Border, 2}});
    EXPECT_EQ(5, calls);
    EXPECT_EQ(0, style->getSizeRole(SizeRole::Margin, 1.F));
    EXPECT_EQ(2, style->getSizeRole(SizeRole::Border, 1.F));
}

TEST(StyleJSON, WritesAndReadsTheColourMap) {
    nlohmann::json json = defaultColorRoles();
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(29u, json.size());
    // The JSON library keeps object keys sorted, so the first and last entries follow the alphabet
    // and not the order of the enumeration.
    EXPECT_EQ("AudioCache", json.begin().key());
    EXPECT_EQ("0.3,0.25,0.4,1", json.begin().value().get<std::string>());
    EXPECT_EQ("Yellow", (--json.end()).key());
    EXPECT_EQ("0.6,0.6,0.3,1", (--json.end()).value().get<std::string>());
    EXPECT_EQ("0.2,0.2,0.2,1", json["Window"].get<std::string>());
    EXPECT_EQ("0,0,0,0", json["None"].get<std::string>());

    std::map<ColorRole, Color4f> read;
    from_json(json, read);
    EXPECT_EQ(defaultColorRoles(), read);
}

TEST(StyleJSON, ReadingReplacesOnlyNamedRoles) {
    auto map = defaultColorRoles();
    // The lower-case key still finds Text, and the roles it does not name keep the colours already
    // in the map.
    from_json(nlohmann::json::parse(R"({"text": "1,0,0,1"})"), map);
    const auto defaults = defaultColorRoles();
    for (const auto role : getColorRoleEnums()) {
        if (role == ColorRole::Text) {
            EXPECT_EQ(Color4f(1.F, 0.F, 0.F, 1.F), map[role]);
        } else {
            EXPECT_EQ(defaults.at(role), map[role]) << getLabel(role);
        }
    }
}

TEST(StyleJSON, ReadingFailuresKeepWhatWasRead) {
    std::map<ColorRole, Color4f> map;
    // Keys are visited in sorted order, so Base is stored before Nope throws. There is no
    // rollback, which leaves one entry.
    EXPECT_THROW(from_json(nlohmann::json::parse(R"({"Base": "1,1,1,1", "Nope": "1,1,1,1"})"), map),
                 vl::error::ParseError);
    EXPECT_EQ(1u, map.size());
    EXPECT_THROW(from_json(nlohmann::json::parse(R"({"Base": 1})"), map),
                 nlohmann::json::type_error);
    EXPECT_THROW(from_json(nlohmann::json::parse(R"({"Base": "1,1,1"})"), map),
                 vl::error::ParseError);

    map.clear();
    // Null and an empty array have nothing to iterate, so they pass as an empty map.
    from_json(nlohmann::json(), map);
    from_json(nlohmann::json::array(), map);
    EXPECT_TRUE(map.empty());
    for (const auto& json : {nlohmann::json::array({1}), nlohmann::json(3), nlohmann::json("x")}) {
        try {
            from_json(json, map);
            FAIL() << json.dump();
        } catch (const nlohmann::json::invalid_iterator& e) {
            // 207 is the library's error for asking a key of an iterator that is not over an
            // object. A number or a string iterates as a single element, so it gets that far too.
            EXPECT_EQ(207, e.id);
        }
    }
}
