#pragma once

#include <QJsonObject>

#include <string>

//! The colour grading of a media item.
class ColourSettings {
public:
    std::string colourProfileName = "Default";

    // The grading, in the order of the record.
    int colourRange = 0;
    bool applyColourGradingLUTToAllMovies = false;
    //! The grading is given to every item added while this one is current.
    bool applyColourGradingChangesToAllMovies = false;
    float allChannelsAddValue = 0.0F;
    float redAddValue = 0.0F;
    float greenAddValue = 0.0F;
    float blueAddValue = 0.0F;
    float redMultValue = 0.0F;
    float greenMultValue = 0.0F;
    float blueMultValue = 0.0F;
    float saturation = 0.0F;
    float tint = 0.0F;
    bool invert = false;
    float brightness = 0.0F;
    float gamma = 0.0F;
    float contrast = 0.0F;
    //! The grading is in effect.
    bool apply = false;
    //! 0 all, 1 red, 2 green, 3 blue, 4 alpha, 5 luminance.
    int activeChannels = 0;

    //! The grading's session object; its keys belong to the colour dialogs.
    void saveSessionWrite(QJsonObject&) const {}
    void saveSessionRead(QJsonObject const&) {}
};
