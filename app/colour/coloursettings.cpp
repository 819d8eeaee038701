/*
 * Turns one grading record into JSON and back. Writing and reading use the same literal keys, so a
 * key or field changed on one side has to be changed on the other. Reading goes through small
 * typed helpers that replace unusable values with zero or false, so it never fails and leaves no
 * field at its earlier value.
 */
#include "app/colour/coloursettings.h"

#include "app/core/applicationstate.h"

#include <QJsonValue>
#include <QString>

namespace {

// A missing key gives an undefined value, which is not a number, so it reads as 0. A fraction such
// as 1.5 also gives 0, because toInt() accepts whole numbers only.
int readInt(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toInt() : 0;
}

// Only a JSON true counts; the number 1 or the text "true" reads as false.
bool readBool(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() && value.toBool();
}

// Numbers written from a float come back unchanged when narrowed again; text such as "0.5" reads
// as 0.
float readFloat(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? static_cast<float>(value.toDouble()) : 0.0F;
}

} // namespace

// Replaces the header's 0 with the preference as it is at this moment; later changes to the
// preference do not reach existing records.
ColourSettings::ColourSettings()
    : colourRange(GetApplicationState()->colourRange) {}

void ColourSettings::saveSessionWrite(QJsonObject& object) const {
    object["colourRange"] = colourRange;
    object["applyColourGradingLUTToAllMovies"] = applyColourGradingLUTToAllMovies;
    object["applyColourGradingChangesToAllMovies"] = applyColourGradingChangesToAllMovies;
    object["allChannelsAddValue"] = static_cast<double>(allChannelsAddValue);
    object["redAddValue"] = static_cast<double>(redAddValue);
    object["greenAddValue"] = static_cast<double>(greenAddValue);
    object["blueAddValue"] = static_cast<double>(blueAddValue);
    object["redMultValue"] = static_cast<double>(redMultValue);
    object["greenMultValue"] = static_cast<double>(greenMultValue);
    object["blueMultValue"] = static_cast<double>(blueMultValue);
    object["saturation"] = static_cast<double>(saturation);
    object["tint"] = static_cast<double>(tint);
    object["invert"] = invert;
    object["brightness"] = static_cast<double>(brightness);
    object["gamma"] = static_cast<double>(gamma);
    object["contrast"] = static_cast<double>(contrast);
    object["apply"] = apply;
    object["activeChannels"] = activeChannels;
    object["ocioProfile"] = QString::fromStdString(ocioProfile);
}

// Absent keys do not fall back to the constructor's defaults: an object holding only "gamma" gives
// a record with apply false, not true, and without the name "Default".
void ColourSettings::saveSessionRead(const QJsonObject& object) {
    colourRange = readInt(object, "colourRange");
    applyColourGradingLUTToAllMovies = readBool(object, "applyColourGradingLUTToAllMovies");
    applyColourGradingChangesToAllMovies = readBool(object, "applyColourGradingChangesToAllMovies");
    allChannelsAddValue = readFloat(object, "allChannelsAddValue");
    redAddValue = readFloat(object, "redAddValue");
    greenAddValue = readFloat(object, "greenAddValue");
    blueAddValue = readFloat(object, "blueAddValue");
    redMultValue = readFloat(object, "redMultValue");
    greenMultValue = readFloat(object, "greenMultValue");
    blueMultValue = readFloat(object, "blueMultValue");
    saturation = readFloat(object, "saturation");
    tint = readFloat(object, "tint");
    invert = readBool(object, "invert");
    brightness = readFloat(object, "brightness");
    gamma = readFloat(object, "gamma");
    contrast = readFloat(object, "contrast");
    apply = readBool(object, "apply");
    activeChannels = readInt(object, "activeChannels");
    const QJsonValue profile = object.value(QLatin1String("ocioProfile"));
    // Assigned in both cases, so a record that is read twice does not keep the earlier profile
    // name.
    ocioProfile = profile.isString() ? profile.toString().toStdString() : std::string();
}
