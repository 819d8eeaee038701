#pragma once

#include "app/media/watermark.h"

#include <QString>

#include <string>
#include <vector>

class DisplayStoreEntryNote;

//! One subtitle, closed-caption or transcription track of an asset version.
struct SubtitleTranscription {
    enum Kind { Subtitle = 0, ClosedCaptions = 1, Transcription = 2 };
    int kind = Subtitle;
    QString id;
    //! ISO 639-1, two letters.
    QString languageCode;
    //! The cues as text.
    QString text;
};

//! A frame note as the asset service receives it.
struct MireloPreviewNote {
    QString applicationName;
    QString text;
    QString colour;
    unsigned int movieId = 0xFFFFFFFFU;
    int frame = 0;
    int duration = 0;
    bool internal = false;
    double fps = 0.0;
    std::string assetId;
    std::string versionId;
};

//! The asset-service client. Until the client is built: no user is signed in, no share is
//! open, the user may write comments, the watermark is not asked for, no version has subtitle
//! tracks, and published notes are only recorded.
class Mirelo {
public:
    //! The client holds a share token, or a signed-in user opened a share.
    bool InShareSession() const { return !shareToken.empty() || shareOpened; }
    bool canWriteSegments() const { return writeSegments; }
    bool canCreateSegments() const { return createSegments; }
    //! The signed-in user holds the role "web_can_view_versions".
    bool canViewVersions() const { return viewVersions; }
    //! Creates or updates the service comment of the note; recorded for now.
    void publishOrUpdateNote(MireloPreviewNote& preview, DisplayStoreEntryNote* note);

    WaterMark waterMark;
    std::string shareToken;
    bool shareOpened = false;
    //! The open share's "allow_comments".
    bool shareAllowsComments = true;
    bool writeSegments = true;
    bool createSegments = true;
    bool viewVersions = false;
    //! The user must confirm who they are before annotating a share.
    bool identityConfirmationRequired = false;
    bool signedIn = false;
    QString userFullName;
    std::vector<MireloPreviewNote> published;
    //! The tracks of the asset version last read; empty until versions are read.
    std::vector<SubtitleTranscription> subtitles;
};

//! The asset-service client, created on first use.
Mirelo* MireloInstance();

//! Test only: drops the instance.
void ResetMireloForTests();
