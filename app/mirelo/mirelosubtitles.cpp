// The subtitle, closed-caption and transcription tracks of the current item's asset version,
// each fetched as WebVTT for the subtitle menus.

#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Collects the text tracks of one asset version in two rounds: first the lists of transcriptions
// and subtitles, then one request for the WebVTT of each track listed. Every request carries its
// ids as JSON in the blind data, since replies arrive on their own and in no fixed order.
// `subtitlesAssetId` and `subtitlesVersionId` name the current item, and a text is added to
// `subtitles` only when its ids match them. Page 1 must therefore come first for a new item, as it
// alone sets those two and empties the list.
char* trackContext(const QJsonObject& context) {
    return stringToBlindData(QString::fromUtf8(QJsonDocument(context).toJson()));
}

} // namespace

void Mirelo::getSubtitlesTranscriptionsForAssetVersion(const QString& assetId,
                                                       const QString& versionId, int page) {
    // PathId's results go into the URLs only. The context and the current-item fields hold the ids
    // as given, so that the later comparison is between like and like.
    const QString asset = PathId(assetId);
    const QString version = PathId(versionId);
    // Done before the test for empty ids: a call without an asset or version thus still drops the
    // old tracks and makes late replies for the earlier item fail the match.
    if (1 == page) {
        subtitles.clear();
        subtitlesAssetId = assetId;
        subtitlesVersionId = versionId;
    }
    if (asset.isEmpty() || version.isEmpty()) {
        return;
    }
    const QJsonObject context{{"assetId", assetId}, {"versionId", versionId}};
    // Asked for once, with the first subtitle page; repeating it for each page would add every
    // transcription again.
    if (1 == page) {
        queue("/API/assets/v1/assets/" + asset + "/versions/" + version +
                  "/transcriptions/properties/",
              1, &Mirelo::getTranscriptionsForAssetVersionResponse, trackContext(context));
    }
    queue("/API/files/v1/assets/" + asset + "/versions/" + version +
              "/subtitles/?per_page=100&page=" + QString::number(page),
          1, &Mirelo::getSubtitlesForAssetVersionResponse, trackContext(context));
}

void Mirelo::getTranscriptionsForAssetVersionResponse(QString& replyText, void* blindData,
                                                      int status, MireloReplyHeaders&) {
    if (status > 399) {
        // The blind data is handed on still unwrapped; on this path MireloBlindText must not take
        // it first.
        handleMireloError(replyText, blindData, status);
        return;
    }
    QJsonObject context;
    {
        // `text` lives only for this block; the copied object serves the requests below.
        MireloBlindText text(blindData);
        context = text.object();
    }
    const QString assetId = context.value("assetId").toString();
    const QString versionId = context.value("versionId").toString();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject track = value.toObject();
        // A transcription is fetched by its id, whereas subtitles and captions are fetched by
        // language.
        getLanguageTranscriptionOrSubtitleTextForAssetVersion(
            assetId, versionId, track.value("id").toString(), track.value("language").toString(),
            SubtitleTranscription::Transcription);
    }
}

void Mirelo::getSubtitlesForAssetVersionResponse(QString& replyText, void* blindData, int status,
                                                 MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    QJsonObject context;
    {
        MireloBlindText text(blindData);
        context = text.object();
    }
    const QString assetId = context.value("assetId").toString();
    const QString versionId = context.value("versionId").toString();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    // An unreadable reply also ends the paging, since the page count is in it.
    if (document.isNull()) {
        return;
    }
    const QJsonObject reply = document.object();
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject track = value.toObject();
        // A track without the "closed_captions" flag counts as a plain subtitle.
        getLanguageTranscriptionOrSubtitleTextForAssetVersion(
            assetId, versionId, track.value("id").toString(), track.value("language").toString(),
            track.value("closed_captions").toBool(false) ? SubtitleTranscription::ClosedCaptions
                                                         : SubtitleTranscription::Subtitle);
    }
    const int page = reply.value("page").toInt();
    // Page 2 of 3 asks for page 3, which asks for nothing more. Being above 1, the next page keeps
    // the tracks gathered so far and does not bring back an item the user has left.
    if (page < reply.value("pages").toInt()) {
        getSubtitlesTranscriptionsForAssetVersion(assetId, versionId, page + 1);
    }
}

void Mirelo::getLanguageTranscriptionOrSubtitleTextForAssetVersion(const QString& assetId,
                                                                   const QString& versionId,
                                                                   const QString& id,
                                                                   const QString& language,
                                                                   int type) {
    const QString asset = PathId(assetId);
    const QString version = PathId(versionId);
    const QString third = PathId(SubtitleTranscription::Transcription == type ? id : language);
    // An empty part would turn the path into a different one, so such a track is left out and the
    // others go on.
    if (asset.isEmpty() || version.isEmpty() || third.isEmpty()) {
        return;
    }
    QString path;
    if (SubtitleTranscription::Transcription == type) {
        path = "/API/assets/v1/assets/" + asset +
               "/segments/vtt/?segment_type=TRANSCRIPTION&version_id=" + version +
               "&transcription_id=" + third + "&words_per_line=15";
    } else if (SubtitleTranscription::ClosedCaptions == type) {
        // Captions and subtitles of one language differ only by the "/cc" step in the path.
        path = "/API/files/v1/assets/" + asset + "/versions/" + version + "/subtitles/" + third +
               "/cc/webvtt/";
    } else {
        path = "/API/files/v1/assets/" + asset + "/versions/" + version + "/subtitles/" + third +
               "/webvtt/";
    }
    // The asset and version travel too, so a late reply for an earlier item is recognised.
    queue(path, 1, &Mirelo::getLanguageTranscriptionOrSubtitleTextForAssetVersionResponse,
          trackContext(QJsonObject{{"subtitleId", id},
                                   {"language", language},
                                   {"subtitleType", type},
                                   {"assetId", assetId},
                                   {"versionId", versionId}}));
}

void Mirelo::getLanguageTranscriptionOrSubtitleTextForAssetVersionResponse(QString& replyText,
                                                                           void* blindData,
                                                                           int status,
                                                                           MireloReplyHeaders&) {
    MireloBlindText text(blindData);
    // A failed text costs this one track only, with no message; the other requests are independent
    // of it.
    if (status >= 400) {
        return;
    }
    const QJsonObject context = text.object();
    // If the user goes from asset A to B while a text for A is under way, its "assetId" is A but
    // `subtitlesAssetId` is B, and the text is dropped.
    if (text.isNull() || context.value("assetId").toString() != subtitlesAssetId ||
        context.value("versionId").toString() != subtitlesVersionId) {
        return;
    }
    SubtitleTranscription track;
    track.subtitleType = context.value("subtitleType").toInt(0);
    track.subtitleId = context.value("subtitleId").toString();
    track.language = context.value("language").toString();
    track.vttText = replyText;
    // Tracks stand in the order their texts arrive, not in the order the service listed them.
    subtitles.push_back(track);
    // Refreshed for each track, as no reply can tell whether it is the last.
    if (MainWindow* window = getMainWindow()) {
        window->UpdateSubtitleButton();
    }
}
