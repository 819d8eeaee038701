#pragma once

// What the tracking-service client keeps of the service's answers: projects with their workflow
// statuses, asset versions (movies) with components and notes, version lists, review sessions,
// and the record with which a hosted version waits to be added to the playlist.

#include "app/orvane/orvanemetadata.h"
#include "app/orvane/orvanepreviewnote.h"

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

struct OrvaneStatus {
    QString id;
    QString name;
};

struct OrvaneProject {
    QString thumbnailId;
    QString id;
    //! The name shown and the sort key.
    QString fullName;
    //! The project's "status" is "active".
    bool active = false;
    //! The statuses of its schema's version workflow, in the service's order.
    std::vector<OrvaneStatus> statuses;
};

//! One component (file) of a version; texts in UTF-8.
struct OrvaneComponent {
    std::string displayName;
    std::string name;
    //! The id when its first location is not the one labelled "Server"; empty otherwise.
    std::string localComponentId;
    std::string id;
    //! "resource_identifier" of its first location.
    std::string resourceIdentifier;
    OrvaneMetaData metaData;
    //! 1 review component, 2 other named component, 3 the original file; 4 until classified.
    int kind = 4;
};

struct OrvaneNoteUser {
    QString name;
    QString thumbnailId;
    QString id;
};

struct OrvaneNote {
    OrvaneNoteUser author;
    QString content;
    //! Display text of the note's date.
    QString date;
    QString id;
    std::vector<OrvaneNote> replies;
    std::vector<QString> componentIds;
    //! The frames to attach when the note is published.
    std::vector<OrvaneAttachment> attachments;
    //! Seconds since 1970; the sort key of notes.
    qint64 dateEpoch = 0;
    //! The prepared note it was made from; -1 for a note read from the service.
    int previewNoteId = -1;
};

//! One asset version.
struct OrvaneMovie {
    QString name;
    //! The review session / version list it was added through; empty elsewhere.
    QString reviewSessionId;
    QString listId;
    QString thumbnailId;
    //! Resource identifiers of its playable and its web-playable review component.
    QString resourceId;
    QString webResourceId;
    //! A component that lives in a location other than the server.
    QString localFileComponentId;
    QString id;
    QString date;
    QString userName;
    QString projectId;
    qint64 dateEpoch = 0;
    QString statusId;
    QString statusName;
    bool notesLoaded = false;
    OrvaneMetaData metaData;
    //! Its top-level notes (replies left out).
    std::vector<QString> noteIds;
    std::vector<OrvaneNote> notes;
    std::vector<OrvaneComponent> components;
    //! "sort_order" within a review session; 0 elsewhere.
    double reviewSortOrder = 0.0;
};

struct OrvaneListItem {
    QString id;
    QString name;
    bool isOpen = false;
};

struct OrvaneReviewItem {
    QString id;
    QString name;
    //! Always open, or now between its start and end dates, both included.
    bool isOpen = false;
};

//! A hosted version waiting to be added to the playlist; texts in UTF-8.
struct OrvaneAddMovie {
    std::string name;
    std::string versionId;
    std::string reviewSessionId;
    std::string listId;
    //! Handed on to the playlist; always empty.
    std::string extra;
    bool makeActive = false;
    //! The version's best hosted review encoding, used when the chosen component cannot be had.
    std::string webResourceId;
    std::string componentId;
    OrvaneMetaData metaData;
};

//! Ascending "sort_order" of a review session's versions.
inline bool OrvaneReviewSortOrder(const OrvaneMovie& a, const OrvaneMovie& b) {
    return a.reviewSortOrder < b.reviewSortOrder;
}

//! Newest note first.
inline bool SortNoteOrder(const OrvaneNote& a, const OrvaneNote& b) {
    return a.dateEpoch > b.dateEpoch;
}

//! Full names by UTF-16 code units, case-sensitive: upper case before lower case.
inline bool SortProjectNameOrder(const OrvaneProject& a, const OrvaneProject& b) {
    return a.fullName < b.fullName;
}
