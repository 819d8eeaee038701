#pragma once

// The tracking-service client's small shared functions: texts put into query expressions, note
// text for publishing, the service's dates.

#include <QString>

//! The text for a quoted literal of a query expression: backslash and double quote each get a
//! backslash before them.
QString orvaneQuotedLiteral(const QString& text);
//! An id that may stand in a query expression: one or more letters, digits or dashes.
bool isOrvaneId(const QString& id);

//! Note text as a published note's "content": line feeds become "<br>", tabs four blanks; the
//! JSON writer escapes the rest.
QString jsonSafeString(QString& text);
//! A date of the service ("2024-03-05T10:20:30+0100") as "05/03/24", the day as written; ""
//! when it is none.
QString parseTime(QString& text);
//! The same date in seconds since 1970 (its offset applied; none given is UTC); 0 when it is
//! none.
long timeToEpoch(QString& text);

// ---- Reading one value out of a reply row; a missing key gives the empty value. ----

#include "app/orvane/orvanerecords.h"

#include <QJsonObject>

#include <functional>
#include <map>

//! The clock of the review-session tests and queries, seconds since 1970; replaceable for tests.
std::function<qint64()>& orvaneClock();

OrvaneStatus getStatusFromObject(QJsonObject& row);
QString getUserNameFromUserObject(QJsonObject& user);
QString getUserNameFromObject(QJsonObject& row);
//! The row's "date"."value" as display text and as seconds.
struct OrvaneTime {
    QString text;
    qint64 epoch = 0;
};
OrvaneTime getTimeFromObject(QJsonObject& row);
QString getProjectIdFromObject(QJsonObject& row);
QString getShortVersionNameFromObject(QJsonObject& row);
//! The last context's name, a backslash and the version's name; the version's name alone
//! without a named context.
QString getVersionNameFromObject(QJsonObject& row);
//! The ids of the top-level notes.
std::vector<QString> getNoteIdsFromObject(QJsonObject& row);
std::vector<QString> getNoteComponentsFromObject(QJsonObject& row);
//! Now between the two dates, both included.
bool isReviewOpen(QString& start, QString& end);

// ---- Components of a version. ----

//! Stores the labels of the version's component locations by location id.
void uploadCachedLocations(QJsonObject& version, std::map<QString, QString>& locationLabels);
//! False for "thumbnail" and "orvanereview-webm".
bool componentNameIsValid(std::string& name);
std::string getPrettyComponentName(std::string& name);
//! Sets the frame rate when the component's metadata gives one that is a positive number.
void getMetaDataFromComponent(QJsonObject component, OrvaneMetaData& metaData);
//! Appends the version's valid components: review encodings first (reverse reply order), then
//! the others in reply order.
void getAllComponentsFromObject(QJsonObject& version, std::vector<OrvaneComponent>& components,
                                std::map<QString, QString>& locationLabels);
//! The default resource id by "orvaneComponentType"; `metaData` gets its group's frame rate.
QString getResourceIdFromObject(QJsonObject& version, OrvaneMetaData& metaData);
//! The best hosted review encoding.
QString getWebBaseResourceIdFromObject(QJsonObject& version);
//! With custom components: the first named one that lives outside the service's storage.
QString getLocalFileComponentIdFromObject(QJsonObject& version,
                                          std::map<QString, QString>& locationLabels);

class QUrl;
//! The address as it is fetched: a component address of the configured service ("orvaneUrl",
//! same scheme, host and port) gets the user name and API key as query values; any other
//! address is returned unchanged. Items, session files, logs and peers keep the address
//! without them.
QUrl OrvaneAuthorisedUrl(const QUrl& url);

// ---- Publishing. ----

//! One frame image on its way to the service, the blind data of its three requests.
struct OrvaneUpload {
    int noteIndex = 0;
    QString checksum;
    //! 16 random letters and digits, "." and the file's complete suffix.
    QString fileName;
    QString filePath;
    QString componentId;
    //! The publish it belongs to.
    quintptr publish = 0;
};

//! The file's MD5 in Base64 (24 characters); empty when it cannot be read.
QString getOrvaneChecksumForFile(QString& path);
