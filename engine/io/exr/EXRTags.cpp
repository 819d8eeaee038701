/*
 * Converts the attributes of an OpenEXR header to text tags and back. Both directions walk the one
 * table in getRows(), where a row ties a tag name to an attribute name and a Kind; readRow and
 * writeRow turn the Kind into a C++ type, and that type picks the serialize or deserialize
 * overload. The two overloads of a type have to agree on their text form, or tags read from one
 * file could not be written to the next. readTags also reports the header's structure, such as
 * windows, channels and compression, which writeTags does not take back.
 */
#include "engine/io/exr/EXRPrivate.h"

#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/core/String.h"
#include "engine/core/Time.h"

#include <OpenEXR/ImfBoxAttribute.h>
#include <OpenEXR/ImfChromaticitiesAttribute.h>
#include <OpenEXR/ImfDeepImageStateAttribute.h>
#include <OpenEXR/ImfEnvmapAttribute.h>
#include <OpenEXR/ImfFloatAttribute.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <OpenEXR/ImfKeyCodeAttribute.h>
#include <OpenEXR/ImfMatrixAttribute.h>
#include <OpenEXR/ImfRationalAttribute.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfStringVectorAttribute.h>
#include <OpenEXR/ImfTimeCodeAttribute.h>
#include <OpenEXR/ImfVecAttribute.h>

#include <climits>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace vl {
namespace exr {

namespace {

// Text forms.

std::ostringstream textStream() {
    // The classic locale fixes the decimal point as "." and leaves out digit grouping, so the text
    // does not change with the global locale: 1920 stays "1920" and 0.5 stays "0.5".
    std::ostringstream ss;
    ss.imbue(std::locale::classic());
    return ss;
}

// Parses with the same locale as the writing stream; under one with a decimal comma, reading "0.5"
// would stop at the point.
std::istringstream textStream(const std::string& text) {
    std::istringstream ss(text);
    ss.imbue(std::locale::classic());
    return ss;
}

std::string serialize(int value) {
    auto ss = textStream();
    ss << value;
    return ss.str();
}

// The stream's default format gives up to six significant digits, so a float of 23.976 comes out
// as "23.976" and not with the further digits of its binary value.
std::string serialize(float value) {
    auto ss = textStream();
    ss << static_cast<double>(value);
    return ss.str();
}

std::string serialize(const std::string& value) {
    return value;
}

std::string serialize(const Imath::V2f& value) {
    auto ss = textStream();
    ss << static_cast<double>(value.x) << " " << static_cast<double>(value.y);
    return ss.str();
}

std::string serialize(const Imf::Rational& value) {
    auto ss = textStream();
    ss << value.n << " " << value.d;
    return ss.str();
}

// Both corners are inclusive, so a 1920 by 1080 window at the origin is "0 0 1919 1079".
std::string serialize(const Imath::Box2i& value) {
    auto ss = textStream();
    ss << value.min.x << " " << value.min.y << " " << value.max.x << " " << value.max.y;
    return ss.str();
}

// Sixteen numbers, row by row, in the order the matching deserialize reads them.
std::string serialize(const Imath::M44f& value) {
    std::vector<std::string> list;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            list.push_back(serialize(value[row][column]));
        }
    }
    return string::join(list, " ");
}

std::string serialize(const Imf::Chromaticities& value) {
    auto ss = textStream();
    // Eight numbers: x and y for red, green, blue and white in turn. Comparing with the first
    // entry's address leaves out the blank before the first pair.
    for (const auto* v : {&value.red, &value.green, &value.blue, &value.white}) {
        ss << (v == &value.red ? "" : " ") << static_cast<double>(v->x) << " "
           << static_cast<double>(v->y);
    }
    return ss.str();
}

// Seven fields split by ":"; deserialize relies on this order and on the exact count.
std::string serialize(const Imf::KeyCode& value) {
    return string::Format("{0}:{1}:{2}:{3}:{4}:{5}:{6}")
        .arg(value.filmMfcCode())
        .arg(value.filmType())
        .arg(value.prefix())
        .arg(value.count())
        .arg(value.perfOffset())
        .arg(value.perfsPerFrame())
        .arg(value.perfsPerCount());
}

std::string serialize(const Imf::TimeCode& value) {
    return string::Format("{0}:{1}:{2}:{3}")
        .arg(value.hours(), 2, '0')
        .arg(value.minutes(), 2, '0')
        .arg(value.seconds(), 2, '0')
        .arg(value.frame(), 2, '0');
}

std::string serialize(const Imf::StringVector& value) {
    std::string out;
    // The length in front lets a name hold any character without escaping: left and right become
    // "4:left5:right", an empty name becomes "0:", and an empty list gives empty text.
    for (const auto& view : value) {
        out += std::to_string(view.size()) + ":" + view;
    }
    return out;
}

// The enum's number is the text form; the cast sends the call to the int overload.
std::string serialize(Imf::DeepImageState value) {
    return serialize(static_cast<int>(value));
}

std::string serialize(Imf::Envmap value) {
    return serialize(static_cast<int>(value));
}

// Numbers are read one after the other; one that is missing keeps its default, and one that
// cannot be read becomes 0 and leaves the rest at their defaults.

template <typename T>
void read(std::istringstream& ss, T& value) {
    // Running out of text sets the fail state without touching value, and from then on this test
    // skips the later reads. "5" read into a V2f sets x to 5 and leaves y alone. An integer out of
    // range becomes the limit of its type and stops the later reads too.
    if (ss) {
        ss >> value;
    }
}

void deserialize(const std::string& text, int& value) {
    auto ss = textStream(text);
    read(ss, value);
}

void deserialize(const std::string& text, float& value) {
    auto ss = textStream(text);
    read(ss, value);
}

void deserialize(const std::string& text, std::string& value) {
    // The whole text: titles, comments and dates hold blanks.
    value = text;
}

void deserialize(const std::string& text, Imath::V2f& value) {
    auto ss = textStream(text);
    read(ss, value.x);
    read(ss, value.y);
}

void deserialize(const std::string& text, Imath::Box2i& value) {
    auto ss = textStream(text);
    read(ss, value.min.x);
    read(ss, value.min.y);
    read(ss, value.max.x);
    read(ss, value.max.y);
}

void deserialize(const std::string& text, Imf::Rational& value) {
    // A lone "24" sets only the numerator; with writeRow's default of 0/1 the result is 24/1.
    auto ss = textStream(text);
    read(ss, value.n);
    read(ss, value.d);
}

void deserialize(const std::string& text, Imath::M44f& value) {
    auto ss = textStream(text);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            read(ss, value[row][column]);
        }
    }
}

void deserialize(const std::string& text, Imf::Chromaticities& value) {
    auto ss = textStream(text);
    for (auto* v : {&value.red, &value.green, &value.blue, &value.white}) {
        read(ss, v->x);
        read(ss, v->y);
    }
}

void deserialize(const std::string& text, Imf::DeepImageState& value) {
    // Starting from the current value keeps it when the text is empty, since the int overload then
    // leaves code alone.
    int code = static_cast<int>(value);
    deserialize(text, code);
    value = static_cast<Imf::DeepImageState>(code);
}

void deserialize(const std::string& text, Imf::Envmap& value) {
    int code = static_cast<int>(value);
    deserialize(text, code);
    value = static_cast<Imf::Envmap>(code);
}

int toInt(const std::string& text) {
    // Base 10 is stated because time code fields can carry leading zeros: "08" has to read as 8,
    // where base 0 would take it as octal. Text that does not start with a number gives 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void deserialize(const std::string& text, Imf::KeyCode& value) {
    const auto pieces = string::split(text, ':');
    // All seven pieces are required, unlike the number lists above, where missing entries keep
    // their defaults.
    if (pieces.size() != 7) {
        throw error::ParseError();
    }
    // OpenEXR's setters throw when a field is out of its range, so such a number ends the
    // conversion here.
    value.setFilmMfcCode(toInt(pieces[0]));
    value.setFilmType(toInt(pieces[1]));
    value.setPrefix(toInt(pieces[2]));
    value.setCount(toInt(pieces[3]));
    value.setPerfOffset(toInt(pieces[4]));
    value.setPerfsPerFrame(toInt(pieces[5]));
    value.setPerfsPerCount(toInt(pieces[6]));
}

void deserialize(const std::string& text, Imf::TimeCode& value) {
    const auto pieces = string::split(text, ':');
    // Hours, minutes, seconds and frame are all needed. As with the key code, the setters throw on
    // values out of range, such as 60 minutes.
    if (pieces.size() != 4) {
        throw error::ParseError();
    }
    value.setHours(toInt(pieces[0]));
    value.setMinutes(toInt(pieces[1]));
    value.setSeconds(toInt(pieces[2]));
    value.setFrame(toInt(pieces[3]));
}

//! Views are "<byte count>:<name>" one after the other; names may hold ":" and digits.
void deserialize(const std::string& text, Imf::StringVector& value) {
    // Starts from an empty list, so empty text gives no views. For "4:left5:right" the first colon
    // is at 1 and the count is 4, so the name is taken from 2 and pos moves to 6; the next pass
    // finds the colon at 7, takes five bytes from 8 and ends at 13, the length of the text.
    value.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t colon = text.find(':', pos);
        // There must be one to nine digits before the colon. Nine digits give at most 999999999,
        // so count cannot overflow even where size_t has 32 bits.
        if (colon == std::string::npos || colon == pos || colon - pos > 9) {
            throw error::ParseError();
        }
        size_t count = 0;
        for (size_t i = pos; i < colon; ++i) {
            // Comparing digits directly admits no sign or blank, which strtol would accept.
            if (text[i] < '0' || text[i] > '9') {
                throw error::ParseError();
            }
            count = count * 10 + static_cast<size_t>(text[i] - '0');
        }
        pos = colon + 1;
        // The colon lies inside the text, so pos is at most text.size() and the subtraction cannot
        // wrap. A count larger than what is left means the text was cut short.
        if (count > text.size() - pos) {
            throw error::ParseError();
        }
        value.push_back(text.substr(pos, count));
        pos += count;
    }
}

// The tags of the standard attributes. Those that OpenEXR 3.2 added to the standard set
// (camera, lens, sensor and framing) are handled by name, which is how any version stores them.

enum class Kind {
    // A kind needs a case in both readRow and writeRow; neither switch has a default, so one
    // without a case would be passed over without an error.
    Float,
    Int,
    V2f,
    Box2i,
    Rational,
    M44f,
    Chromaticities,
    KeyCode,
    TimeCode,
    StringVector,
    DeepImageState,
    Envmap,
    String
};

// One attribute and how to convert it. The pointers are not owned; the table fills them with
// string literals, which last for the whole run.
struct Row {
    const char* tag;
    // Name in the header; in the table it is the tag with a small first letter.
    const char* attribute;
    // Must fit the type the attribute is stored with, since readAttribute passes over an attribute
    // of another type.
    Kind kind;
};

const std::vector<Row>& getRows() {
    // Built on the first call and shared by later ones. The order of the rows does not affect the
    // result, because tags and attributes are looked up by name.
    static const std::vector<Row> rows = {
        {"AdoptedNeutral", "adoptedNeutral", Kind::V2f},
        {"Altitude", "altitude", Kind::Float},
        {"Aperture", "aperture", Kind::Float},
        {"AscFramingDecisionList", "ascFramingDecisionList", Kind::String},
        {"CameraCCTSetting", "cameraCCTSetting", Kind::Float},
        {"CameraColorBalance", "cameraColorBalance", Kind::V2f},
        {"CameraFirmwareVersion", "cameraFirmwareVersion", Kind::String},
        {"CameraLabel", "cameraLabel", Kind::String},
        {"CameraMake", "cameraMake", Kind::String},
        {"CameraModel", "cameraModel", Kind::String},
        {"CameraSerialNumber", "cameraSerialNumber", Kind::String},
        {"CameraTintSetting", "cameraTintSetting", Kind::Float},
        {"CameraUuid", "cameraUuid", Kind::String},
        {"CapDate", "capDate", Kind::String},
        {"CaptureRate", "captureRate", Kind::Rational},
        {"Chromaticities", "chromaticities", Kind::Chromaticities},
        {"Comments", "comments", Kind::String},
        {"DeepImageState", "deepImageState", Kind::DeepImageState},
        {"EffectiveFocalLength", "effectiveFocalLength", Kind::Float},
        {"EntrancePupilOffset", "entrancePupilOffset", Kind::Float},
        {"Envmap", "envmap", Kind::Envmap},
        {"ExpTime", "expTime", Kind::Float},
        {"Focus", "focus", Kind::Float},
        {"FramesPerSecond", "framesPerSecond", Kind::Rational},
        {"ImageCounter", "imageCounter", Kind::Int},
        {"IsoSpeed", "isoSpeed", Kind::Float},
        {"KeyCode", "keyCode", Kind::KeyCode},
        {"Latitude", "latitude", Kind::Float},
        {"LensFirmwareVersion", "lensFirmwareVersion", Kind::String},
        {"LensMake", "lensMake", Kind::String},
        {"LensModel", "lensModel", Kind::String},
        {"LensSerialNumber", "lensSerialNumber", Kind::String},
        {"Longitude", "longitude", Kind::Float},
        {"MultiView", "multiView", Kind::StringVector},
        {"NominalFocalLength", "nominalFocalLength", Kind::Float},
        {"OriginalDataWindow", "originalDataWindow", Kind::Box2i},
        {"Owner", "owner", Kind::String},
        {"PinholeFocalLength", "pinholeFocalLength", Kind::Float},
        {"ReelName", "reelName", Kind::String},
        {"SensorAcquisitionRectangle", "sensorAcquisitionRectangle", Kind::Box2i},
        {"SensorCenterOffset", "sensorCenterOffset", Kind::V2f},
        {"SensorOverallDimensions", "sensorOverallDimensions", Kind::V2f},
        {"SensorPhotositePitch", "sensorPhotositePitch", Kind::Float},
        {"ShutterAngle", "shutterAngle", Kind::Float},
        {"TStop", "tStop", Kind::Float},
        {"TimeCode", "timeCode", Kind::TimeCode},
        {"UtcOffset", "utcOffset", Kind::Float},
        {"WhiteLuminance", "whiteLuminance", Kind::Float},
        {"WorldToCamera", "worldToCamera", Kind::M44f},
        {"WorldToNDC", "worldToNDC", Kind::M44f},
        {"Wrapmodes", "wrapmodes", Kind::String},
        {"XDensity", "xDensity", Kind::Float}};
    return rows;
}

template <typename T>
void readAttribute(const Imf::Header& header, const Row& row,
                   std::map<std::string, std::string>& tags) {
    // The pointer is null when the attribute is absent or stored with another type; then no tag is
    // added, and an entry already in the map stays. The serialize overload for T has to be
    // declared above this template, since one below would not be found.
    if (const auto* attribute = header.findTypedAttribute<Imf::TypedAttribute<T>>(row.attribute)) {
        tags[row.tag] = serialize(attribute->value());
    }
}

// value comes in by copy as the default for whatever the text leaves out, and its type decides the
// type of the stored attribute.
template <typename T>
void writeAttribute(const std::string& text, T value, const Row& row, Imf::Header& header) {
    // Parsing comes before the insert, so text that throws leaves the header without a change from
    // this row.
    deserialize(text, value);
    // insert replaces an attribute of the same name and type, and throws if the name is already
    // held with another type.
    header.insert(row.attribute, Imf::TypedAttribute<T>(value));
}

// The type named for a kind must be the type of writeRow's default for it, or an attribute written
// there would not be found here.
void readRow(const Imf::Header& header, const Row& row, std::map<std::string, std::string>& tags) {
    switch (row.kind) {
        case Kind::Float:
            readAttribute<float>(header, row, tags);
            break;
        case Kind::Int:
            readAttribute<int>(header, row, tags);
            break;
        case Kind::V2f:
            readAttribute<Imath::V2f>(header, row, tags);
            break;
        case Kind::Box2i:
            readAttribute<Imath::Box2i>(header, row, tags);
            break;
        case Kind::Rational:
            readAttribute<Imf::Rational>(header, row, tags);
            break;
        case Kind::M44f:
            readAttribute<Imath::M44f>(header, row, tags);
            break;
        case Kind::Chromaticities:
            readAttribute<Imf::Chromaticities>(header, row, tags);
            break;
        case Kind::KeyCode:
            readAttribute<Imf::KeyCode>(header, row, tags);
            break;
        case Kind::TimeCode:
            readAttribute<Imf::TimeCode>(header, row, tags);
            break;
        case Kind::StringVector:
            readAttribute<Imf::StringVector>(header, row, tags);
            break;
        case Kind::DeepImageState:
            readAttribute<Imf::DeepImageState>(header, row, tags);
            break;
        case Kind::Envmap:
            readAttribute<Imf::Envmap>(header, row, tags);
            break;
        case Kind::String:
            readAttribute<std::string>(header, row, tags);
            break;
    }
}

void writeRow(const std::string& text, const Row& row, Imf::Header& header) {
    switch (row.kind) {
        case Kind::Float:
            // The literal's type sets the attribute's type: 0.F stores a float, while the plain 0
            // of the next case stores an int.
            writeAttribute(text, 0.F, row, header);
            break;
        case Kind::Int:
            writeAttribute(text, 0, row, header);
            break;
        case Kind::V2f:
            writeAttribute(text, Imath::V2f(0.F, 0.F), row, header);
            break;
        case Kind::Box2i:
            // The default is an empty box, with min above max. Text of just "0 0" sets min and
            // leaves max at INT_MIN, so the box stays empty.
            writeAttribute(text,
                           Imath::Box2i(Imath::V2i(INT_MAX, INT_MAX), Imath::V2i(INT_MIN, INT_MIN)),
                           row, header);
            break;
        case Kind::Rational:
            writeAttribute(text, Imf::Rational(0, 1), row, header);
            break;
        case Kind::M44f:
            // The default matrix is the identity, so elements the text leaves out keep its values.
            writeAttribute(text, Imath::M44f(), row, header);
            break;
        case Kind::Chromaticities:
            writeAttribute(text, Imf::Chromaticities(), row, header);
            break;
        case Kind::KeyCode:
            writeAttribute(text, Imf::KeyCode(), row, header);
            break;
        case Kind::TimeCode:
            writeAttribute(text, Imf::TimeCode(), row, header);
            break;
        case Kind::StringVector:
            writeAttribute(text, Imf::StringVector(), row, header);
            break;
        case Kind::DeepImageState:
            writeAttribute(text, Imf::DeepImageState(0), row, header);
            break;
        case Kind::Envmap:
            writeAttribute(text, Imf::Envmap(0), row, header);
            break;
        case Kind::String:
            writeAttribute(text, std::string(), row, header);
            break;
    }
}

// Tile width and height, then level mode and rounding mode as numbers; 64 by 64 tiles with one
// level, rounded down, give "64 64 0 0". Only readTags uses it, so there is no matching
// deserialize.
std::string serialize(const Imf::TileDescription& value) {
    auto ss = textStream();
    ss << value.xSize << " " << value.ySize << " " << static_cast<int>(value.mode) << " "
       << static_cast<int>(value.roundingMode);
    return ss.str();
}

} // namespace

// Adds to the map or overwrites entries in it, and does not clear it first. The tags set ahead of
// the loop over getRows() have no row there, so writeTags ignores them: a copied image gets its
// windows and compression from the new header, not from these.
void readTags(const Imf::Header& header, std::map<std::string, std::string>& tags) {
    tags["Display Window"] = serialize(header.displayWindow());
    tags["Data Window"] = serialize(header.dataWindow());
    tags["Pixel Aspect Ratio"] = serialize(header.pixelAspectRatio());
    tags["Screen Window Center"] = serialize(header.screenWindowCenter());
    tags["Screen Window Width"] = serialize(header.screenWindowWidth());
    std::vector<std::string> channels;
    // OpenEXR keeps channels sorted by name, so an RGBA file gives "A B G R".
    for (auto i = header.channels().begin(); i != header.channels().end(); ++i) {
        channels.push_back(i.name());
    }
    tags["Channels"] = string::join(channels, " ");
    tags["Line Order"] = serialize(static_cast<int>(header.lineOrder()));
    tags["Compression"] = serialize(static_cast<int>(header.compression()));
    // The attributes from here to the tile description are optional, and their accessors throw
    // when the attribute is absent, so each is asked for first.
    if (header.hasName()) {
        tags["Name"] = header.name();
    }
    if (header.hasType()) {
        tags["Type"] = header.type();
    }
    if (header.hasVersion()) {
        tags["Version"] = serialize(header.version());
    }
    if (header.hasChunkCount()) {
        tags["Chunk Count"] = serialize(header.chunkCount());
    }
    if (header.hasView()) {
        tags["View"] = header.view();
    }
    if (header.hasTileDescription()) {
        tags["Tile"] = serialize(header.tileDescription());
    }
    for (const auto& row : getRows()) {
        readRow(header, row, tags);
    }
}

// Tags without a row are ignored, and rows without a tag leave the header as it is. An exception
// from a row passes to the caller with the earlier rows already in the header.
void writeTags(const std::map<std::string, std::string>& tags, double speed, Imf::Header& header) {
    for (const auto& row : getRows()) {
        // The rate is set from speed after the loop, so a FramesPerSecond tag carried over from a
        // source image cannot override it. The std::string makes this a comparison of text, not of
        // pointers.
        if (std::string("framesPerSecond") == row.attribute) {
            continue;
        }
        const auto i = tags.find(row.tag);
        if (i != tags.end()) {
            writeRow(i->second, row, header);
        }
    }
    const auto rational = time::toRational(speed);
    Imf::addFramesPerSecond(header, Imf::Rational(rational.first, rational.second));
}

} // namespace exr
} // namespace vl
