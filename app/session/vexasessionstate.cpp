#include "app/session/vexasessionstate.h"

#include <cmath>

namespace {

constexpr float Coarse = 0.001F;
constexpr float Fine = 0.00001F;

} // namespace

bool VexaNearlyEqual(float a, float b, float tolerance) {
    // A NaN fails both tests.
    return a == b || std::fabs(a - b) < tolerance;
}

ColourStateInformation::ColourStateInformation(
    float redAdd, float greenAdd, float blueAdd, float redMult, float greenMult, float blueMult,
    float saturation, float gamma, float tint, float contrast, float allChannelsAdd,
    float brightness, int colourRange, int activeChannels, bool applyToAll, bool apply, bool invert)
    : redAdd(redAdd)
    , greenAdd(greenAdd)
    , blueAdd(blueAdd)
    , redMult(redMult)
    , greenMult(greenMult)
    , blueMult(blueMult)
    , saturation(saturation)
    , gamma(gamma)
    , tint(tint)
    , contrast(contrast)
    , allChannelsAdd(allChannelsAdd)
    , brightness(brightness)
    , colourRange(colourRange)
    , activeChannels(activeChannels)
    , applyToAll(applyToAll)
    , apply(apply)
    , invert(invert) {}

bool ColourStateInformation::operator==(const ColourStateInformation& other) const {
    const float mine[] = {redAdd,     greenAdd, blueAdd, redMult,  greenMult,      blueMult,
                          saturation, gamma,    tint,    contrast, allChannelsAdd, brightness};
    const float theirs[] = {other.redAdd,     other.greenAdd,       other.blueAdd,
                            other.redMult,    other.greenMult,      other.blueMult,
                            other.saturation, other.gamma,          other.tint,
                            other.contrast,   other.allChannelsAdd, other.brightness};
    for (int i = 0; i < 12; ++i) {
        if (!VexaNearlyEqual(mine[i], theirs[i], Coarse)) {
            return false;
        }
    }
    return colourRange == other.colourRange && activeChannels == other.activeChannels &&
           applyToAll == other.applyToAll && apply == other.apply && invert == other.invert;
}

MaskingStateInformation::MaskingStateInformation(bool applyToAll, bool enabled, float alpha,
                                                 float widthRatio, float heightRatio, float scale,
                                                 float x, float y)
    : applyToAll(applyToAll)
    , enabled(enabled)
    , alpha(alpha)
    , widthRatio(widthRatio)
    , heightRatio(heightRatio)
    , scale(scale)
    , x(x)
    , y(y) {}

bool MaskingStateInformation::operator==(const MaskingStateInformation& other) const {
    return applyToAll == other.applyToAll && enabled == other.enabled &&
           VexaNearlyEqual(alpha, other.alpha, Coarse) &&
           VexaNearlyEqual(widthRatio, other.widthRatio, Coarse) &&
           VexaNearlyEqual(heightRatio, other.heightRatio, Coarse) &&
           VexaNearlyEqual(scale, other.scale, Coarse) && VexaNearlyEqual(x, other.x, Coarse) &&
           VexaNearlyEqual(y, other.y, Coarse);
}

CompareStateInformation::CompareStateInformation(int compareItemId, bool on, int mode,
                                                 float wipeRotation, float wipeCentreX,
                                                 float wipeCentreY, float overlay,
                                                 bool useAColourOnB)
    : compareItemId(compareItemId)
    , on(on)
    , mode(mode)
    , wipeRotation(wipeRotation)
    , wipeCentreX(wipeCentreX)
    , wipeCentreY(wipeCentreY)
    , overlay(overlay)
    , useAColourOnB(useAColourOnB) {}

bool CompareStateInformation::operator==(const CompareStateInformation& other) const {
    return compareItemId == other.compareItemId && on == other.on && mode == other.mode &&
           VexaNearlyEqual(wipeRotation, other.wipeRotation, Coarse) &&
           VexaNearlyEqual(wipeCentreX, other.wipeCentreX, Fine) &&
           VexaNearlyEqual(wipeCentreY, other.wipeCentreY, Fine) &&
           VexaNearlyEqual(overlay, other.overlay, Fine) && useAColourOnB == other.useAColourOnB;
}

ZoomStateInformation::ZoomStateInformation(float factor, float centreX, float centreY)
    : factor(factor)
    , centreX(centreX)
    , centreY(centreY) {}

bool ZoomStateInformation::operator==(const ZoomStateInformation& other) const {
    return VexaNearlyEqual(factor, other.factor, Fine) &&
           VexaNearlyEqual(centreX, other.centreX, Fine) &&
           VexaNearlyEqual(centreY, other.centreY, Fine);
}

PlayStateInformation::PlayStateInformation(const std::string& command, const std::string& position,
                                           const std::string& speed)
    : command(command)
    , position(position)
    , speed(speed) {}

bool PlayStateInformation::operator==(const PlayStateInformation& other) const {
    return command == other.command && position == other.position && speed == other.speed;
}

ScreenNoteTextStateInformation::ScreenNoteTextStateInformation(const std::string& text)
    : text(text) {}

bool ScreenNoteTextStateInformation::operator==(const ScreenNoteTextStateInformation& other) const {
    return text == other.text;
}

ScreenNotePosFontAndColourStateInformation::ScreenNotePosFontAndColourStateInformation(
    int red, int green, int blue, float x, float y, int fontSize, const std::string& font)
    : red(red)
    , green(green)
    , blue(blue)
    , fontSize(fontSize)
    , x(x)
    , y(y)
    , font(font) {}

bool ScreenNotePosFontAndColourStateInformation::operator==(
    const ScreenNotePosFontAndColourStateInformation& other) const {
    return red == other.red && green == other.green && blue == other.blue &&
           fontSize == other.fontSize && font == other.font && VexaNearlyEqual(x, other.x, Fine) &&
           VexaNearlyEqual(y, other.y, Fine);
}
