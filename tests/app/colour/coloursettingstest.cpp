// The colour record: defaults, its session object, the sync command's texts, and the integer
// colour conversions.
#include "tests/app/colour/colourtestsupport.h"

#include "app/colour/colourconversions.h"
#include "app/colour/coloursettings.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QJsonDocument>

#include <bit>
#include <cstdint>

using colourtest::ColourTest;

namespace {

//! A record whose every field holds a value of its own.
ColourSettings knownRecord() {
    ColourSettings c;
    c.colourRange = 2;
    c.applyColourGradingLUTToAllMovies = true;
    c.applyColourGradingChangesToAllMovies = true;
    c.allChannelsAddValue = 0.15F;
    c.redAddValue = 0.1F;
    c.greenAddValue = -0.05F;
    c.blueAddValue = 0.2F;
    c.redMultValue = 0.53F;
    c.greenMultValue = -1.0F;
    c.blueMultValue = 1.0F;
    c.saturation = 0.25F;
    c.tint = 0.01F;
    c.invert = true;
    c.brightness = 0.75F;
    c.gamma = -0.5F;
    c.contrast = 0.0F;
    // A new record has apply set to true, so false here shows that the flag really travels through
    // a save and a read.
    c.apply = false;
    c.activeChannels = 5;
    // The two escaped bytes are the letter é in UTF-8, so the profile name also tests text outside
    // ASCII.
    c.ocioProfile = "Grade \xc3\xa9";
    return c;
}

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as different, and
// no tolerance can hide a value that changed slightly on the way.
std::vector<uint32_t> floatBits(const ColourSettings& c) {
    const float fields[] = {c.allChannelsAddValue, c.redAddValue,  c.greenAddValue,
                            c.blueAddValue,        c.redMultValue, c.greenMultValue,
                            c.blueMultValue,       c.saturation,   c.tint,
                            c.brightness,          c.gamma,        c.contrast};
    std::vector<uint32_t> bits;
    for (float f : fields) {
        bits.push_back(std::bit_cast<uint32_t>(f));
    }
    return bits;
}

// activeChannels is left out on purpose: one caller removes that key and expects a different
// value, so each caller checks the channels itself.
void expectSameFlagsAndTexts(const ColourSettings& a, const ColourSettings& b) {
    EXPECT_EQ(a.colourRange, b.colourRange);
    EXPECT_EQ(a.applyColourGradingLUTToAllMovies, b.applyColourGradingLUTToAllMovies);
    EXPECT_EQ(a.applyColourGradingChangesToAllMovies, b.applyColourGradingChangesToAllMovies);
    EXPECT_EQ(a.invert, b.invert);
    EXPECT_EQ(a.apply, b.apply);
    EXPECT_EQ(a.ocioProfile, b.ocioProfile);
}

} // namespace

TEST_F(ColourTest, ANewRecordIsAppliedNeutralDefaultAndTakesTheColourRangePreference) {
    // The preference has to be set before the record is constructed, because the constructor is
    // what copies it.
    GetApplicationState()->colourRange = 2;
    const ColourSettings c;
    EXPECT_TRUE(c.apply);
    EXPECT_EQ("Default", c.ocioProfile);
    EXPECT_EQ(2, c.colourRange);
    EXPECT_EQ(0, c.activeChannels);
    EXPECT_FALSE(c.invert || c.applyColourGradingChangesToAllMovies ||
                 c.applyColourGradingLUTToAllMovies);
    for (uint32_t bits : floatBits(c)) {
        // Zero bits demand a positive zero, so even -0.0 would fail here.
        EXPECT_EQ(0U, bits);
    }
    // An item's record is made the same way.
    EXPECT_EQ(2, addItem("new")->colour.colourRange);
}

TEST_F(ColourTest, TheSessionObjectRoundTripsBitForBitWithFloatsWidenedExactly) {
    const ColourSettings written = knownRecord();
    QJsonObject object;
    // A string planted under a key that the record writes: toInt() on a string gives 0, so reading
    // 2 below proves that it was overwritten.
    object["colourRange"] = "kept only when the record writes it";
    written.saveSessionWrite(object);
    // Twelve floats, two integers, four flags and the profile name make 19 keys; the planted key
    // is replaced, not added.
    EXPECT_EQ(19, object.size());
    EXPECT_EQ(2, object.value("colourRange").toInt());
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // 0.1F is widened to a double and written with all the digits that needs. Narrowing it again
    // gives the same float, which the bit comparison below relies on.
    EXPECT_TRUE(text.contains("\"redAddValue\":0.10000000149011612")) << text.toStdString();

    ColourSettings read;
    read.saveSessionRead(QJsonDocument::fromJson(text).object());
    expectSameFlagsAndTexts(written, read);
    EXPECT_EQ(floatBits(written), floatBits(read));
    EXPECT_EQ(5, read.activeChannels);
}

TEST_F(ColourTest, AnObjectLackingOnlyTheChannelsReadsAllChannelsAndKeepsTheRest) {
    const ColourSettings written = knownRecord();
    QJsonObject object;
    written.saveSessionWrite(object);
    object.remove("activeChannels");
    ColourSettings read;
    // Starting from 3 shows that the read itself sets 0 for a missing key and does not just leave
    // the old value.
    read.activeChannels = 3;
    read.saveSessionRead(object);
    EXPECT_EQ(0, read.activeChannels);
    expectSameFlagsAndTexts(written, read);
    EXPECT_EQ(floatBits(written), floatBits(read));
}

TEST_F(ColourTest, AnEmptyObjectIsAnUngradedItemWhoseProfileBecomesDefaultWhenValidated) {
    // Session files written so far carry an empty "colour" object; those items showed
    // ungraded.
    GetApplicationState()->colourRange = 1;
    Movie* item = addItem("old");
    item->colour.saveSessionRead(QJsonObject());
    EXPECT_FALSE(item->colour.apply);
    EXPECT_EQ("", item->colour.ocioProfile);
    EXPECT_EQ(0, item->colour.colourRange);
    // Keys of another type count as missing.
    ColourSettings typed;
    typed.saveSessionRead(QJsonObject{{"apply", 1}, {"gamma", "0.5"}, {"ocioProfile", 3}});
    EXPECT_FALSE(typed.apply);
    EXPECT_EQ(0.0F, typed.gamma);
    EXPECT_EQ("", typed.ocioProfile);

    GetOcioController();
    // Validation works through the playlist, so it reaches the item made by addItem but not the
    // local record above.
    GetPlaylistController()->ValidateOcioProfiles();
    EXPECT_EQ("Default", item->colour.ocioProfile);
}

TEST_F(ColourTest, TheSyncCommandCarriesTheSeventeenTextsInOrder) {
    VexaSentRecorder sent;
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    ColourSettings c = knownRecord();
    vexa->SendColourCommand(7, c);
    ASSERT_EQ((std::vector<std::string>{"ColourSettings"}), sent.commands());
    // In order: the three add values, the three multipliers, saturation, gamma, tint, contrast,
    // the add value for all channels, brightness, range, channels and three flags, of which
    // "false" is apply. Floats are written short, so 0.1F is "0.1" here and -1.0F is "-1", unlike
    // in the session file. The profile name is not sent.
    const std::vector<std::string> expected = {"0.1",  "-0.05", "0.2",  "0.53",  "-1",   "1",
                                               "0.25", "-0.5",  "0.01", "0",     "0.15", "0.75",
                                               "2",    "5",     "true", "false", "true"};
    EXPECT_EQ(expected, sent.last().args);
}

// A full turn of hue is 256, so blue at 240 degrees is 170.67 and becomes 171. Greys have no hue
// or saturation, and both come out as 0.
TEST(ColourConversions, RgbToHsbAsTheIntegerTablesGiveIt) {
    const struct {
        int r, g, b, h, s, v;
    } cases[] = {{0, 0, 0, 0, 0, 0},         {128, 128, 128, 0, 0, 128},
                 {255, 0, 0, 0, 255, 255},   {0, 255, 0, 85, 255, 255},
                 {0, 0, 255, 171, 255, 255}, {255, 0, 255, 213, 255, 255}};
    for (const auto& c : cases) {
        // -1 lies outside the valid range, so an output that the conversion fails to set cannot
        // pass by chance.
        int h = -1;
        int s = -1;
        int v = -1;
        ColourConversions::ConvertRgbToHsb(c.r, c.g, c.b, h, s, v);
        EXPECT_EQ((std::vector<int>{c.h, c.s, c.v}), (std::vector<int>{h, s, v}))
            << c.r << "," << c.g << "," << c.b;
    }
}

// This is not an exact inverse of the other direction: pure green has hue 85, which converts back
// to (1, 255, 0). Hue 255 is the last step before red and keeps a blue of 5, and with saturation 0
// the hue of 40 is ignored and the brightness fills all three channels.
TEST(ColourConversions, HsbToRgbAsTheIntegerTablesGiveIt) {
    const struct {
        int h, s, v, r, g, b;
    } cases[] = {{0, 255, 255, 255, 0, 0},   {85, 255, 255, 1, 255, 0},
                 {171, 255, 255, 1, 0, 255}, {128, 255, 255, 0, 255, 255},
                 {255, 255, 255, 255, 0, 5}, {40, 0, 77, 77, 77, 77}};
    for (const auto& c : cases) {
        int r = -1;
        int g = -1;
        int b = -1;
        ColourConversions::ConvertHsbToRgb(c.h, c.s, c.v, r, g, b);
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{r, g, b}))
            << c.h << "," << c.s << "," << c.v;
    }
}
