#pragma once

#include <QString>

//! Translated texts that several parts of the program show.
class TranslationStrings {
public:
    //! The label of a media tag key for the media inspector.
    static QString GetVelorinMetaDataString(QString key);
    //! A tag's value in the interface language where the reader writes it in words ("10.00
    //! seconds"); any other value as it is.
    static QString GetVelorinMetaDataValue(const QString& value);

    //! The name of the group that stands for the whole playlist.
    static QString GetAllFilesString();

    //! The action rows of the playlist combo box: 0 "SHOW PLAYLIST", -1 "ADD FROM MIRELO",
    //! anything else empty.
    static QString GetComboOrvaneString(int d);

    //! "Playspeed changed to %1 fps", the rate written shortest.
    static QString GetPlaySpeedChangedString(float rate);
    //! "Enter text here...", the text of an empty note.
    static QString GetNoteDefaultString();
    //! "Untitled Account", the name of a new transfer account of each kind.
    static QString GetDefaultS3String();
    static QString GetDefaultFTPString();
    static QString GetDefaultAliCloudString();
    //! "Error resolving resumable URL".
    static QString GetCurlMireloResolveGoogleResumableURLError();
    //! "Updating...", while a service browser's query runs.
    static QString GetIntegrationsUpdateString();
    static QString GetLoggingIntoOrvaneHeaderString();
    static QString GetLoggingIntoOrvaneMessageString();
    static QString GetErrorValidatingWithOrvane();
    //! "Error: ".
    static QString GetErrorString();
    //! "Hash Error", the state of an upload whose file could not be hashed.
    static QString UploadHashError();
    //! "Connecting....", while a sign-in runs.
    static QString GetConnectingString();
    //! "Error updating page", when a service browser's query failed.
    static QString GetIntegrationsErrorString();
    //! "Error connecting to server...", when the Flow sign-in reached no server.
    static QString GetShotgunConnectionErrorString();
    //! "Version error...", when the Flow site is too old.
    static QString GetShotgunVersionErrorString();
    //! "Some versions are not valid for their cut.".
    static QString ShotgunVersionNotValidForCut();
};
