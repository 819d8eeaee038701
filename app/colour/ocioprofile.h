#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>

//! A named, complete set of colour-management choices: configuration, input colour space,
//! display, view, look and secondary LUT, or a profile file to read them from when the profile
//! is applied.
class OCIOProfile {
public:
    //! Belongs to particular playlist items; never stored with the preferences.
    bool temporary = false;
    //! Shown in menus; looked up ignoring letter case.
    QString name;
    QString view;
    //! Empty for none.
    QString look;
    //! The input colour space.
    QString colourSpace;
    //! Empty for none.
    QString lutPath;
    //! 0 after the colour configuration, 1 before it.
    int32_t lutOrder = 0;
    //! Empty for the default configuration.
    QString ocioConfigPath;
    QString display;
    //! The profile file the other fields are read from when the profile is applied; empty for
    //! none.
    QString profileConfigPath;

    //! The record as stored with the preferences ("temporary" is not written).
    void jsonWrite(QJsonObject& json) const;
    //! Reads the record's keys; a missing or mistyped key reads as empty text or 0. `temporary`
    //! keeps its value.
    void jsonRead(const QJsonObject& json);

    //! Writes the profile file (indented JSON, replacing the file); false when it could not be
    //! written whole (the file then keeps what it held).
    bool saveToFile(QString path) const;

    //! Whether two texts name the same file: equal texts, else (both non-empty) equal canonical
    //! paths of existing files, else equal cleaned absolute paths.
    static bool pathsEqual(const QString& a, const QString& b);
};
