#pragma once

#include <QJsonObject>

#include <string>

//! The colour grading of a media item.
class ColourSettings {
public:
    std::string colourProfileName = "Default";

    //! The grading's session object; its keys belong to the colour dialogs.
    void saveSessionWrite(QJsonObject&) const {}
    void saveSessionRead(QJsonObject const&) {}
};
