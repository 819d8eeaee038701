// The approval of an asset version: read when the item becomes current, set, withdrawn or
// requested with the user's answer, and read again at the end of every change.

#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelojson.h"
#include "app/playlist/playlistcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds the text that travels with a request as its blind data and comes back to the response
// handler, which has no other link to the item. An answerId of -1 marks a plain read with no
// caller waiting for an answer.
QJsonObject approvalContext(unsigned int movieId, const QString& assetId, const QString& versionId,
                            int answerId) {
    // The id is widened to 64 bits because JSON has no unsigned type: an id above 2147483647 would
    // turn negative as an int.
    return QJsonObject{{"MovieIndex", static_cast<qint64>(movieId)},
                       {"assetId", assetId},
                       {"versionId", versionId},
                       {"answerId", answerId}};
}

// Never empty, since it starts with the status; callers rely on that because an empty text means
// success. Status 404 with the reply "Not found" gives "404 Not found", and status 0 without a
// reply gives "0". The reply is cut to its first 200 characters.
QString errorText(int status, const QString& replyText) {
    QString error = QString::number(status);
    if (!replyText.isEmpty()) {
        error += " " + replyText.left(200);
    }
    return error;
}

} // namespace

// Decides from the share's kind, its reply URL flag and its user list, then from the status of the
// last approval read. That status is 0 while a read is under way, which passes the test, so only
// an answer of 400 or more turns the result to false.
bool Mirelo::showApprovalForShare() const {
    if ("collections" == sharedObjectType || !shareReplyUrlEmpty) {
        return false;
    }
    for (const QString& email : shareUserEmails) {
        if ("_SHARE_LINK_" == email) {
            return false;
        }
    }
    return approvalRequestStatus < 400;
}

void Mirelo::setUpApprovalForAssetAndVersion(unsigned int movieId, const QString& assetId,
                                             const QString& versionId) {
    // Forgets the status of the previous item: a 403 left from it would keep showApprovalForShare
    // false until the new answer came.
    approvalRequestStatus = 0;
    const QString asset = PathId(assetId);
    const QString version = PathId(versionId);
    // Both ids become parts of the path, so an id that PathId turns into an empty text ends the
    // read here, with nothing queued.
    if (asset.isEmpty() || version.isEmpty()) {
        return;
    }
    queue(QStringLiteral("/API/assets/v1/assets/%1/versions/%2/approvals/request/")
              .arg(asset, version),
          1, &Mirelo::setUpApprovalForAssetAndVersionResponse,
          stringToBlindData(CompactJson(approvalContext(movieId, assetId, versionId, -1))));
}

// Stores the status first, then the approval if the reply can be read, and refreshes the main
// window in either case, so a failed read also reaches the display.
void Mirelo::setUpApprovalForAssetAndVersionResponse(QString& replyText, void* blindData,
                                                     int status, MireloReplyHeaders&) {
    approvalRequestStatus = status;
    QJsonObject context;
    {
        // The block ends the life of the held text as soon as its content has been copied into
        // context.
        MireloBlindText held(blindData);
        context = held.object();
    }
    // Status 0 passes this test too, but an empty reply is not valid JSON, so the item then keeps
    // the approval it had.
    if (status <= 399) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8(), &error);
        if (QJsonParseError::NoError == error.error && document.isObject()) {
            // A missing status, or one that is not a string, reads as an empty text and is still
            // stored as a received approval.
            const std::string approval = document.object().value("status").toString().toStdString();
            PlaylistController* playlist = GetPlaylistController();
            // The lock spans the index check and the write, so the item found valid is still the
            // one written to. The playlist may have changed while the request was out.
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            // A context without the index gives -1, which the cast turns into 4294967295; the
            // check below decides whether the index is used.
            const unsigned int id =
                static_cast<unsigned int>(context.value("MovieIndex").toInteger(-1));
            if (playlist->MovieIndexIsValid(id)) {
                playlist->GetMovie(id)->mireloApprovalStatus = {true, approval};
            }
        }
    }
    if (MainWindow* window = getMainWindow()) {
        window->UpdateMireloApproval();
    }
}

// Turns the user's choice into one request. Codes 0 and 1 send a status to the approvals path, 2
// goes to its "request/" path without a body, and 3 and 4 go to the approvals path without a body.
// The callback gets an empty text on success, otherwise the error.
void Mirelo::updateApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                    const std::string& versionId, int code,
                                    std::function<void(const QString& error)> answered) {
    // Kept before the checks, so that the early exit below can answer by the same id as the
    // response handler.
    const int answerId = keepAnswer(std::move(answered));
    const QString assetText = QString::fromStdString(assetId);
    const QString asset = PathId(assetText);
    if (asset.isEmpty() || code < 0 || code > 4) {
        later(0, [this, answerId] { answer(answerId, QStringLiteral("Invalid asset id")); });
        return;
    }
    QString path = QStringLiteral("/API/assets/v1/assets/%1/approvals/").arg(asset);
    if (2 == code) {
        path += "request/";
    }
    QString body;
    if (0 == code) {
        body = R"({"status":"APPROVED"})";
    } else if (1 == code) {
        body = R"({"status":"NOT_APPROVED"})";
    }
    // The version is not part of this path; it rides along in the context for the read that
    // follows a successful change.
    queue(path, code <= 1 ? 3 : 4, &Mirelo::updateApprovalForAssetResponse,
          stringToBlindData(CompactJson(
              approvalContext(movieId, assetText, QString::fromStdString(versionId), answerId))),
          body);
}

void Mirelo::updateApprovalForAssetResponse(QString& replyText, void* blindData, int status,
                                            MireloReplyHeaders&) {
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        context = held.object();
    }
    const int answerId = context.value("answerId").toInt(-1);
    // Unlike the read, a change counts status 0 as a failure: without an answer there is no
    // telling that the change was made.
    if (status > 399 || 0 == status) {
        handleMireloError(replyText, nullptr, status);
        answer(answerId, errorText(status, replyText));
        return;
    }
    // The caller hears of the success first; the item's stored approval changes only when the read
    // queued next has been answered.
    answer(answerId, QString());
    setUpApprovalForAssetAndVersion(
        static_cast<unsigned int>(context.value("MovieIndex").toInteger(-1)),
        context.value("assetId").toString(), context.value("versionId").toString());
}

// Creates the approval request and then sets its status, in two requests. The response handler of
// the first starts the second through updateApprovalForAsset, and the caller gets one answer for
// both.
void Mirelo::createApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                    const std::string& versionId, bool reject,
                                    std::function<void(const QString& error)> answered) {
    const int answerId = keepAnswer(std::move(answered));
    const QString assetText = QString::fromStdString(assetId);
    const QString asset = PathId(assetText);
    if (asset.isEmpty()) {
        later(0, [this, answerId] { answer(answerId, QStringLiteral("Invalid asset id")); });
        return;
    }
    QJsonObject body;
    body.insert("status", reject ? "NOT_APPROVED" : "APPROVED");
    body.insert("users", QJsonArray{userId});
    if (!shareId.empty()) {
        body.insert("share_id", QString::fromStdString(shareId));
    }
    QJsonObject context =
        approvalContext(movieId, assetText, QString::fromStdString(versionId), answerId);
    // Remembers the choice for the second request in the codes updateApprovalForAsset takes:
    // reject gives 1, which ends as NOT_APPROVED, and approve gives 0, which ends as APPROVED.
    context.insert("approval", reject ? 1 : 0);
    queue(QStringLiteral("/API/assets/v1/assets/%1/approvals/request/").arg(asset), 0,
          &Mirelo::createApprovalForAssetCreateRequestResponse,
          stringToBlindData(CompactJson(context)),
          QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented)));
}

void Mirelo::createApprovalForAssetCreateRequestResponse(QString& replyText, void* blindData,
                                                         int status, MireloReplyHeaders&) {
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        context = held.object();
    }
    const int answerId = context.value("answerId").toInt(-1);
    if (status > 399 || 0 == status) {
        handleMireloError(replyText, nullptr, status);
        answer(answerId, errorText(status, replyText));
        return;
    }
    // The caller's answer comes with the status set next.
    std::function<void(const QString&)> answered;
    // The callback is taken out without being called, because updateApprovalForAsset keeps it
    // again under a new id. Left in place, the old entry would stay in pendingAnswers with nobody
    // to answer it.
    if (auto kept = pendingAnswers.find(answerId); kept != pendingAnswers.end()) {
        answered = std::move(kept->second);
        pendingAnswers.erase(kept);
    }
    updateApprovalForAsset(static_cast<unsigned int>(context.value("MovieIndex").toInteger(-1)),
                           context.value("assetId").toString().toStdString(),
                           context.value("versionId").toString().toStdString(),
                           0 == context.value("approval").toInt(0) ? 0 : 1, std::move(answered));
}
