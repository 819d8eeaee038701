#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

//! One frame image of a note prepared for the tracking service.
struct OrvaneAttachment {
    QString filePath;
    QString previewPath;
    //! The file component the upload created; empty until uploaded.
    QString componentId;
    int frame = 0;
};

//! One note prepared for the tracking service: what the note exports fill and the publish
//! dialog reviews.
struct OrvanePreviewNote {
    QString versionId;
    //! The note's id once created on the service.
    QString noteId;
    std::vector<OrvaneAttachment> attachments;
    QString publisherName;
    QString text;
    //! The status chosen for the version in the publish dialog; empty keeps the status.
    QString statusId;
    QString statusName;
    //! -1 for one note per item.
    int frame = -1;
    //! The note's position in the exported list.
    int noteNumber = 0;
    int movieId = -1;
    QString categoryId;
    QDateTime threadActivity;
};
