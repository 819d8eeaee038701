/*
 * Carries one PNG to the site as a chain of requests driven by replies: each step sets `state` and
 * sends, and onFinished reads `state` to judge the answer and start the next step. Failures of a
 * step gather in failAttempt, which repeats that step or ends the upload through finish.
 * `uploadLinkInfo` from step 0 feeds both later steps, so the order cannot change. `calledBack`
 * decides who still owns the blind data when the object dies.
 */
#include "app/shotgun/shotguns3upload.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/shotgun/shotgun.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <cstdlib>
#include <set>

int ShotgunS3Upload::shotgunUploadCounter = 0;
QMutex* ShotgunS3Upload::shotgunUploadCounterMutux = new QMutex;

namespace {

// failAttempt counts before it compares, so 3 means the first try and two repeats.
constexpr int kAttempts = 3;

// A function-local static, so the set exists by the time the first constructor inserts into it.
std::set<ShotgunS3Upload*>& liveUploads() {
    static std::set<ShotgunS3Upload*> uploads;
    return uploads;
}

} // namespace

ShotgunS3Upload::ShotgunS3Upload() {
    liveUploads().insert(this);
}

ShotgunS3Upload::~ShotgunS3Upload() {
    liveUploads().erase(this);
    // Replies still in flight go with the manager before the file they may read.
    disconnect(&manager, nullptr, this, nullptr);
    // abort() makes the manager emit finished at once; without the disconnect above, onFinished
    // would run and could send the step again from an object being destroyed.
    for (QNetworkReply* reply : manager.findChildren<QNetworkReply*>()) {
        reply->abort();
        delete reply;
    }
    if (file) {
        file->close();
        delete file;
    }
    // Once `calledBack` is set, finish has already handed the blind data on or released it, so
    // releasing it here as well would free it twice.
    if (!calledBack && releaseBlindData && blindData) {
        releaseBlindData(blindData);
    }
}

void ShotgunS3Upload::DropAllForTests() {
    // Iterates over a copy, because each delete erases its entry from the live set and would
    // invalidate the iterator.
    const std::set<ShotgunS3Upload*> uploads = liveUploads();
    for (ShotgunS3Upload* upload : uploads) {
        delete upload;
    }
}

void ShotgunS3Upload::SetCallback(Shotgun* target, Callback handler) {
    callbackObject = target;
    callback = handler;
}

// `entityType` wins over the frame: "Version" with frame 11 is a thumbnail, while an empty type
// with frame 11 is a note attachment.
bool ShotgunS3Upload::linksToNote() const {
    if (!entityType.isEmpty()) {
        return entityType == QLatin1String("Note");
    }
    return -1 != frame;
}

void ShotgunS3Upload::Start() {
    retryCount = 0;
    ObtainS3Credentials();
}

void ShotgunS3Upload::postForm(const QString& path,
                               const QList<std::pair<QString, QString>>& fields) {
    // Connects once per object; a second connection would run onFinished twice for one reply. The
    // put in UploaadToS3 relies on this too, since step 0 has gone through here before it.
    if (!connected) {
        connected = true;
        connect(&manager, &QNetworkAccessManager::finished, this, &ShotgunS3Upload::onFinished);
        connect(&manager, &QNetworkAccessManager::sslErrors, this, &ShotgunS3Upload::onSSLErrors);
    }
    // Only scheme, host and port of `siteUrl` matter here, as its path, query and fragment are
    // replaced.
    QUrl url(siteUrl);
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    QByteArrayList pairs;
    for (const auto& [name, value] : fields) {
        // Encoding both sides keeps '&', '=' and the line breaks inside `uploadLinkInfo` from
        // splitting the form.
        pairs << QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(transferTimeoutMs);
    manager.post(request, pairs.join('&'));
}

void ShotgunS3Upload::ObtainS3Credentials() {
    const bool attachment = linksToNote();
    QString name;
    {
        // The lock covers the read of the counter as well as its increment, so two uploads cannot
        // take the same value.
        QMutexLocker locker(shotgunUploadCounterMutux);
        const int random = std::rand() % 9999;
        name = QStringLiteral("annot_") + QString::number(shotgunUploadCounter) +
               QString::number(random) + QUuid::createUuid().toString(QUuid::WithBraces);
        // Frames are zero-based here and one-based in the name: frame 11 ends in ".12.png". A Note
        // upload without a frame gets no such suffix.
        if (attachment && -1 != frame) {
            name += QLatin1Char('.') + QString::number(frame + 1);
        }
        name += QStringLiteral(".png");
        shotgunUploadCounter = (shotgunUploadCounter + 1) % 4095;
    }
    name.remove(QLatin1Char('{'));
    name.remove(QLatin1Char('}'));
    uploadFileName = name;
    state = 0;
    postForm(QStringLiteral("/upload/api_get_upload_link_info"),
             {{"session_token", sessionToken},
              {"upload_type", attachment ? "Attachment" : "Thumbnail"},
              {"filename", uploadFileName},
              {"multipart_upload", "false"}});
}

void ShotgunS3Upload::UploaadToS3() {
    state = 1;
    if (!file) {
        file = new QFile(filePath);
    }
    // failAttempt calls straight back into this method, so an unreadable file uses up its attempts
    // in nested calls and finish has run before the outermost returns. Nothing may follow the call
    // but the return.
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        // An image that cannot be read is a failed attempt of this step.
        failAttempt();
        return;
    }
    // The file stays open between attempts, so a repeat has to rewind or it would read an empty
    // body.
    file->seek(0);
    QByteArray body = file->readAll();
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!body.startsWith(pngSignature)) {
        // The upload is named and sent as a PNG: a frame saved in another format (a JPEG by
        // default) is converted, so the site keeps what the name and type say.
        const QImage image = QImage::fromData(body);
        body.clear();
        QBuffer buffer(&body);
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
            failAttempt();
            return;
        }
    }
    // The second line of the link reply is the address; trimmed() also drops a trailing carriage
    // return.
    const QStringList parts = uploadLinkInfo.split(QLatin1Char('\n'));
    QNetworkRequest request(QUrl(parts.value(1).trimmed()));
    request.setRawHeader("Content-Type", "image/png");
    request.setRawHeader(
        "Content-Disposition",
        QStringLiteral("attachment; filename=\"%1\"").arg(uploadFileName).toLocal8Bit());
    request.setTransferTimeout(transferTimeoutMs);
    manager.put(request, body);
}

void ShotgunS3Upload::FinaliseSendNoteAttachement() {
    state = 2;
    postForm(QStringLiteral("/upload/api_link_file"), {{"session_token", sessionToken},
                                                       {"entity_type", "Note"},
                                                       {"entity_id", QString::number(entityId)},
                                                       {"upload_link_info", uploadLinkInfo}});
}

void ShotgunS3Upload::FinaliseVersionThumbnail() {
    state = 3;
    postForm(QStringLiteral("/upload/api_link_file"), {{"session_token", sessionToken},
                                                       {"entity_type", "Version"},
                                                       {"entity_id", QString::number(entityId)},
                                                       {"upload_link_info", uploadLinkInfo}});
}

void ShotgunS3Upload::onFinished(QNetworkReply* reply) {
    QString body = QString::fromUtf8(reply->readAll());
    // An answer of any HTTP status arrived whole; one cut off by the connection or the time
    // limit failed, whatever status its headers gave.
    const QNetworkReply::NetworkError error = reply->error();
    // The two ranges are Qt's content and server errors. A 404 counts as arrived with status 404,
    // while a timeout after a 200 header gets status 0 and cannot pass as success.
    const bool arrived = QNetworkReply::NoError == error ||
                         (error >= QNetworkReply::ContentAccessDenied &&
                          error < QNetworkReply::ProtocolUnknownError) ||
                         error >= QNetworkReply::InternalServerError;
    const int status =
        arrived ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    // The reply is still emitting its signal, so it must not be deleted directly here.
    reply->deleteLater();
    if (calledBack) {
        return;
    }
    switch (state) {
        case 0: {
            // "1", then the upload address on the next line.
            const QStringList parts = body.split(QLatin1Char('\n'));
            // This step is judged by the body, not by the status: a reply without the leading "1"
            // or without an address is a failed attempt.
            if (arrived && body.startsWith(QLatin1Char('1')) && parts.size() > 1 &&
                !parts[1].trimmed().isEmpty()) {
                uploadLinkInfo = body;
                retryCount = 0;
                UploaadToS3();
                return;
            }
            break;
        }
        case 1:
            if (200 == status) {
                // Resetting the count on success gives the next step its own full set of attempts.
                retryCount = 0;
                if (linksToNote()) {
                    FinaliseSendNoteAttachement();
                } else {
                    FinaliseVersionThumbnail();
                }
                return;
            }
            break;
        default:
            if (200 == status) {
                retryCount = 0;
                finish(body, false);
                return;
            }
            break;
    }
    failAttempt();
}

// Repeats at once, with no delay. The first and second failures run the step of `state` again; the
// third ends the upload with an empty reply.
void ShotgunS3Upload::failAttempt() {
    ++retryCount;
    if (retryCount >= kAttempts) {
        QString nothing;
        finish(nothing, true);
        return;
    }
    switch (state) {
        case 0:
            ObtainS3Credentials();
            break;
        case 1:
            UploaadToS3();
            break;
        case 2:
            FinaliseSendNoteAttachement();
            break;
        default:
            FinaliseVersionThumbnail();
            break;
    }
}

// Runs once per upload. `calledBack` is set before the handler runs, so the destructor leaves the
// blind data alone, and no member is touched after the handler returns.
void ShotgunS3Upload::finish(QString& reply, bool failed) {
    calledBack = true;
    deleteLater();
    if (callbackObject && callback) {
        (callbackObject->*callback)(reply, blindData, serial, failed);
    } else if (releaseBlindData && blindData) {
        releaseBlindData(blindData);
    }
}

void ShotgunS3Upload::onSSLErrors(QNetworkReply*, const QList<QSslError>& errors) {
    // "shotgunIgnoreSSLErrors" turns no check off: a site the system does not trust is trusted
    // through the certificate bundle ("CA_BUNDLE"). The errors are logged, and the step fails.
    if (!GetApplicationState()->shotgunEnableLogging) {
        return;
    }
    FileLog::Get()->LogToNamedFile("flow.txt", QStringLiteral("ShotgunS3Upload SSL Errors:"));
    for (const QSslError& error : errors) {
        FileLog::Get()->LogToNamedFile("flow.txt", error.errorString());
    }
}
