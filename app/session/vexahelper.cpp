/*
 * Turns Vexa commands into compact JSON text and received text back into a JSONParseResult. Both
 * send methods build their text through the static text methods, which share one document builder,
 * add the sender id of the current client and pass the result to the controller's
 * SessionSendToServer. In the other direction ParseResult reads the text and ParseJSON walks its
 * array of one-key objects. ConnectToServer stores the session key before it opens the socket, but
 * the send methods take the key to write as an argument.
 */
#include "app/session/vexahelper.h"

#include "app/core/platform.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Parsing stops at the first character that does not fit: "12abc" gives 12 and "abc" gives 0. A
// real 0 and an unreadable text look the same, so use VexaArgumentInRange where the two must be
// told apart.
int VexaArgumentInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

namespace {

//! Texts go out up to their first NUL byte, as the C strings they were.
QString text(const std::string& value) {
    return QString::fromUtf8(value.c_str());
}

// Each field gets an object of its own because QJsonObject sorts its keys. The array around these
// objects is what keeps the fields in their fixed order.
QJsonObject one(const char* key, const QJsonValue& value) {
    QJsonObject object;
    object.insert(QLatin1String(key), value);
    return object;
}

// The command id is a QJsonValue because the two kinds of message differ: sync commands write it
// as a string, session commands as a number.
std::string document(const std::string& sessionKey, const std::string& command,
                     const std::vector<std::string>& args, const std::string& type,
                     const std::string& includeMe, const QJsonValue& commandId, int syncObjectId,
                     const std::string& sender, long timeStamp) {
    QJsonArray arguments;
    for (const std::string& arg : args) {
        arguments.append(text(arg));
    }
    char stamp[50];
    // The stamp is written as a string of decimal digits, not as a JSON number; stampValue reads
    // both forms.
    std::snprintf(stamp, sizeof stamp, "%lu", static_cast<unsigned long>(timeStamp));
    QJsonArray fields;
    fields.append(one("sessionKey", text(sessionKey)));
    fields.append(one("command", text(command)));
    fields.append(one("args", arguments));
    fields.append(one("type", text(type)));
    fields.append(one("includeMe", text(includeMe)));
    fields.append(one("commandId", commandId));
    fields.append(one("syncObjectId", syncObjectId));
    fields.append(one("sender", text(sender)));
    fields.append(one("timeStamp", QString::fromLatin1(stamp)));
    QJsonObject root;
    // With key "K" and command "Loop" the text begins
    // {"korvala":[{"sessionKey":"K"},{"command":"Loop"}, and the other seven fields follow.
    root.insert(QLatin1String("korvala"), fields);
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

long secondsNow() {
    return static_cast<long>(timeOfDayInSeconds());
}

// Anything but a string reads as empty. A numeric command id, as SessionCommandText writes it,
// thus reads as an empty text, which is not the same as the 0xFF default of a message without the
// field.
std::string valueText(const QJsonValue& value) {
    return value.isString() ? value.toString().toStdString() : std::string();
}

//! A time stamp as a whole number, a string of decimal digits included: a relaying server may
//! hand the writer's string on unchanged. Anything else reads as 0.
std::int64_t stampValue(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53, about
        // 9.007e15; the limit stays just below that. 1700000000 passes, while 1.5 gives 0.
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.0e15) {
            return static_cast<std::int64_t>(number);
        }
        return 0;
    }
    if (value.isString()) {
        bool ok = false;
        // The whole string has to be a number: "1700000000" is taken, "17x" gives 0.
        const qlonglong number = value.toString().toLongLong(&ok, 10);
        return ok ? number : 0;
    }
    return 0;
}

} // namespace

std::string VexaHelper::SyncCommandText(const std::string& commandId, int syncObjectId,
                                        const std::string& type, const std::string& sessionKey,
                                        const std::string& command,
                                        const std::vector<std::string>& args,
                                        const std::string& includeMe, long timeStamp,
                                        const std::string& sender) {
    return document(sessionKey, command, args, type, includeMe, text(commandId), syncObjectId,
                    sender, timeStamp);
}

std::string VexaHelper::SessionCommandText(int commandId, int syncObjectId,
                                           const std::string& sessionKey,
                                           const std::string& command,
                                           const std::vector<std::string>& args,
                                           const std::string& includeMe, long timeStamp,
                                           const std::string& sender) {
    return document(sessionKey, command, args, "single", includeMe, commandId, syncObjectId, sender,
                    timeStamp);
}

void VexaHelper::SendSyncCommand(std::string commandId, int syncObjectId, std::string& type,
                                 std::string& sessionKey, std::string& command,
                                 std::vector<std::string>& args, std::string includeMe,
                                 long timeStamp) {
    // A caller passes 0 to have the message stamped now; a real stamp such as 1700000000 goes out
    // unchanged.
    if (timeStamp < 1) {
        timeStamp = secondsNow();
    }
    GetVexaController()->SessionSendToServer(SyncCommandText(commandId, syncObjectId, type,
                                                             sessionKey, command, args, includeMe,
                                                             timeStamp, GetVexa()->senderId));
}

void VexaHelper::SendSessionCommand(int commandId, int syncObjectId, std::string& sessionKey,
                                    std::string& command, std::vector<std::string>& args,
                                    std::string includeMe) {
    GetVexaController()->SessionSendToServer(SessionCommandText(commandId, syncObjectId, sessionKey,
                                                                command, args, includeMe,
                                                                secondsNow(), GetVexa()->senderId));
}

bool VexaHelper::ConnectToServer(std::string& protocol, std::string& host, int port,
                                 std::string key) {
    VexaController* controller = GetVexaController();
    QString hostText = QString::fromStdString(host);
    // The check comes before anything is stored, so a refused host leaves the former session key
    // in place and opens no socket.
    if (controller->IsAddressForLoopBackOrLocalHost(hostText)) {
        return false;
    }
    // Stored before the socket opens, because dispatch compares the key of each incoming message
    // with it.
    sessionKey = std::move(key);
    char url[256];
    std::snprintf(url, sizeof url, "%s://%s:%d", protocol.c_str(), host.c_str(), port);
    controller->SessionConnectToServer(url);
    // True means that the connection was asked for, not that it stands.
    return true;
}

JSONParseResult VexaHelper::ParseResult(const char* text) {
    JSONParseResult result;
    if (!text) {
        return result;
    }
    // Text that is not JSON gives a null document, so the result keeps its defaults. Its empty
    // command then matches no row in dispatch, which looks at the raw text instead.
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    ParseJSON(doc, result);
    return result;
}

void VexaHelper::ParseJSON(QJsonDocument& doc, JSONParseResult& result) {
    if (!doc.isObject()) {
        return;
    }
    const QJsonObject root = doc.object();
    if (!root.contains(QLatin1String("korvala"))) {
        return;
    }
    // A value that is not an array reads as an empty one, and an element that is not an object
    // holds none of the keys below, so malformed parts are passed over without an error.
    const QJsonArray fields = root.value(QLatin1String("korvala")).toArray();
    for (const QJsonValue& field : fields) {
        const QJsonObject object = field.toObject();
        // The first of these keys that the element holds decides; its other keys are ignored.
        if (object.contains(QLatin1String("sessionKey"))) {
            result.sessionKey = valueText(object.value(QLatin1String("sessionKey")));
        } else if (object.contains(QLatin1String("sender"))) {
            result.sender = valueText(object.value(QLatin1String("sender")));
        } else if (object.contains(QLatin1String("timeStamp"))) {
            result.timeStamp = stampValue(object.value(QLatin1String("timeStamp")));
        } else if (object.contains(QLatin1String("args"))) {
            // An argument that is not a string is kept as an empty text, not skipped, so those
            // after it keep their positions.
            for (const QJsonValue& arg : object.value(QLatin1String("args")).toArray()) {
                result.args.push_back(valueText(arg));
            }
        } else if (object.contains(QLatin1String("command"))) {
            result.command = valueText(object.value(QLatin1String("command")));
        } else if (object.contains(QLatin1String("type"))) {
            result.type = valueText(object.value(QLatin1String("type")));
        } else if (object.contains(QLatin1String("syncObjectId"))) {
            const QJsonValue value = object.value(QLatin1String("syncObjectId"));
            // Accepts the id as a string or as a number: "7" and 7 both give 7, while "7x" and 7.5
            // give 0. Only a message without the field keeps the default of -1.
            if (value.isString()) {
                bool ok = false;
                const int number = value.toString().toInt(&ok, 10);
                result.syncObjectId = ok ? number : 0;
            } else {
                result.syncObjectId = value.toInt(0);
            }
        } else if (object.contains(QLatin1String("commandId"))) {
            result.commandId = valueText(object.value(QLatin1String("commandId")));
        }
    }
}

// One lock and one release leave the counter at 2, so the logged figure tells how many calls were
// made, not how many locks were held.
VexaMutex::~VexaMutex() {
    qDebug().noquote() << QStringLiteral("Killing VexaMutex with lockcount %1").arg(counter);
}

void VexaMutex::lock() {
    mutex.lock();
    ++counter;
}

void VexaMutex::release() {
    mutex.unlock();
    ++counter;
}
