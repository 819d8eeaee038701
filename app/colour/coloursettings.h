#pragma once

#include <QJsonObject>

#include <string>

//! The colour grading of one playlist item, stored under "colour" in each item of a session
//! file. A plain value: the main window copies whole records for its copy and paste, the
//! playlist copies them into items added while the current one applies its grading to all.
class ColourSettings {
public:
    //! The neutral grading, applied, with profile "Default" and the "colourRange" preference's
    //! video levels (the application state is made when it does not exist yet).
    ColourSettings();

    // Fields in the record's order; each is named after its session key.
    //! Video levels: 0 from the file, 1 full range, 2 video range.
    int colourRange = 0;
    //! Carried through session files and copies only.
    bool applyColourGradingLUTToAllMovies = false;
    //! While set on the item being graded, every change is copied to all other items; while set
    //! on the current item, items added later take its whole record.
    bool applyColourGradingChangesToAllMovies = false;
    //! Offset added to red, green and blue, then a further offset per channel.
    float allChannelsAddValue = 0.0F;
    float redAddValue = 0.0F;
    float greenAddValue = 0.0F;
    float blueAddValue = 0.0F;
    //! Channel gains, relative (0 leaves the channel unchanged).
    float redMultValue = 0.0F;
    float greenMultValue = 0.0F;
    float blueMultValue = 0.0F;
    float saturation = 0.0F;
    float tint = 0.0F;
    bool invert = false;
    //! Overall gain, relative.
    float brightness = 0.0F;
    float gamma = 0.0F;
    float contrast = 0.0F;
    //! The grading is shown at all; without it the item is shown ungraded.
    bool apply = true;
    //! 0 all colour channels, 1 red, 2 green, 3 blue, 4 alpha, 5 greyscale.
    int activeChannels = 0;
    //! The colour profile the item is shown with (UTF-8).
    std::string ocioProfile = "Default";

    //! Adds the 19 keys to the object in the record's order, overwriting keys it has. Floats
    //! are widened to double exactly.
    void saveSessionWrite(QJsonObject& object) const;
    //! Sets every field from the object; a missing key or one of another type reads as 0,
    //! false or empty text (so an empty object is an ungraded item without a profile name).
    void saveSessionRead(const QJsonObject& object);
};
