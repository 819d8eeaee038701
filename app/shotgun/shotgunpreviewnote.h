#pragma once

#include <QString>

#include <vector>

//! A Flow user or group a note is addressed to.
struct ShotgunUser {
    int id = -1;
    QString name;
    bool isGroup = false;
    //! Chosen in the user picker / for a new note.
    bool selected = false;
    bool selectedForNewNote = false;
};

//! A Flow version record; the note exports leave it at its defaults.
struct ShotgunVersion {
    int id = -1;
    QString code;
};

//! One image of a Flow note. Each new one takes the next number of a process-wide counter.
struct ShotGunAttachment {
    ShotGunAttachment();
    int number = 0;
    QString filePath;
    QString imagePath;
    int frame = 0;
    //! A file to upload, not one read from the service.
    bool local = false;
    int noteId = -1;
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
