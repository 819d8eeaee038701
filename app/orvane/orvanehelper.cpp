/*
 * Turns the service's JSON rows and date texts into the names, ids, times and component choices
 * the program works with. The date functions share one parser, and the row readers treat a missing
 * or mistyped field as empty instead of failing. Which media is picked depends on the component
 * type, component names and high-resolution setting in the application state.
 * uploadCachedLocations() fills a map of location labels that getAllComponentsFromObject() and
 * getLocalFileComponentIdFromObject() later use to tell server locations from others, so it has to
 * run before them.
 */
#include "app/orvane/orvanehelper.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cstring>

namespace {

//! A service date: "YYYY-MM-DD", optionally "THH:MM:SS", fractions, then "Z" or "+HHMM" /
//! "+HH:MM". Invalid when the text is none.
struct ServiceDate {
    QDate date;
    QDateTime utc;
};

// The groups are 1-3 for the date, 4-6 for the time, 7 for the whole zone, 8 for its sign and 9-10
// for its hours and minutes. A date alone counts as midnight UTC. Both fields stay invalid on
// failure, which is what the callers test.
ServiceDate readServiceDate(const QString& text) {
    static const QRegularExpression format(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?(Z|([+-])(\d{2}):?(\d{2}))?)?$)"));
    const QRegularExpressionMatch match = format.match(text.trimmed());
    ServiceDate read;
    if (!match.hasMatch()) {
        return read;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time = match.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                   match.captured(6).toInt());
    // The pattern checks digits only: 2024-02-30 or a time of 25:00:00 matches it and is turned
    // away here.
    if (!date.isValid() || !time.isValid()) {
        return read;
    }
    int offset = 0;
    if (!match.captured(8).isEmpty()) {
        offset = (match.captured(9).toInt() * 3600 + match.captured(10).toInt() * 60) *
                 (match.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    read.date = date;
    // The written time is ahead of UTC by the offset, so the offset is subtracted: 10:00:00+02:00
    // has offset 7200 and becomes 08:00:00 UTC. "Z" or no zone leaves the offset at 0.
    read.utc = QDateTime(date, time, Qt::UTC).addSecs(-offset);
    return read;
}

} // namespace

// Puts a backslash before each backslash and double quote, in a single pass so that added
// backslashes are not escaped again: a"b\c becomes a\"b\\c. The surrounding quotes are left to the
// caller.
QString orvaneQuotedLiteral(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    return escaped;
}

// Empty text is no id, since the pattern needs at least one character.
bool isOrvaneId(const QString& id) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9-]+$"));
    return allowed.match(id).hasMatch();
}

// Works on a copy, so the caller's text keeps its line breaks and tabs.
QString jsonSafeString(QString& text) {
    QString safe = text;
    safe.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    safe.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return safe;
}

// Day, month and two-digit year of the date as written, not moved to UTC:
// 2024-05-01T00:30:00+02:00 gives 01/05/24, although in UTC it is still 30 April. Unreadable text
// gives an empty string.
QString parseTime(QString& text) {
    const ServiceDate read = readServiceDate(text);
    if (!read.date.isValid()) {
        return QString();
    }
    return QString::asprintf("%02d/%02d/%02d", read.date.day(), read.date.month(),
                             read.date.year() % 100);
}

// Seconds since 1970 in UTC, with the zone applied. Unreadable text gives 0, the same value as the
// epoch itself.
long timeToEpoch(QString& text) {
    const ServiceDate read = readServiceDate(text);
    return read.utc.isValid() ? static_cast<long>(read.utc.toSecsSinceEpoch()) : 0;
}

#include "app/core/applicationstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <ctime>

namespace {

// With no locations, at(0) yields an undefined value and toObject() an empty object, so callers
// can read on and get empty strings.
QJsonObject firstLocation(const QJsonObject& component) {
    return component.value("component_locations").toArray().at(0).toObject();
}

bool hasLocations(const QJsonObject& component) {
    return !component.value("component_locations").toArray().isEmpty();
}

QString resourceOf(const QJsonObject& component) {
    return firstLocation(component).value("resource_identifier").toString();
}

// Spaces around the commas are kept ("a, b" gives "a" and " b"), so callers trim each part before
// comparing.
QStringList componentNames() {
    return QString::fromStdString(GetApplicationState()->orvaneComponentNames).split(',');
}

//! Frames per second when the value is a positive number; anything else leaves the rate.
void takeFrameRate(const QJsonValue& value, OrvaneMetaData& metaData) {
    // isDouble() holds for JSON numbers only; a rate sent as the text "25" counts as 0 and changes
    // nothing.
    const double rate = value.isDouble() ? value.toDouble() : 0.0;
    if (rate > 0.0) {
        metaData.frameRate = static_cast<float>(rate);
    }
}

} // namespace

// Returns a reference to the one shared clock, so assigning to it changes the time for all later
// callers, isReviewOpen() among them.
std::function<qint64()>& orvaneClock() {
    static std::function<qint64()> clock = [] { return static_cast<qint64>(std::time(nullptr)); };
    return clock;
}

OrvaneStatus getStatusFromObject(QJsonObject& row) {
    const QJsonObject status = row.value("status").toObject();
    return {status.value("id").toString(), status.value("name").toString()};
}

QString getUserNameFromUserObject(QJsonObject& user) {
    QString name = user.value("first_name").toString();
    if (user.contains("last_name")) {
        // The space is added only after a first name, so a last name alone does not start with
        // one.
        if (!name.isEmpty()) {
            name += QLatin1Char(' ');
        }
        name += user.value("last_name").toString();
    }
    return name;
}

QString getUserNameFromObject(QJsonObject& row) {
    QJsonObject user = row.value("user").toObject();
    return getUserNameFromUserObject(user);
}

OrvaneTime getTimeFromObject(QJsonObject& row) {
    QString value = row.value("date").toObject().value("value").toString();
    if (value.isEmpty()) {
        return {};
    }
    return {parseTime(value), static_cast<qint64>(timeToEpoch(value))};
}

namespace {

// strcmp() returns 0 for equal texts, so a "Project" link yields its id and a link of another type
// its name. The first link of the type decides.
QString linkName(const QJsonObject& row, const char* type) {
    for (const QJsonValue& link : row.value("_link").toArray()) {
        if (link.toObject().value("type").toString() == QLatin1String(type)) {
            return link.toObject()
                .value(QLatin1String(std::strcmp(type, "Project") ? "name" : "id"))
                .toString();
        }
    }
    return QString();
}

} // namespace

QString getProjectIdFromObject(QJsonObject& row) {
    return linkName(row, "Project");
}

QString getShortVersionNameFromObject(QJsonObject& row) {
    return linkName(row, "AssetVersion");
}

// The two links may come in either order, so they are joined after the loop: context "shot" and
// version "v3" give shot\v3. If several contexts are listed the last one wins. Without a context
// the version stands alone; without a version the result is empty.
QString getVersionNameFromObject(QJsonObject& row) {
    QString version;
    QString context;
    for (const QJsonValue& entry : row.value("_link").toArray()) {
        const QJsonObject link = entry.toObject();
        const QString type = link.value("type").toString();
        if (type == QLatin1String("AssetVersion")) {
            version = link.value("name").toString();
        } else if (type == QLatin1String("TypedContext")) {
            context = link.value("name").toString() + QLatin1Char('\\');
        }
    }
    return !version.isEmpty() && !context.isEmpty() ? context + version : version;
}

std::vector<QString> getNoteIdsFromObject(QJsonObject& row) {
    std::vector<QString> ids;
    for (const QJsonValue& entry : row.value("notes").toArray()) {
        const QJsonObject note = entry.toObject();
        // A missing or null in_reply_to_id reads as empty too, so only notes that start a thread
        // are returned and replies are left out.
        if (note.value("in_reply_to_id").toString().isEmpty()) {
            ids.push_back(note.value("id").toString());
        }
    }
    return ids;
}

std::vector<QString> getNoteComponentsFromObject(QJsonObject& row) {
    std::vector<QString> ids;
    for (const QJsonValue& entry : row.value("note_components").toArray()) {
        ids.push_back(entry.toObject().value("component_id").toString());
    }
    return ids;
}

// Both ends count as open. An unreadable start becomes 0 and sets no lower limit, while an
// unreadable end also becomes 0 and so makes the review closed.
bool isReviewOpen(QString& start, QString& end) {
    const qint64 now = orvaneClock()();
    return timeToEpoch(start) <= now && now <= timeToEpoch(end);
}

// Adds to the map or overwrites in it, and never clears it, so labels gathered from several
// versions build up. Only a component's first location is read, and one without a label leaves an
// earlier entry alone.
void uploadCachedLocations(QJsonObject& version, std::map<QString, QString>& locationLabels) {
    for (const QJsonValue& entry : version.value("components").toArray()) {
        const QJsonObject component = entry.toObject();
        if (!hasLocations(component)) {
            continue;
        }
        const QJsonObject location = firstLocation(component).value("location").toObject();
        if (location.contains("label")) {
            locationLabels[location.value("id").toString()] = location.value("label").toString();
        }
    }
}

bool componentNameIsValid(std::string& name) {
    return name != "thumbnail" && name != "orvanereview-webm";
}

// Two dashes make three parts: "orvanereview-mp4-1080" becomes "Web review mp4 (1080)", while
// "orvanereview-mp4" has two parts and becomes "Web review mp4". Names with neither prefix come
// back unchanged.
std::string getPrettyComponentName(std::string& name) {
    const QString text = QString::fromStdString(name);
    for (const auto& [prefix, shown] : {std::pair{"orvanereview-mp4", "Web review mp4"},
                                        std::pair{"orvanereview-image", "Web review image"}}) {
        if (text.startsWith(QLatin1String(prefix))) {
            const QStringList parts = text.split('-');
            return parts.size() == 3 ? std::string(shown) + " (" + parts[2].toStdString() + ")"
                                     : std::string(shown);
        }
    }
    return name;
}

// The rate may sit directly under "frameRate" or inside "ovn_meta", whose value is JSON held in a
// string and is parsed a second time. If that text does not parse, the object is empty and the
// rate stays as it was. When several entries give a rate, the last one stands.
void getMetaDataFromComponent(QJsonObject component, OrvaneMetaData& metaData) {
    for (const QJsonValue& entry : component.value("metadata").toArray()) {
        const QJsonObject item = entry.toObject();
        const QString key = item.value("key").toString();
        if (key == QLatin1String("ovn_meta")) {
            const QJsonObject meta =
                QJsonDocument::fromJson(item.value("value").toString().toUtf8()).object();
            if (meta.contains("frameRate")) {
                takeFrameRate(meta.value("frameRate"), metaData);
            }
        } else if (key == QLatin1String("frameRate")) {
            takeFrameRate(item.value("value"), metaData);
        }
    }
}

void getAllComponentsFromObject(QJsonObject& version, std::vector<OrvaneComponent>& components,
                                std::map<QString, QString>& locationLabels) {
    const QJsonArray all = version.value("components").toArray();
    // Found in a pass of its own, because the original file may be listed before the component
    // whose metadata names it.
    QString source;
    for (const QJsonValue& entry : all) {
        for (const QJsonValue& meta : entry.toObject().value("metadata").toArray()) {
            if (meta.toObject().value("key").toString() == QLatin1String("source_component_id")) {
                source = meta.toObject().value("value").toString();
            }
        }
    }
    for (const QJsonValue& entry : all) {
        const QJsonObject object = entry.toObject();
        OrvaneComponent component;
        component.name = object.value("name").toString().toStdString();
        component.id = object.value("id").toString().toStdString();
        if (hasLocations(object)) {
            const QJsonObject first = firstLocation(object);
            component.resourceIdentifier =
                first.value("resource_identifier").toString().toStdString();
            const QJsonObject location = first.value("location").toObject();
            if (location.contains("id")) {
                const auto label = locationLabels.find(location.value("id").toString());
                // A location whose label is not known counts as local, just like one with a label
                // other than "Server".
                if (label == locationLabels.end() || label->second != QLatin1String("Server")) {
                    component.localComponentId = component.id;
                }
            }
        }
        getMetaDataFromComponent(object, component.metaData);
        // Tested before the name filter, so the original file is listed whatever its name. The
        // check for an empty identifier keeps components without a location from matching when no
        // source was found.
        if (!component.resourceIdentifier.empty() &&
            QString::fromStdString(component.resourceIdentifier) == source) {
            component.kind = 3;
            component.displayName = "Original file";
        } else {
            if (!componentNameIsValid(component.name)) {
                continue;
            }
            component.kind =
                QString::fromStdString(component.name).startsWith("orvanereview-") ? 1 : 2;
            component.displayName = getPrettyComponentName(component.name);
        }
        if (component.displayName.empty() || component.id.empty() ||
            component.resourceIdentifier.empty()) {
            continue;
        }
        // Web review components (kind 1) go to the front, each before the last: web A, other X,
        // web B end up as B, A, X. Entries already in the vector are kept.
        if (1 == component.kind) {
            components.insert(components.begin(), component);
        } else {
            components.push_back(component);
        }
    }
}

// Collects candidates from all components first and chooses afterwards, so the order of the
// choices below decides and not the order in the list. When nothing fits, the result is empty and
// metaData is left untouched.
QString getResourceIdFromObject(QJsonObject& version, OrvaneMetaData& metaData) {
    if (!version.contains("components")) {
        return QString();
    }
    ApplicationState* state = GetApplicationState();
    const int type = state->orvaneComponentType;
    const bool highRes = state->orvaneHighResHostedMedia;
    QString custom, image, highImage, imageSource, mp4, mp4hd, mp4uhd, mp4Source;
    OrvaneMetaData customRate, imageRate, imageSourceRate, mp4Rate, mp4SourceRate;
    const QStringList names = componentNames();
    for (const QJsonValue& entry : version.value("components").toArray()) {
        const QJsonObject component = entry.toObject();
        const QString name = component.value("name").toString();
        OrvaneMetaData rate;
        getMetaDataFromComponent(component, rate);
        // Takes the source's id from the metadata of the web component made from it, together with
        // that component's frame rate. It needs no location on the component, unlike the direct
        // candidates.
        const auto sources = [&](QString& into, OrvaneMetaData& intoRate) {
            for (const QJsonValue& meta : component.value("metadata").toArray()) {
                if (meta.toObject().value("key").toString() ==
                    QLatin1String("source_component_id")) {
                    into = meta.toObject().value("value").toString();
                    intoRate = rate;
                }
            }
        };
        // Type 2 matches whole names from the setting and skips the web components altogether, so
        // with no match the result is empty and not a web version.
        if (2 == type) {
            for (const QString& part : names) {
                if (part.trimmed() == name && hasLocations(component)) {
                    custom = resourceOf(component);
                    customRate = rate;
                }
            }
            continue;
        }
        if (name.endsWith("image") || (name.endsWith("image-high") && highRes)) {
            if (hasLocations(component)) {
                (name.endsWith("image") ? image : highImage) = resourceOf(component);
                imageRate = rate;
            }
            sources(imageSource, imageSourceRate);
        }
        if (name.endsWith("mp4") ||
            ((name.endsWith("mp4-1080") || name.endsWith("mp4-2160")) && highRes)) {
            if (hasLocations(component)) {
                (name.endsWith("mp4")        ? mp4
                 : name.endsWith("mp4-1080") ? mp4hd
                                             : mp4uhd) = resourceOf(component);
                mp4Rate = rate;
            }
            sources(mp4Source, mp4SourceRate);
        }
    }
    // Sets the caller's frame rate along with the id, so the two come from the same choice.
    const auto pick = [&metaData](const QString& id, const OrvaneMetaData& rate) {
        metaData = rate;
        return id;
    };
    // Type 3 wants the source file, that of an mp4 before that of an image. If no component names
    // a source, it goes on to the web versions below.
    if (3 == type && !mp4Source.isEmpty()) {
        return pick(mp4Source, mp4SourceRate);
    }
    if (3 == type && !imageSource.isEmpty()) {
        return pick(imageSource, imageSourceRate);
    }
    if (2 == type && !custom.isEmpty()) {
        return pick(custom, customRate);
    }
    // An image wins over an mp4 when both exist, and within each the highest resolution found
    // wins. The high ones are filled only when the high-resolution setting is on.
    if (!highImage.isEmpty() || !image.isEmpty()) {
        return pick(!highImage.isEmpty() ? highImage : image, imageRate);
    }
    if (!mp4uhd.isEmpty() || !mp4hd.isEmpty() || !mp4.isEmpty()) {
        return pick(!mp4uhd.isEmpty() ? mp4uhd : !mp4hd.isEmpty() ? mp4hd : mp4, mp4Rate);
    }
    return QString();
}

// Considers the web versions alone, whatever component type or resolution is set, and skips
// components without a location.
QString getWebBaseResourceIdFromObject(QJsonObject& version) {
    QString image, highImage, mp4, mp4hd, mp4uhd;
    for (const QJsonValue& entry : version.value("components").toArray()) {
        const QJsonObject component = entry.toObject();
        if (!hasLocations(component)) {
            continue;
        }
        const QString name = component.value("name").toString();
        QString* into = name.endsWith("image")        ? &image
                        : name.endsWith("image-high") ? &highImage
                        : name.endsWith("mp4")        ? &mp4
                        : name.endsWith("mp4-1080")   ? &mp4hd
                        : name.endsWith("mp4-2160")   ? &mp4uhd
                                                      : nullptr;
        if (into) {
            *into = resourceOf(component);
        }
    }
    // The order of this list is the preference: a version with "image" and "mp4-2160" gives the
    // image, one with "mp4" and "mp4-1080" the latter.
    for (const QString* best : {&highImage, &image, &mp4uhd, &mp4hd, &mp4}) {
        if (!best->isEmpty()) {
            return *best;
        }
    }
    return QString();
}

// Applies to component type 2 only. The first component with a name from the setting decides, even
// if the answer is empty because it lies on the server; later matches are not looked at.
QString getLocalFileComponentIdFromObject(QJsonObject& version,
                                          std::map<QString, QString>& locationLabels) {
    if (2 != GetApplicationState()->orvaneComponentType) {
        return QString();
    }
    const QStringList names = componentNames();
    for (const QJsonValue& entry : version.value("components").toArray()) {
        const QJsonObject component = entry.toObject();
        const QString name = component.value("name").toString();
        if (std::none_of(names.begin(), names.end(),
                         [&name](const QString& part) { return part.trimmed() == name; })) {
            continue;
        }
        const QJsonObject location = firstLocation(component).value("location").toObject();
        // Without a location id there is no label to look up, so the component is taken as local.
        if (!hasLocations(component) || !location.contains("id")) {
            return component.value("id").toString();
        }
        const auto label = locationLabels.find(location.value("id").toString());
        return label != locationLabels.end() && label->second == QLatin1String("Server")
                   ? QString()
                   : component.value("id").toString();
    }
    return QString();
}
