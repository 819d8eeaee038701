#pragma once

// The Flow records of versions, playlists, projects, notes, attachments and users, and the note
// the export prepares for publishing. All are plain values: a copy copies the nested lists.

#include "app/shotgun/shotguntask.h"

#include <QString>

#include <cstdint>
#include <vector>

//! A Flow user or group a note is addressed to.
struct ShotgunUser {
    QString name;
    int id = -1;
    bool isGroup = false;
    //! Ticked in the user picker: the note is addressed to this user.
    bool selected = false;
    //! Ticked for every note being published.
    bool selectedForNewNote = false;
};

//! One image of a Flow note. Each new one takes the next serial of a process-wide counter; a
//! copy keeps its source's.
struct ShotGunAttachment {
    ShotGunAttachment();
    //! The attached file's address; for one still to upload, the local image's path.
    QString url;
    QString imageUrl;
    //! Zero-based frame the attachment belongs to; -1 when unknown.
    int frame = -1;
    int id = -1;
    int noteId = -1;
    //! Still to be uploaded to Flow.
    bool uploadPending = false;
    std::int64_t serial = 0;
};

//! The attachments' process-wide counter, from 0.
extern std::int64_t shotGunAttachmentCounter;

struct ShotgunNote {
    QString content;
    QString createdAtText;
    QString creatorImageUrl;
    QString clientNote;
    QString creatorName;
    int id = -1;
    int versionId = -1;
    //! The Flow note this one is merged into when published; -1 publishes it as new.
    int mergeNoteId = -1;
    std::vector<ShotGunAttachment> attachments;
    std::vector<ShotgunUser> addressedUsers;
};

struct ShotgunVersion {
    //! Own reference: "Version", the id, an empty name.
    ShotgunEntity entity;
    //! The shot, sequence or other owner the version belongs to.
    ShotgunEntity linkedEntity;
    std::int64_t id = -1;
    QString name;
    QString createdAtText;
    QString userName;
    QString status;
    //! The status to set when notes are published.
    QString publishStatus;
    QString publishStatusName;
    //! Seconds since 1970-01-01 UTC; the date sort's key.
    std::int64_t createdAt = 0;
    QString description;
    QString creatorImageUrl;
    QString imageUrl;
    std::vector<ShotgunNote> notes;
};

struct ShotgunPlayList {
    ShotgunEntity entity;
    std::int64_t id = -1;
    QString name;
    QString updatedAtText;
    QString updatedBy;
    std::int64_t updatedAt = 0;
};

struct ShotgunProject {
    ShotgunEntity entity;
    std::int64_t id = -1;
    QString name;
    QString imageUrl;
};

//! One note prepared for Flow: what the note export fills and the publish dialog reviews.
struct ShotgunPreviewNote {
    std::vector<ShotgunUser> addressedUsers;
    std::vector<ShotGunAttachment> attachments;
    QString subject;
    QString content;
    int projectId = -1;
    int versionId = -1;
    int playlistId = -1;
    int sequenceId = -1;
    ShotgunVersion version;
    int mergeNoteId = -1;
    int movieId = -1;
    QString spareText;
};
