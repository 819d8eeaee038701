/*
 * Checks how string tags become OpenEXR header attributes and come back as strings. Most tests
 * pass a map through exr::writeTags into a small in-memory header, then either read it back with
 * exr::readTags or inspect the header itself. The frame rate travels as a separate number beside
 * the map, and malformed structured values are expected to throw. No pixels or files are involved.
 */
#include "tests/engine/io/exr/EXRTestSupport.h"

#include "engine/core/Error.h"

#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfVecAttribute.h>

#include <gtest/gtest.h>

using namespace vl;

namespace {

typedef std::map<std::string, std::string> Tags;

// Writes the tags to a fresh header and reads that header into an empty map, so what comes out has
// passed through the typed attributes. The result also holds the fields that every header has, so
// callers look up single keys instead of comparing whole maps.
Tags readBack(const Tags& tags, double speed = 24.0) {
    Imf::Header header(4, 3);
    exr::writeTags(tags, speed, header);
    Tags out;
    exr::readTags(header, out);
    return out;
}

} // namespace

TEST(EXRTags, ReadsTheRequiredFields) {
    Imf::Header header(1920, 1080);
    header.channels().insert("R", Imf::Channel(Imf::HALF));
    header.channels().insert("G", Imf::Channel(Imf::HALF));
    header.channels().insert("B", Imf::Channel(Imf::HALF));
    header.channels().insert("A", Imf::Channel(Imf::HALF));
    // A tag already in the map must survive, since readTags adds to the map without clearing it.
    Tags tags = {{"Other", "kept"}};
    exr::readTags(header, tags);
    // Windows are inclusive, so a width of 1920 ends at 1919. Channels come back in name order,
    // not in the order of insertion, and compression 3 is the header's default, ZIP.
    const Tags expected = {{"Display Window", "0 0 1919 1079"},
                           {"Data Window", "0 0 1919 1079"},
                           {"Pixel Aspect Ratio", "1"},
                           {"Screen Window Center", "0 0"},
                           {"Screen Window Width", "1"},
                           {"Channels", "A B G R"},
                           {"Line Order", "0"},
                           {"Compression", "3"},
                           {"Other", "kept"}};
    EXPECT_EQ(expected, tags);
}

TEST(EXRTags, RoundTripsEveryWrittenAttribute) {
    const Tags tags = {
        {"AdoptedNeutral", "0.3127 0.329"},
        {"Altitude", "1234.5"},
        {"Aperture", "2.8"},
        {"AscFramingDecisionList", "<fdl version=\"1\"> two words </fdl>"},
        {"CameraCCTSetting", "5600"},
        {"CameraColorBalance", "1.5 0.75"},
        {"CameraFirmwareVersion", "7.1 build 3"},
        {"CameraLabel", "A camera"},
        {"CameraMake", "Maker Co"},
        {"CameraModel", "Model X"},
        {"CameraSerialNumber", "SN 0042"},
        {"CameraTintSetting", "-3"},
        {"CameraUuid", "1b4e28ba-2fa1-11d2-883f-0016d3cca427"},
        {"CapDate", "2026:12:16 10:11:12"},
        {"CaptureRate", "24000 1001"},
        {"Chromaticities", "0.708 0.292 0.17 0.797 0.131 0.046 0.3127 0.329"},
        {"Comments", "several words, kept whole"},
        {"DeepImageState", "2"},
        {"EffectiveFocalLength", "35"},
        {"EntrancePupilOffset", "0.1"},
        {"Envmap", "1"},
        {"ExpTime", "0.02"},
        {"Focus", "3.5"},
        {"ImageCounter", "1234"},
        {"IsoSpeed", "800"},
        {"KeyCode", "1:2:3:4:5:4:64"},
        {"Latitude", "-33.9"},
        {"LensFirmwareVersion", "1.0"},
        {"LensMake", "Lens Co"},
        {"LensModel", "Prime 35"},
        {"LensSerialNumber", "L 77"},
        {"Longitude", "151.2"},
        {"MultiView", "4:left5:right"},
        {"NominalFocalLength", "35"},
        {"OriginalDataWindow", "-10 -5 1929 1084"},
        {"Owner", "Studio Name"},
        {"PinholeFocalLength", "34.5"},
        {"ReelName", "A001 C002"},
        {"SensorAcquisitionRectangle", "0 0 4095 2159"},
        {"SensorCenterOffset", "0.25 -0.5"},
        {"SensorOverallDimensions", "27.99 19.22"},
        {"SensorPhotositePitch", "6.25"},
        {"ShutterAngle", "180"},
        {"TStop", "2.9"},
        {"TimeCode", "01:02:03:04"},
        {"UtcOffset", "-3600"},
        {"WhiteLuminance", "100"},
        {"WorldToCamera", "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1"},
        {"WorldToNDC", "2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1"},
        {"Wrapmodes", "clamp periodic"},
        {"XDensity", "72"},
    };
    const Tags out = readBack(tags, 25.0);
    // Looks only for the tags that were written; extra ones in the result, such as the core
    // fields, do not fail the test.
    for (const auto& tag : tags) {
        ASSERT_TRUE(out.count(tag.first)) << tag.first;
        EXPECT_EQ(tag.second, out.at(tag.first)) << tag.first;
    }
    // The rate comes from the speed argument, as the map has no such tag: 25.0 becomes the
    // rational 25/1.
    EXPECT_EQ("25 1", out.at("FramesPerSecond"));
}

TEST(EXRTags, ReadsNumbersAsFarAsTheyGo) {
    // Numbers are taken from the left until one is missing or unreadable, and the remaining
    // components keep their defaults.
    const Tags out = readBack({{"Chromaticities", "0.1 0.2"},
                               {"OriginalDataWindow", "1 2 3"},
                               {"WorldToCamera", "2 3 4 5"},
                               {"Aperture", "1.5 and more"},
                               {"Focus", "near"},
                               {"ExpTime", ""},
                               {"TimeCode", "01:02::03:04"},
                               {"FramesPerSecond", "30 1"}},
                              23.976);
    // Only the red primary was given; the other six values are the Rec. 709 defaults of
    // Imf::Chromaticities.
    EXPECT_EQ("0.1 0.2 0.3 0.6 0.15 0.06 0.3127 0.329", out.at("Chromaticities"));
    // The missing fourth number leaves max.y as an empty Box2i has it, at the smallest int.
    EXPECT_EQ("1 2 3 -2147483648", out.at("OriginalDataWindow"));
    // Four numbers replace the first row of an identity matrix.
    EXPECT_EQ("2 3 4 5 0 1 0 0 0 0 1 0 0 0 0 1", out.at("WorldToCamera"));
    EXPECT_EQ("1.5", out.at("Aperture"));
    EXPECT_EQ("0", out.at("Focus"));
    EXPECT_EQ("0", out.at("ExpTime"));
    // The empty piece between the two colons is skipped, which leaves the four fields a time code
    // needs.
    EXPECT_EQ("01:02:03:04", out.at("TimeCode"));
    // The speed argument wins over the "30 1" tag, and 23.976 is stored as the exact NTSC rational
    // 24000/1001.
    EXPECT_EQ("24000 1001", out.at("FramesPerSecond"));
    // Floats are printed with six significant digits, so longer values lose precision and large
    // ones switch to exponent form.
    EXPECT_EQ("0.333333", readBack({{"Aperture", "0.3333333"}}).at("Aperture"));
    EXPECT_EQ("1.23457e+06", readBack({{"Aperture", "1234567"}}).at("Aperture"));
}

TEST(EXRTags, ParsesViewListsByTheirLengthPrefixes) {
    EXPECT_EQ("4:left5:right", readBack({{"MultiView", "4:left5:right"}}).at("MultiView"));
    Imf::Header header(4, 3);
    // Each length says how many characters to take, so names may hold colons and digits. Here 3
    // takes "a:b", 2 takes "10", and the 9 right after it is the next length, covering
    // "x::y:z:9w".
    exr::writeTags({{"MultiView", "3:a:b2:109:x::y:z:9w"}}, 24.0, header);
    EXPECT_EQ(Imf::StringVector({"a:b", "10", "x::y:z:9w"}), Imf::multiView(header));
    // In turn: no length, a name shorter than its length, a length that is not a number, an empty
    // length, and a length without a colon.
    for (const auto* bad : {"left", "4:lef", "x:left", ":", "5"}) {
        SCOPED_TRACE(bad);
        Imf::Header h(4, 3);
        EXPECT_THROW(exr::writeTags({{"MultiView", bad}}, 24.0, h), error::ParseError);
    }
}

TEST(EXRTags, RefusesKeyCodesAndTimeCodesOfTheWrongShape) {
    Imf::Header header(4, 3);
    // A key code needs seven fields and this has six; the time code below has three of its four.
    EXPECT_THROW(exr::writeTags({{"KeyCode", "1:2:3:4:5:4"}}, 24.0, header), error::ParseError);
    EXPECT_THROW(exr::writeTags({{"TimeCode", "01:02:03"}}, 24.0, header), error::ParseError);
    // Four fields are present, but 99 is out of range for minutes, so the test asks only for some
    // std::exception, not a ParseError.
    EXPECT_THROW(exr::writeTags({{"TimeCode", "01:99:03:04"}}, 24.0, header), std::exception);
}

TEST(EXRTags, IgnoresCoreFieldsAndOtherFormatsTags) {
    Imf::Header header(4, 3);
    // The first two tags name core fields, which belong to the header and must not be overwritten
    // from the map. "Keycode" differs from "KeyCode" in case alone; were it matched, the value "x"
    // would throw.
    exr::writeTags({{"Display Window", "0 0 9 9"}, {"Compression", "0"}, {"Keycode", "x"}}, 24.0,
                   header);
    // Width 4 gives a maximum of 3; the tag would have made it 9.
    EXPECT_EQ(3, header.displayWindow().max.x);
    EXPECT_EQ(Imf::ZIP_COMPRESSION, header.compression());
}
