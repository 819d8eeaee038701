#pragma once

#include <QString>

//! Translated texts that several parts of the program show.
class TranslationStrings {
public:
    //! The label of a media tag key for the media inspector.
    static QString GetVelorinMetaDataString(QString key);

    //! The name of the group that stands for the whole playlist.
    static QString GetAllFilesString();

    //! The action rows of the playlist combo box: 0 "SHOW PLAYLIST", -1 "ADD FROM MIRELO",
    //! anything else empty.
    static QString GetComboOrvaneString(int d);
};
