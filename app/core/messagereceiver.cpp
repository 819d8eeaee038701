/*
 * Passes command lines between instances of the player: a secondary packs its arguments into JSON,
 * and the primary unpacks them, hands custom-scheme links to the application controller and gives
 * the rest to the command-line controller. The start-up function chooses the role, so it has to
 * run before the caller goes on with a normal start.
 */
#include "app/core/messagereceiver.h"

#include "app/core/applicationcontroller.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/localpath.h"
#include "app/core/singleapplication.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace {

const char* const schemePrefix = "duruvadezira://";

} // namespace

MessageReceiver* MessageReceiver::Get() {
    static MessageReceiver receiver;
    return &receiver;
}

void MessageReceiver::receivedMessage(int, QByteArray message) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Parse error at " << error.offset << ":" << error.errorString();
        return;
    }
    // Missing or wrongly typed "args" reads as an empty array, so such a message does nothing.
    const QJsonArray args = document.object().value("args").toArray();
    std::vector<std::string> kept;
    for (const auto& value : args) {
        QString arg = value.toString();
        if (arg.startsWith(schemePrefix)) {
            GetApplicationController()->HandleUrl(arg);
        } else {
            kept.push_back(localpath::bytes(arg));
        }
    }
    if (kept.size() >= 2) {
        GetCommandLineContoller()->SetCommandLineArgs(kept);
        GetCommandLineContoller()->RunCommandLineArgs();
    }
}

QByteArray SingleApplicationMessage(const QStringList& arguments) {
    // A path's text keeps the bytes of its name that are not UTF-8 (as lone surrogates, which
    // JSON writes as "\udcXX" escapes); a player that reads them as Qt's text loses only those.
    QJsonArray args;
    const QDir current(localpath::text(localpath::absolute(".")));
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        // The primary runs in another working folder: send paths it can open.
        if (i > 0 && !arg.isEmpty() && !arg.startsWith('-') && !arg.contains("://") &&
            QDir::isRelativePath(arg)) {
            // From the folder /music, "../a.wav" becomes "/music/../a.wav" and then "/a.wav".
            // Options, URLs and the program path at index 0 go out unchanged.
            arg = QDir::cleanPath(current.absoluteFilePath(arg));
        }
        args.append(arg);
    }
    QJsonObject object;
    object.insert("args", args);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool SingleApplicationHandleStartUpArgs(SingleApplication& app) {
    if (app.isSecondary()) {
        const QStringList arguments = app.arguments();
        if (arguments.size() > 1) {
            app.sendMessage(SingleApplicationMessage(arguments), 100);
        }
        return true;
    }
    QObject::connect(&app, &SingleApplication::receivedMessage, MessageReceiver::Get(),
                     [](quint32 id, QByteArray message) {
                         // The signal's instance id is unsigned while the slot takes an int, hence
                         // the lambda with its cast.
                         MessageReceiver::Get()->receivedMessage(static_cast<int>(id), message);
                     });
    return false;
}
