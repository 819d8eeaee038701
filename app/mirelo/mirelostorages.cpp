// The account's storages with the user's mount-point and storage overrides, and the service's
// custom action that opens an asset in the player.

#include "app/mirelo/mirelo.h"

#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/mirelo/mirelopreferencesdialog.h"
#include "app/sidepanel/sidebar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Reads the account's storages page by page into `storages`, sorts them by name, then starts the
// asset and collection lists, refreshes the open windows and runs the tasks that waited for
// sign-in. `storages` is shared: addMireloStorage may add entries to it from elsewhere, and
// getStorage hands out pointers into it. Mount points and storage choices set by the user live in
// maps of their own, so reading the list again leaves them alone. Separately, checkCustomActions
// looks through the service's custom actions and posts the asset entry when no page holds it.
constexpr const char* kSchemePrefix = "duruvadezira://";
// Both posted to the service and compared with what it lists. With another title, entries made
// earlier no longer match, and the next check posts a further one.
constexpr const char* kActionTitle = "Open in Mirelo Player";

// Overwrites every field but the id, which the caller has matched or set. A key absent from the
// reply leaves its field empty, also when the whole "settings" object is missing.
void fillStorage(MireloStorage& storage, const QJsonObject& object) {
    storage.description = object.value("description").toString();
    storage.method = object.value("method").toString();
    storage.name = object.value("name").toString();
    storage.purpose = object.value("purpose").toString();
    storage.scannerStatus = object.value("scanner_status").toString();
    storage.mountPoint = object.value("settings").toObject().value("mount_point").toString();
}

//! Names compared by UTF-16 code units, case-sensitive.
bool nameBefore(const MireloStorage& a, const MireloStorage& b) {
    // Capitals come before small letters: "Zeta" sorts ahead of "alpha".
    return a.name < b.name;
}

} // namespace

// Page 1 starts a fresh list; later pages add to it. Clearing ends the life of every MireloStorage
// that getStorage has pointed to.
void Mirelo::setupStorageListAndRunPostLoginTasks(int page) {
    if (1 == page) {
        storages.clear();
    }
    queue("/API/files/v1/storages/?per_page=99&page=" + QString::number(page), 1,
          &Mirelo::setupStorageListAndRunPostLoginTasksResponse);
}

void Mirelo::setupStorageListAndRunPostLoginTasksResponse(QString& replyText, void* blindData,
                                                          int status, MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    // A sign-in started since this page was asked for has ended its session: the lists after
    // it would go out without a token, or under the next account.
    if (!LoggedIn() && !ViewingShareWithoutSignIn()) {
        // Leaves without setupStorageComplete, so `postLoginTasks` stays held for a later
        // completed list.
        return;
    }
    if (status > 399) {
        // A failed page still completes: the storages read so far are kept, and the waiting tasks
        // run rather than hang on a list that will not come.
        setupStorageComplete();
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8(), &error);
    if (QJsonParseError::NoError != error.error) {
        setupStorageComplete();
        return;
    }
    const QJsonObject reply = document.object();
    // A missing number reads as 0, so a reply without "pages" counts as the last page.
    const int page = reply.value("page").toInt();
    const int pages = reply.value("pages").toInt();
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        const QString id = object.value("id").toString();
        // An id may already be here, for instance from addMireloStorage while pages were still
        // arriving. It is filled in place, which keeps one entry for each id and replaces a
        // made-up name with the service's.
        if (MireloStorage* known = getStorage(id)) {
            fillStorage(*known, object);
            continue;
        }
        MireloStorage storage;
        storage.id = id;
        fillStorage(storage, object);
        storages.push_back(storage);
    }
    // With 250 storages at 99 a page there are 3 pages: replies 1 and 2 ask for the next, and
    // reply 3 goes on to the sort.
    if (page < pages) {
        setupStorageListAndRunPostLoginTasks(page + 1);
        return;
    }
    // Sorted once, after the last page, because names from a later page can belong anywhere and
    // filling a known entry can change its name.
    std::sort(storages.begin(), storages.end(), nameBefore);
    setupStorageComplete();
}

// Reached after the last page and also after a failed or unreadable one, so nothing here may
// assume that `storages` has entries. Each window part may not exist yet and is tested first.
void Mirelo::setupStorageComplete() {
    setupAssetList(QString(), 1);
    setupCollectionList(QString(), QString(), 0);
    setupCollectionList(QString(), QString(), 1);
    if (MainWindow* window = getMainWindow()) {
        if (window->mireloBulkUploaderDialog) {
            window->mireloBulkUploaderDialog->setDefaultStorage();
        }
        if (window->mireloPreferencesDialog && window->mireloPreferencesDialog->isVisible()) {
            emit window->mireloPreferencesDialog->updateUINow();
        }
        if (window->mireloBrowserDialog && window->mireloBrowserDialog->isVisible()) {
            window->mireloBrowserDialog->UpdateUserInterface();
        }
        Sidebar* sidebar = window->getSidebar();
        if (sidebar && sidebar->IsMireloBrowserVisible()) {
            sidebar->UpdateUserInterface();
        }
    }
    if (postLoginTasks.empty()) {
        return;
    }
    // The tasks are taken out before they run, so one that adds to `postLoginTasks` does not
    // disturb this loop and none runs twice. The clear() is needed because a moved-from vector has
    // no promised content.
    const std::vector<MireloPostLoginTask> tasks = std::move(postLoginTasks);
    postLoginTasks.clear();
    for (const MireloPostLoginTask& task : tasks) {
        if (0 == task.kind) {
            QString assetId = task.assetId;
            QString versionId;
            addAssetTokorvala(assetId, versionId, -1, false, -1);
        }
    }
}

// The pointer leads into `storages` itself: use it at once, since adding, sorting or clearing
// entries can leave it dangling or on another storage. Null for an empty or unknown id.
MireloStorage* Mirelo::getStorage(const QString& storageId) {
    if (storageId.isEmpty()) {
        return nullptr;
    }
    for (MireloStorage& storage : storages) {
        if (storage.id == storageId) {
            return &storage;
        }
    }
    return nullptr;
}

void Mirelo::addMireloStorage(const QString& storageId, const QString& method, int kind) {
    if (method.isEmpty() && 0 == kind) {
        return;
    }
    const QString suffix = method.isEmpty() ? QString() : " " + method;
    const QString name =
        (1 == kind ? QStringLiteral("Proxy") : QStringLiteral("Original")) + suffix;
    if (MireloStorage* known = getStorage(storageId)) {
        // A name already there wins; only a nameless entry takes the made-up one.
        if (!suffix.isEmpty() && known->name.isEmpty()) {
            known->name = name;
        }
        return;
    }
    MireloStorage storage;
    storage.id = storageId;
    storage.name = name;
    storage.method = method;
    storage.purpose = 1 == kind ? QStringLiteral("PROXIES") : QStringLiteral("FILES");
    // The first entry not less than the new name, so a sorted list stays sorted: "Original S3"
    // goes between "Archive" and "Proxy S3".
    auto place = std::find_if(storages.begin(), storages.end(),
                              [&](const MireloStorage& s) { return !(s.name < name); });
    storages.insert(place, storage);
}

QString Mirelo::getLocalMountPoint(const MireloStorage* storage) const {
    if (!storage) {
        return QString();
    }
    auto found = localMountPoints.find(storage->id);
    // An override counts by being present, even when it is empty; removeLocalMountPoint brings the
    // service's own mount point back.
    return found != localMountPoints.end() ? found->second : storage->mountPoint;
}

void Mirelo::addLocalMountPoint(const QString& storageId, const QString& mountPoint) {
    localMountPoints[storageId] = mountPoint;
}

void Mirelo::removeLocalMountPoint(const QString& storageId) {
    localMountPoints.erase(storageId);
}

// An empty result means no choice was made for this asset.
QString Mirelo::getUserSelectedStorage(const QString& assetId) const {
    auto found = userSelectedStorages.find(assetId);
    return found != userSelectedStorages.end() ? found->second : QString();
}

void Mirelo::addUserSelectedStorage(const QString& assetId, const QString& storageId) {
    userSelectedStorages[assetId] = storageId;
}

// Custom actions.

void Mirelo::checkCustomActions() {
    queue("/API/assets/v1/custom_actions/", 1, &Mirelo::checkCustomActionsResponse);
}

void Mirelo::checkCustomActionsResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    // A reply that outlived its session (a sign-out, or a new sign-in under way) makes nothing:
    // the next session checks again once it is signed in.
    if (status < 200 || status > 399 || authToken.empty()) {
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8(), &error);
    if (QJsonParseError::NoError != error.error) {
        setupAddAssetToKorvalaAction();
        return;
    }
    const QString assetUrl = QLatin1String(kSchemePrefix) + "mirelo/addasset";
    const QString collectionUrl = QLatin1String(kSchemePrefix) + "mirelo/addcollection";
    bool assetSeen = false;
    bool collectionSeen = false;
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject action = value.toObject();
        const QString url = action.value("url").toString();
        const QString context = action.value("context").toString();
        const bool titled = action.value("title").toString() == QLatin1String(kActionTitle);
        // Title, context and URL must all match; an entry with the same title but another URL does
        // not count as ours.
        if (titled && "ASSET" == context && url == assetUrl) {
            assetSeen = true;
        }
        if (titled && "COLLECTION" == context && url == collectionUrl) {
            collectionSeen = true;
        }
        if (assetSeen && collectionSeen) {
            break;
        }
    }
    if (assetSeen) {
        return;
    }
    // The entry may stand on a later page: those are read before one is made.
    const int page = document.object().value("page").toInt();
    const int pages = document.object().value("pages").toInt();
    // Without a usable page number the search ends here and the entry is made. On page 1 of 3
    // without a match, page 2 is asked for and comes back to this method.
    if (page >= 1 && page < pages) {
        queue("/API/assets/v1/custom_actions/?page=" + QString::number(page + 1), 1,
              &Mirelo::checkCustomActionsResponse);
        return;
    }
    setupAddAssetToKorvalaAction();
}

namespace {

// The URL is joined from the same prefix and path that checkCustomActionsResponse compares; change
// both together, or the posted entry is not recognised afterwards.
QString actionBody(const std::string& appId, const char* context, const char* path) {
    QJsonObject body;
    body.insert("app_id", QString::fromStdString(appId));
    body.insert("context", QLatin1String(context));
    body.insert("title", QLatin1String(kActionTitle));
    body.insert("type", "OPEN");
    body.insert("url", QLatin1String(kSchemePrefix) + QLatin1String(path));
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented));
}

} // namespace

void Mirelo::setupAddAssetToKorvalaAction() {
    queue("/API/assets/v1/custom_actions/ASSET/", 0, &Mirelo::setupAddAssetToKorvalaActionResponse,
          nullptr, actionBody(appId, "ASSET", "mirelo/addasset"));
}

void Mirelo::setupAddCollectionToKorvalaAction() {
    queue("/API/assets/v1/custom_actions/COLLECTION/", 0,
          &Mirelo::setupAddCollectionToKorvalaActionResponse, nullptr,
          actionBody(appId, "COLLECTION", "mirelo/addcollection"));
}

// The outcome is not looked at: if the post failed, the next check finds no entry and posts again.
void Mirelo::setupAddAssetToKorvalaActionResponse(QString&, void* blindData, int,
                                                  MireloReplyHeaders&) {
    MireloBlindText context(blindData);
}

void Mirelo::setupAddCollectionToKorvalaActionResponse(QString&, void* blindData, int,
                                                       MireloReplyHeaders&) {
    MireloBlindText context(blindData);
}
