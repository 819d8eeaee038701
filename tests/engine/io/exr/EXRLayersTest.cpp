/*
 * Builds OpenEXR channel lists in memory and checks how they are named, searched and grouped into
 * layers, so no file is read or written here. A case's short channel descriptions pass through
 * makeList to become an Imf::ChannelList, exr::getLayers groups that list by the chosen mode, and
 * describe turns the layers into strings. Comparing strings checks the order of the layers, the
 * order of channels inside them and the luminance-chroma mark in one go, and a failure prints both
 * sides readably.
 */
#include "tests/engine/io/exr/EXRTestSupport.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

// The defaults describe a full resolution HALF channel, so a case spells out only what differs.
// The one sampling value serves both x and y.
struct Ch {
    std::string name;
    Imf::PixelType type = Imf::HALF;
    int sampling = 1;
};

Imf::ChannelList makeList(const std::vector<Ch>& channels) {
    Imf::ChannelList out;
    for (const auto& c : channels) {
        // Imf::ChannelList keeps its channels sorted by name, so the order written in a case is
        // not the order the grouping sees: R, G, B, A is walked as A, B, G, R.
        out.insert(c.name, Imf::Channel(c.type, c.sampling, c.sampling));
    }
    return out;
}

//! "name(channel channel ...)" for each layer, "*" marking luminance-chroma layers.
std::vector<std::string> describe(const std::vector<exr::Layer>& layers) {
    std::vector<std::string> out;
    for (const auto& layer : layers) {
        std::string text = layer.name + (layer.luminanceChroma ? "*" : "") + "(";
        for (size_t i = 0; i < layer.channels.size(); ++i) {
            text += (i ? " " : "") + layer.channels[i].name;
        }
        out.push_back(text + ")");
    }
    return out;
}

} // namespace

TEST(EXRLayers, NamesLayersBySortedPrefixesAndSuffixes) {
    // Names with a dot share one prefix and keep their suffixes in the order given, while names
    // without a dot come out sorted, hence A,B,G,R for R, G, B, A.
    EXPECT_EQ("diffuse.R,G,B", exr::getLayerName({"diffuse.R", "diffuse.G", "diffuse.B"}));
    EXPECT_EQ("A,B,G,R", exr::getLayerName({"R", "G", "B", "A"}));
    EXPECT_EQ("Z", exr::getLayerName({"Z"}));
    EXPECT_EQ("a,b.R,G", exr::getLayerName({"a.R", "b.G"}));
    EXPECT_EQ("a.b.c", exr::getLayerName({"a.b.c"}));
}

TEST(EXRLayers, FindsChannelsByShortNameIgnoringCase) {
    const auto list = makeList({{"R"}, {"r"}, {"diffuse.G"}, {"red"}, {"."}});
    std::string name = "r";
    // The search replaces the name with the full name of the channel found. Both R and r would
    // match here, and R wins because capitals sort first in the list.
    ASSERT_TRUE(exr::find(list, name));
    EXPECT_EQ("R", name);
    name = "g";
    ASSERT_TRUE(exr::find(list, name));
    EXPECT_EQ("diffuse.G", name);
    name = "e";
    // Only the whole part after the dot counts, so e does not match red, and a failed search
    // leaves the name as it was.
    EXPECT_FALSE(exr::find(list, name));
    EXPECT_EQ("e", name);
    const auto defaults = exr::getDefaultLayer(list);
    EXPECT_TRUE(defaults.findChannel("."));
    EXPECT_TRUE(defaults.findChannel("R"));
    EXPECT_FALSE(defaults.findChannel("diffuse.G"));
}

TEST(EXRLayers, GroupsChannelsByMode) {
    struct Case {
        const char* name;
        std::vector<Ch> channels;
        exr::ChannelGrouping mode;
        std::vector<std::string> expected;
    };
    const std::vector<Ch> typical = {{"R"},         {"G"},         {"B"},         {"A"},
                                     {"diffuse.R"}, {"diffuse.G"}, {"diffuse.B"}, {"depth.Z"}};
    // Neighbouring cases differ in one property that decides the grouping: a FLOAT alpha leaves
    // the HALF colours, a sub-sampled Y breaks up luminance-chroma, and a HALF channel between two
    // FLOAT ones splits the run into three layers.
    const std::vector<Case> cases = {
        {"typical, known",
         typical,
         exr::ChannelGrouping::Known,
         {"A,B,G,R(R G B A)", "depth.Z(depth.Z)", "diffuse.R,G,B(diffuse.R diffuse.G diffuse.B)"}},
        {"typical, none",
         typical,
         exr::ChannelGrouping::None,
         {"A(A)", "B(B)", "G(G)", "R(R)", "depth.Z(depth.Z)", "diffuse.B(diffuse.B)",
          "diffuse.G(diffuse.G)", "diffuse.R(diffuse.R)"}},
        {"alpha of another type",
         {{"R"}, {"G"}, {"B"}, {"A", Imf::FLOAT}},
         exr::ChannelGrouping::Known,
         {"B,G,R(R G B)", "A(A)"}},
        {"lower case and long names",
         {{"red"}, {"green"}, {"blue"}},
         exr::ChannelGrouping::Known,
         {"blue,green,red(red green blue)"}},
        {"luminance chroma",
         {{"Y"}, {"RY", Imf::HALF, 2}, {"BY", Imf::FLOAT, 2}},
         exr::ChannelGrouping::Known,
         {"BY,RY,Y*(Y RY BY)"}},
        {"luminance chroma with alpha",
         {{"Y"}, {"RY", Imf::HALF, 2}, {"BY", Imf::HALF, 2}, {"A"}},
         exr::ChannelGrouping::Known,
         {"A,BY,RY,Y*(Y RY BY A)"}},
        {"sub-sampled luminance",
         {{"Y", Imf::HALF, 2}, {"RY", Imf::HALF, 2}, {"BY", Imf::HALF, 2}},
         exr::ChannelGrouping::Known,
         {"Y(Y)", "BY(BY)", "RY(RY)"}},
        {"luminance alpha", {{"Y"}, {"A"}}, exr::ChannelGrouping::Known, {"A,Y(Y A)"}},
        {"position", {{"X"}, {"Y"}, {"Z"}}, exr::ChannelGrouping::Known, {"X,Y,Z(X Y Z)"}},
        {"luminance and depth", {{"Y"}, {"Z"}}, exr::ChannelGrouping::Known, {"Y(Y)", "Z(Z)"}},
        {"alpha colour",
         {{"AR"}, {"AG"}, {"AB"}},
         exr::ChannelGrouping::Known,
         {"AB,AG,AR(AR AG AB)"}},
        {"equal run",
         {{"a.u", Imf::FLOAT}, {"a.v", Imf::FLOAT}, {"a.w", Imf::FLOAT}},
         exr::ChannelGrouping::All,
         {"a.u,v,w(a.u a.v a.w)"}},
        {"broken run",
         {{"a.u", Imf::FLOAT}, {"a.v"}, {"a.w", Imf::FLOAT}},
         exr::ChannelGrouping::All,
         {"a.u(a.u)", "a.v(a.v)", "a.w(a.w)"}},
        {"none never groups",
         {{"a.u"}, {"a.v"}},
         exr::ChannelGrouping::None,
         {"a.u(a.u)", "a.v(a.v)"}},
        {"dot", {{"."}}, exr::ChannelGrouping::Known, {".(.)"}},
        {"empty", {}, exr::ChannelGrouping::All, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, describe(exr::getLayers(makeList(c.channels), c.mode)));
    }
}
