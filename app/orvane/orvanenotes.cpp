// A version's notes with their authors and replies.

#include "app/orvane/orvane.h"

#include "app/dialogs/translationstrings.h"
#include "app/mirelo/mirelotask.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanetask.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdlib>

// Fetches notes from the tracking service by id and turns the reply into note records with
// authors, dates, components and replies. A query goes out with setupVersionNotesResponse as its
// callback, and that handler fills the shared `notes` list and, when a version id was given, the
// notes of the matching entry in `movies`. The version id travels with the task as a C string that
// the handler frees. Author details are completed from notes already in the list, so the order in
// which rows are read and stored matters. This overload passes an empty version id, which leaves
// `movies` untouched.
void Orvane::setupVersionNotes(std::vector<QString>& noteIds) {
    QString none;
    setupVersionNotes(noteIds, none);
}

void Orvane::setupVersionNotes(std::vector<QString>& noteIds, QString& versionId) {
    QStringList clauses;
    // The ids go into the expression unquoted, so one that fails isOrvaneId is left out. Two valid
    // ids a and b give "id is a or id is b".
    for (const QString& id : noteIds) {
        if (isOrvaneId(id)) {
            clauses << QStringLiteral("id is %1").arg(id);
        }
    }
    // With no usable id the function returns before anything is cleared, so the notes already held
    // stay as they are.
    if (clauses.isEmpty()) {
        return;
    }
    if (!versionId.isEmpty()) {
        for (OrvaneMovie& movie : movies) {
            if (movie.id == versionId) {
                movie.notes.clear();
            }
        }
    }
    // Emptied when the request is sent, not when it answers; the handler only appends.
    notes.clear();
    QString expression =
        QStringLiteral("select id, author.id, author.thumbnail_id, author.first_name, "
                       "author.last_name, content, date,  note_components.component_id, "
                       "replies.note_components.component_id, replies.id, replies.content, "
                       "replies.date, replies.author.id, replies.author.thumbnail_id, "
                       "replies.author.first_name, replies.author.last_name from Note where ") +
        clauses.join(QStringLiteral(" or "));
    auto* task = new OrvaneTask();
    task->query = setupQueryString(expression);
    task->SetCallback(&Orvane::setupVersionNotesResponse);
    if (!versionId.isEmpty()) {
        task->blindData = stringToBlindData(versionId);
        task->releaseBlindData = &releaseBlindText;
    }
    task->Start(0);
    showOrvaneBrowserUpdating();
}

// Completes an author from the notes held so far, looking at each note's author and then at its
// replies; the first match wins. Without a match only the id is set, and the name and thumbnail
// the caller filled in beforehand remain.
void Orvane::setUpNoteAuthor(QString& userId, OrvaneNoteUser& author) {
    author.id = userId;
    for (const OrvaneNote& note : notes) {
        if (note.author.id == userId) {
            author.name = note.author.name;
            author.thumbnailId = note.author.thumbnailId;
            return;
        }
        for (const OrvaneNote& reply : note.replies) {
            if (reply.author.id == userId) {
                author.name = reply.author.name;
                author.thumbnailId = reply.author.thumbnailId;
                return;
            }
        }
    }
}

void Orvane::setupVersionNotesResponse(QString& reply, void* blindData) {
    const QString versionId =
        blindData ? QString::fromUtf8(static_cast<char*>(blindData)) : QString();
    // fromUtf8 has made its own copy by now, so the text can be freed here, before the parsing.
    // Freeing null is allowed and covers a request without a version.
    std::free(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    // A reply that is not an array gives no rows. Neither does an empty array, because at(0) then
    // yields an undefined value that converts to an empty object. The browser is still refreshed
    // at the end.
    const QJsonArray rows = document.isArray()
                                ? document.array().at(0).toObject().value("data").toArray()
                                : QJsonArray();
    for (const QJsonValue& value : rows) {
        QJsonObject row = value.toObject();
        OrvaneNote note;
        note.id = row.value("id").toString();
        note.content =
            row.value("content").toString().replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        if (row.contains("author")) {
            QJsonObject author = row.value("author").toObject();
            note.author.thumbnailId = author.value("thumbnail_id").toString();
            note.author.name = getUserNameFromUserObject(author);
            if (author.contains("id")) {
                QString id = author.value("id").toString();
                // Must follow the lines that read the name and thumbnail from the row: an author
                // known from an earlier note replaces both.
                setUpNoteAuthor(id, note.author);
            }
        }
        const OrvaneTime time = getTimeFromObject(row);
        note.date = time.text;
        note.dateEpoch = time.epoch;
        for (const QJsonValue& entry : row.value("replies").toArray()) {
            QJsonObject replyRow = entry.toObject();
            OrvaneNote answer;
            answer.id = replyRow.value("id").toString();
            answer.content = replyRow.value("content").toString();
            const OrvaneTime replyTime = getTimeFromObject(replyRow);
            answer.date = replyTime.text;
            answer.dateEpoch = replyTime.epoch;
            QJsonObject author = replyRow.value("author").toObject();
            if (author.contains("id")) {
                answer.author.name = getUserNameFromUserObject(author);
                if (author.contains("thumbnail_id")) {
                    answer.author.thumbnailId = author.value("thumbnail_id").toString();
                }
                QString id = author.value("id").toString();
                // The note itself is not in `notes` yet, so setUpNoteAuthor could not find its
                // author there; a reply by the same person takes the author from the note
                // directly.
                if (id == note.author.id) {
                    answer.author = note.author;
                } else {
                    setUpNoteAuthor(id, answer.author);
                }
            }
            answer.componentIds = getNoteComponentsFromObject(replyRow);
            note.replies.push_back(answer);
        }
        note.componentIds = getNoteComponentsFromObject(row);
        if (!versionId.isEmpty()) {
            for (OrvaneMovie& movie : movies) {
                if (movie.id == versionId) {
                    movie.notes.push_back(note);
                    movie.notesLoaded = true;
                    std::sort(movie.notes.begin(), movie.notes.end(), SortNoteOrder);
                }
            }
        }
        // Stored inside the loop so that later rows can find this note's authors: someone who
        // replied in the first row is already known when they wrote the second.
        notes.push_back(note);
        std::sort(notes.begin(), notes.end(), SortNoteOrder);
    }
    refreshOrvaneBrowser();
}
