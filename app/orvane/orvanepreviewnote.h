#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

//! One frame image of a note prepared for the tracking service.
struct OrvaneAttachment {
    //! The saved image: shown and uploaded.
    QString imagePath;
    //! The path a finished upload is matched by (the export sets it to `imagePath`).
    QString filePath;
    //! The file component the upload created; empty until uploaded.
    QString componentId;
    int frameNumber = 0;
};

//! One note prepared for the tracking service: what the note exports fill and the publish
//! dialog reviews.
struct OrvanePreviewNote {
    QString assetVersionId;
    //! The note's id once created on the service.
    QString noteId;
    std::vector<OrvaneAttachment> attachments;
    QString publisherName;
    QString content;
    //! The status chosen for the version in the publish dialog; empty keeps the status.
    QString statusId;
    QString statusName;
    //! -1 for one note per item.
    int frameNumber = -1;
    //! The note's position in the exported list; its identity in the publish lists.
    int noteIndex = 0;
    int movieId = -1;
    QString categoryId;
    //! The player note's time; invalid when none.
    QDateTime noteTime;
};
