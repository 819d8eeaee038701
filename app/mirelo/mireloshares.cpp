// The signed-in user's shares: the listing page by page, and the keyframes of the shared
// assets, collections and playlists that the share rows show.

#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/sidepanel/sidebar.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text that does not parse gives a null document, whose object() is empty. The two thumbnail
// handlers stop on isNull(), while setUpSharesResponse demands an object with an "objects" array.
QJsonDocument replyDocument(const QString& replyText) {
    return QJsonDocument::fromJson(replyText.toUtf8());
}

// Absent or wrongly typed fields read as empty strings or false, so a sparse record still gives a
// share. The thumbnail address is not taken from this record; the thumbnail handlers fill it in
// later by object id.
MireloShare shareFromJson(const QJsonObject& json) {
    MireloShare share;
    share.objectType = json.value("object_type").toString();
    share.id = json.value("id").toString();
    share.objectId = json.value("object_id").toString();
    share.objectTitle = json.value("object_title").toString();
    share.title = json.value("title").toString();
    // getShareList searches this title, so a share without a title of its own is found by the name
    // of its object as well as shown under it.
    if (share.title.isEmpty()) {
        share.title = share.objectTitle;
    }
    share.url = json.value("url").toString();
    share.personalUrl = json.value("personal_url").toString();
    share.hasPassword = json.value("has_password").toBool();
    share.isApproval = json.value("is_approval").toBool();
    share.allowApprovingComments = json.value("allow_approving_comments").toBool();
    share.allowComments = json.value("allow_comments").toBool();
    share.allowCustomActions = json.value("allow_custom_actions").toBool();
    share.allowDownload = json.value("allow_download").toBool();
    share.showWatermark = json.value("show_watermark").toBool();
    share.allowDownloadProxy = json.value("allow_download_proxy").toBool();
    share.allowSettingApproveStatus = json.value("allow_setting_approve_status").toBool();
    share.allowUpload = json.value("allow_upload").toBool();
    share.allowUserSearchForMentions = json.value("allow_user_search_for_mentions").toBool();
    share.allowViewTranscriptions = json.value("allow_view_transcriptions").toBool();
    share.allowViewVersions = json.value("allow_view_versions").toBool();
    const QDateTime expires =
        QDateTime::fromString(json.value("expires").toString(), Qt::ISODateWithMs);
    // A missing or unreadable date leaves the field unset, and getShareList leaves such a share
    // out under filter 1.
    if (expires.isValid()) {
        share.expires = expires.toUTC();
    }
    return share;
}

//! The first keyframe of an object that has an address.
QString firstKeyframeUrl(const QJsonObject& object) {
    // Keyframes without an address are passed over: with the addresses "", "a" and "b" the result
    // is "a". An empty result means there was none, and both callers then skip the object.
    for (const QJsonValue& keyframe : object.value("keyframes").toArray()) {
        const QString url = keyframe.toObject().value("url").toString();
        if (!url.isEmpty()) {
            return url;
        }
    }
    return QString();
}

} // namespace

// The result refers into the list itself, so it must not be kept across a reload, when
// setUpSharesResponse replaces the list. An unknown id gives a blank share, which callers can tell
// by its empty id.
MireloShare& Mirelo::getShare(QString id) {
    for (MireloShare& share : shares) {
        if (share.id == id) {
            return share;
        }
    }
    static MireloShare none;
    // The blank is reset on each miss, so whatever a caller wrote into it earlier does not show up
    // in the next one. A reference kept from an earlier miss points to this same object.
    none = MireloShare();
    return none;
}

// Filter 0 takes shares whatever their expiry, 1 those with an expiry that has not passed; another
// value gives an empty list. The pointers lead into the list of shares and are good until the next
// reload moves a new one in.
std::vector<MireloShare*> Mirelo::getShareList(const QString& search, int filter) {
    std::vector<MireloShare*> list;
    if (0 != filter && 1 != filter) {
        return list;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (MireloShare& share : shares) {
        if (!search.isEmpty() && !share.title.contains(search, Qt::CaseInsensitive)) {
            continue;
        }
        // The comparison is strict, so a share that expires at this very instant is still listed.
        if (1 == filter && (!share.expires.isValid() || share.expires < now)) {
            continue;
        }
        list.push_back(&share);
    }
    return list;
}

void Mirelo::refreshShareList() {
    if (MainWindow* window = getMainWindow()) {
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->UpdateUserInterfaceMireloShares();
        }
    }
}

// Asks for one page; setUpSharesResponse calls back here for the next one, so the pages arrive in
// order, one request at a time. Without the role nothing is sent and the present list stays.
void Mirelo::setUpShares(int page) {
    if (!hasUserRole("can_read_shares")) {
        return;
    }
    // Page 1 starts a new gathering and drops what an unfinished one left behind. Clearing on a
    // later page would lose the pages already in.
    if (1 == page) {
        sharesArriving.clear();
        clearListFailure(ListPlace::Shares);
    }
    queue(QStringLiteral("/API/assets/v1/shares/?per_page=100&page=%1&include_member_of=true&"
                         "query=&sort=date_created,desc")
              .arg(page),
          1, &Mirelo::setUpSharesResponse);
}

void Mirelo::setUpSharesResponse(QString& replyText, void* blindData, int status,
                                 MireloReplyHeaders&) {
    // The pages gather apart: the list shown changes only when the last one is in, and a
    // failed page leaves it as it was.
    if (status > 399) {
        sharesArriving.clear();
        reportRequestFailure(replyText, blindData, status, ListPlace::Shares);
        return;
    }
    MireloBlindText context(blindData);
    const QJsonDocument document = replyDocument(replyText);
    // JSON without an "objects" array counts as unreadable too; taken as a page with no shares, it
    // could empty the list on show.
    if (!document.isObject() || !document.object().value("objects").isArray()) {
        sharesArriving.clear();
        handleUnreadableReply(status, ListPlace::Shares);
        return;
    }
    const QJsonObject reply = document.object();
    const int page = reply.value("page").toInt();
    const int pages = reply.value("pages").toInt();
    for (const QJsonValue& object : reply.value("objects").toArray()) {
        sharesArriving.push_back(shareFromJson(object.toObject()));
    }
    // With 3 pages, replies 1 and 2 ask for the next page and reply 3 falls through. Absent
    // numbers read as 0, and 0 < 0 ends the gathering.
    if (page < pages) {
        setUpShares(page + 1);
        return;
    }
    // The references and pointers given out by getShare and getShareList end here. A moved-from
    // vector has unspecified contents, hence the clear() after it.
    shares = std::move(sharesArriving);
    sharesArriving.clear();
    // The rows appear first without pictures. Both thumbnail requests walk the new list, so they
    // must come after the move.
    refreshShareList();
    setupShareThumbnails(1);
    setupPlaylistThumbnails(1);
}

void Mirelo::setupShareThumbnails(int page) {
    QJsonArray ids;
    for (const MireloShare& share : shares) {
        if ("assets" == share.objectType || "collections" == share.objectType) {
            ids.append(share.objectId);
        }
    }
    // For objects "a" and "b" the term is {"name":"id","value_in":["a","b"]}. The ids are
    // collected anew for each page, so the pages of one search share the same body as long as the
    // list stays the same.
    const QJsonObject term{{"name", "id"}, {"value_in", ids}};
    const QJsonObject body{
        {"doc_types", QJsonArray{"assets", "collections"}},
        {"filter", QJsonObject{{"operator", "OR"}, {"terms", QJsonArray{term}}}}};
    queue(QStringLiteral("/API/search/v1/search/?save_search_history=false&per_page=99&page=%1")
              .arg(page),
          0, &Mirelo::setupSharesThumbnailsResponse, nullptr,
          QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

void Mirelo::setupSharesThumbnailsResponse(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText context(blindData);
    const QJsonDocument document = replyDocument(replyText);
    if (document.isNull()) {
        return;
    }
    const QJsonObject reply = document.object();
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        const QString id = object.value("id").toString();
        const QString url = firstKeyframeUrl(object);
        if (id.isEmpty() || url.isEmpty()) {
            continue;
        }
        for (MireloShare& share : shares) {
            if (share.objectId == id && share.thumbnailUrl.isEmpty()) {
                share.thumbnailUrl = url;
                break;
            }
        }
    }
    const int page = reply.value("page").toInt();
    // The rows are redrawn once, after the last page; until then the addresses gather in the
    // shares.
    if (page < reply.value("pages").toInt()) {
        setupShareThumbnails(page + 1);
        return;
    }
    refreshShareList();
}

void Mirelo::setupPlaylistThumbnails(int) {
    // Ids from the listing go into the query only in the form an API path takes.
    QStringList batch;
    // The page size equals the number of ids, so one reply can hold the whole batch and the
    // handler asks for no second page. Clearing the batch lets the loop start the next: 120
    // playlists go out as 50, 50 and 20.
    auto send = [this, &batch] {
        // Joined by hand: "%2C" must not meet QString::arg.
        queue("/API/assets/v1/playlists/?ids=" + batch.join("%2C") +
                  "&per_page=" + QString::number(batch.size()),
              1, &Mirelo::setupPlaylistThumbnailsResponse);
        batch.clear();
    };
    for (const MireloShare& share : shares) {
        if ("playlists" != share.objectType) {
            continue;
        }
        const QString id = PathId(share.objectId);
        if (id.isEmpty()) {
            continue;
        }
        batch.append(id);
        if (50 == batch.size()) {
            send();
        }
    }
    // Sends the remainder. After exactly 100 ids the batch is empty, and without this check a
    // request with no ids would follow.
    if (!batch.isEmpty()) {
        send();
    }
}

// Runs once for each batch and redraws the rows each time, so a failed batch does not hold back
// the pictures of the others.
void Mirelo::setupPlaylistThumbnailsResponse(QString& replyText, void* blindData, int status,
                                             MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText context(blindData);
    const QJsonDocument document = replyDocument(replyText);
    if (document.isNull()) {
        return;
    }
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        const QString id = object.value("id").toString();
        const QString url = firstKeyframeUrl(object);
        if (id.isEmpty() || url.isEmpty()) {
            continue;
        }
        for (MireloShare& share : shares) {
            if (share.objectId == id) {
                share.thumbnailUrl = url;
                break;
            }
        }
    }
    refreshShareList();
}
