/*
 * Asks the update server for an XML answer, compares its versions with the running one, and then
 * either lets the program log in or closes it. checkForUpdatesAndValidVersion sends the request,
 * and its reply handler does the rest once the request has finished, whether it worked or not. The
 * handler may offer a newer version, and it ends in exactly one of two ways, decided by the shared
 * validVersion flag: a delayed login, or a message followed by shutdown.
 */
#include "app/core/applicationcontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/servicehooks.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// The count tells how many numbers were really read, which separates "1" from "1.0" although both
// leave minor at 0.
struct VersionNumbers {
    unsigned int major = 0;
    unsigned int minor = 0;
    unsigned int patch = 0;
    int count = 0;
};

VersionNumbers readVersion(const std::string& text) {
    VersionNumbers out;
    // sscanf's rules on purpose: leading white space skipped, reading stops at the first
    // character that does not fit, missing numbers stay 0.
    const int count = std::sscanf(text.c_str(), "%u.%u.%u", &out.major, &out.minor, &out.patch);
    // sscanf returns a negative value for empty text; that becomes 0 numbers read. "1.2.x" gives
    // 1, 2, 0 with a count of 2.
    out.count = count < 0 ? 0 : count;
    return out;
}

// Drops a patch of zero: 1.0.0 gives "1.0", while 1.0.5 stays "1.0.5". IsNewerVersion uses it to
// tell a plain version from one with extra text.
std::string canonicalVersion(const VersionNumbers& v) {
    char buffer[64] = {};
    if (v.patch != 0) {
        std::snprintf(buffer, sizeof(buffer), "%u.%u.%u", v.major, v.minor, v.patch);
    } else if (v.major != 0) {
        std::snprintf(buffer, sizeof(buffer), "%u.%u", v.major, v.minor);
    } else {
        std::snprintf(buffer, sizeof(buffer), "%u", 0U);
    }
    return buffer;
}

} // namespace

// The version that the update comparisons use. The request's user agent takes the application
// version set in Qt instead.
QString ApplicationController::RunningVersion() {
    return QString("%1.%2.%3").arg(1).arg(0).arg(5);
}

// True only when the candidate is strictly newer. Parts are compared as numbers, so 1.0.10 is
// newer than 1.0.5, which a text comparison would get wrong.
bool ApplicationController::IsNewerVersion(const std::string& current,
                                           const std::string& candidate) {
    const VersionNumbers a = readVersion(current);
    const VersionNumbers b = readVersion(candidate);
    // At least major and minor must be readable on both sides, so a garbled or empty server text
    // never counts as newer.
    if (a.count < 2 || b.count < 2) {
        return false;
    }
    if (a.major != b.major) {
        return b.major > a.major;
    }
    if (a.minor != b.minor) {
        return b.minor > a.minor;
    }
    if (a.patch != b.patch) {
        return b.patch > a.patch;
    }
    // The numbers are equal here, so the text decides. A plain version beats one with a suffix:
    // "1.0.5" is newer than "1.0.5-beta", but not the other way round. Two other texts are
    // compared character by character.
    const std::string canonical = canonicalVersion(a);
    if (current == canonical) {
        return false;
    }
    if (candidate == canonical) {
        return true;
    }
    return current < candidate;
}

void ApplicationController::checkTranslatedBinary() {}

void ApplicationController::checkForUpdatesAndValidVersion() {
    QNetworkRequest request(updateCheckUrl);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString("%1/%2").arg(QCoreApplication::applicationName(),
                                           QCoreApplication::applicationVersion()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Ten seconds without data abort the request, which still emits finished; the handler
    // therefore runs and startup goes on without the server.
    request.setTransferTimeout(10000);
    QNetworkReply* reply = _network->get(request);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply] { checkForUpdatesAndValidVersionReply(reply); });
    // Only logged, not ignored, so the request ends with an error.
    connect(reply, &QNetworkReply::sslErrors, this, [](const QList<QSslError>& errors) {
        qWarning() << "Update check SSL errors:" << errors;
    });
}

void ApplicationController::checkForUpdatesAndValidVersionReply(QNetworkReply* data) {
    ApplicationState* state = GetApplicationState();
    ServiceHooks& hooks = GetServiceHooks();
    // Deletion waits for the event loop, so the reply stays readable in this handler.
    data->deleteLater();
    const int status = data->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means the reply carried no HTTP status, as with a URL that is not HTTP; the network
    // error alone decides then.
    const bool ok = data->error() == QNetworkReply::NoError &&
                    (status == 0 || (status >= 200 && status <= 299));
    QString newest;
    QString minimumVersion;
    if (ok) {
        QDomDocument document;
        document.setContent(QString::fromUtf8(data->readAll().trimmed()));
        const QDomElement root = document.firstChildElement();
        // An answer without a root element changes nothing, and the hook below still gets ok as
        // true, with both versions empty.
        if (!root.isNull()) {
            const QDomNodeList minimum = root.elementsByTagName("min_valid_version");
            if (!minimum.isEmpty()) {
                minimumVersion = minimum.item(0).toElement().text();
                const std::string text = minimumVersion.toStdString();
                // The flag is only ever cleared here. With 1.0.5 running, a minimum of 1.0.6
                // clears it and 1.0.5 does not; a failed request leaves it as it was.
                if (IsNewerVersion(RunningVersion().toStdString(), text)) {
                    state->validVersion = false;
                }
            }
            const QDomNodeList latestList = root.elementsByTagName("version");
            if (!latestList.isEmpty()) {
                const QString latest = latestList.item(0).toElement().text();
                newest = latest;
                // The ignored version is matched as exact text, so ignoring 1.0.6 does not silence
                // 1.0.7.
                if (latest.toStdString() != state->ignoreThisVersion &&
                    IsNewerVersion(RunningVersion().toStdString(), latest.toStdString())) {
                    const QString heading =
                        tr("A new version of the %1\nis now available.").arg("Mirelo Player");
                    // The version text comes from the server and the box shows rich text:
                    // it goes in as plain text, never as markup.
                    const QString text = tr("Version %1 can now be downloaded from the %2")
                                             .arg(latest.toHtmlEscaped(),
                                                  QString("<a href=\"%1\">Mirelo website.</a>")
                                                      .arg(productPageUrl.toHtmlEscaped()));
                    const QString check = tr("Ignore this version");
                    if (hooks.messageBoxWithCheckBox) {
                        if (hooks.messageBoxWithCheckBox(heading, text, check, true)) {
                            state->ignoreThisVersion = latest.toStdString();
                        }
                    } else {
                        // No box with a check box yet: the user is still told.
                        hooks.messageBoxWithCheckBox.reportNotConnected();
                        mirelo::core::showMessage(heading, text);
                    }
                }
            }
        }
    }
    // Called for failed checks too, and before the login or shutdown below.
    if (hooks.updateCheckAnswered) {
        hooks.updateCheckAnswered(ok, newest, minimumVersion);
    }
    if (state->validVersion) {
        // Also reached when the server could not be asked, as long as the flag is still set. The
        // timer captures nothing from the controller and looks up the hooks when it fires.
        QTimer::singleShot(100, qApp, [] { GetServiceHooks().tryAutoLogin(); });
        return;
    }
    // The user is told before the program closes, whoever is there to do it.
    if (hooks.sessionMinimumProtocolError) {
        hooks.sessionMinimumProtocolError();
    } else {
        hooks.sessionMinimumProtocolError.reportNotConnected();
        QString title;
        QString text;
        VersionTooOldMessage(title, text);
        mirelo::core::showMessage(title, text);
    }
    // Must come after the message, or the program could close before the user learns why.
    if (hooks.shutDownWithoutConformation) {
        hooks.shutDownWithoutConformation();
    } else {
        hooks.shutDownWithoutConformation.reportNotConnected();
        QCoreApplication::exit(0);
    }
}

void ApplicationController::VersionTooOldMessage(QString& title, QString& text) const {
    title = tr("This Version of %1 Is Too Old").arg("Mirelo Player");
    // The link is added outside the translated sentence, so translators handle no markup, and
    // arg("Mirelo Player") applies to the sentence alone.
    text = tr("This version of %1 is no longer supported by our servers, the latest version can "
              "be downloaded from the ")
               .arg("Mirelo Player") +
           QString("<a href=\"%1\">Mirelo website.</a>").arg(productPageUrl.toHtmlEscaped());
}
