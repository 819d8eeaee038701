// The browsers' collection trees, the asset listings and searches, the lookups by id and the
// resolution of collection paths.

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mirelocollectionbrowser.h"
#include "app/sidepanel/sidebar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// The browser number indexes the per-browser arrays of current id, name, path and tree, so this
// check has to come before any such access. A missing number in a context reads as -1 and is
// refused here.
bool validBrowser(int browser) {
    return 0 == browser || 1 == browser;
}

// The buffer belongs to whoever holds it last: a reply handler takes it over through
// MireloBlindText, frees it with std::free, or passes it on to an error function.
char* indentedBlindData(const QJsonObject& context) {
    return stringToBlindData(QString::fromUtf8(QJsonDocument(context).toJson()));
}

//! A text as a JSON string value, quotes and backslashes escaped.
QString jsonString(const QString& text) {
    // Wraps the text in a one-element array, because QJsonDocument writes arrays and objects but
    // no bare string, then cuts off the brackets. For the text a"b the array is ["a\"b"] and the
    // result is "a\"b". The compact form matters: the indented one would leave line breaks and
    // spaces around the value.
    QString array =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

QString searchPath(int page) {
    return "/API/search/v1/search/?per_page=" +
           QString::number(GetApplicationState()->mireloItemsPerPage) +
           "&page=" + QString::number(page);
}

//! The parts every search body shares; `terms` and `filters` fill the filter, `fields` the
//! fields to include after "object_type", "id", "title", "object_type".
QString searchBody(const QString& query, const QString& terms, const QString& filters,
                   const QString& fields, bool ascending) {
    // Only `query` is escaped here. `terms`, `filters` and `fields` are pasted in as finished
    // JSON, so callers must escape values themselves. `terms` follows the status term directly and
    // must start with a comma, while `filters` is a whole array.
    QString body = "{\"query\":" + jsonString(query) +
                   ",\"doc_types\":[\"assets\",\"collections\"]"
                   ",\"filter\":{\"operator\":\"AND\",\"terms\":[{\"name\":\"status\",\"value\":"
                   "\"ACTIVE\"}" +
                   terms + "]";
    // With no filters the key is left out entirely, rather than written with nothing after its
    // colon, which would make the body invalid JSON.
    if (!filters.isEmpty()) {
        body += ",\"filters\":" + filters;
    }
    body += "},\"facets_filters\":[]"
            ",\"search_fields\":[\"title\",\"description\",\"segment_text\",\"file_names\","
            "\"metadata\"]"
            ",\"include_fields\":[\"object_type\",\"id\",\"title\",\"object_type\"," +
            fields +
            ",\"type\",\"time_end_milliseconds\",\"time_start_milliseconds\"]"
            ",\"facets\":[]"
            ",\"sort\":[{\"name\":\"title\",\"order\":\"" +
            (ascending ? QString("asc") : QString("desc")) + "\"}]}";
    return body;
}

// Browser 0 has two views on one tree, the sidebar and the browser dialog, and both get the node;
// browser 1 has the collection browser alone. Each view may be absent, and then only the stored
// tree is current.
void refreshCollectionTree(int browser, MireloCollection* node) {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    if (0 == browser) {
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->UpdateCollectionTree(node);
        }
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->UpdateCollectionTree(node);
        }
    } else if (window->mireloCollectionBrowser) {
        window->mireloCollectionBrowser->UpdateCollectionTree(node);
    }
}

//! The children in `mireloCollectionSorter`'s order, each title lower-cased once.
void sortCollections(std::vector<MireloCollection>& children, bool ascending) {
    // Sorts small pairs of title and old position instead of the collections themselves, which
    // carry whole subtrees. Lower-casing once per title also avoids doing it again in each
    // comparison.
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        keys.emplace_back(children[i].title.toLower(), i);
    }
    // Compares titles alone, not positions, and the stable sort keeps equal titles in their
    // present order. Ascending, "Beta", "alpha", "ALPHA" become the keys (beta,0), (alpha,1),
    // (alpha,2), which sort to the positions 1, 2, 0. Descending swaps the operands rather than
    // negating the result, so equal titles still compare as equal.
    const auto before = [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    };
    // A listing merged again into a sorted node is mostly in order already.
    if (std::is_sorted(keys.begin(), keys.end(), before)) {
        return;
    }
    std::stable_sort(keys.begin(), keys.end(), before);
    std::vector<MireloCollection> sorted;
    sorted.reserve(children.size());
    for (const auto& key : keys) {
        // Each position occurs once in the keys, so no child is moved from twice. Pointers to the
        // children held from before the sort no longer point to the same collections afterwards.
        sorted.push_back(std::move(children[key.second]));
    }
    children = std::move(sorted);
}

} // namespace

// Reads the sort direction from the instance on each call, so the setting must not change while a
// sort is running.
bool mireloCollectionSorter(const MireloCollection& a, const MireloCollection& b) {
    if (MireloInstance()->collectionSortAscending) {
        return a.title.toLower() < b.title.toLower();
    }
    return b.title.toLower() < a.title.toLower();
}

int Mirelo::beginBrowse() {
    // The requests of one navigation (the collection's children, its path and its assets, in
    // whichever order they are asked) share its run; so does one asked while it is under way.
    clearListFailure(ListPlace::Browser);
    // The state is saved only by the first call of a navigation, and callers must make that call
    // before they change the current collection or clear the listing. Example: with browseRun at
    // 4, the first call saves and returns 5; further calls return 5 until the asset listing
    // arrives or the navigation fails, both of which drop the saved state.
    if (!browseBefore) {
        browseBefore = BrowseState{currentCollectionId[0],
                                   currentCollectionName[0],
                                   currentCollectionPath[0],
                                   assetList,
                                   assetListPage,
                                   assetListPages};
        ++browseRun;
    }
    return browseRun;
}

// True means the reply is finished with and blindData has been consumed, so the caller must return
// without touching it. False leaves blindData to the caller. A run of -1 marks a request outside
// any navigation, whose failure is reported without rolling anything back.
bool Mirelo::collectionReplyEnds(int run, QString& replyText, void* blindData, int status) {
    if (status > 399) {
        if (-1 == run) {
            handleMireloError(replyText, blindData, status);
        } else {
            failBrowse(run, replyText, blindData, status, false);
        }
        return true;
    }
    // A reply from run 5 that arrives when browseRun is 6 is dropped silently; merging it would
    // show the collection the user has already left.
    if (-1 != run && run != browseRun) {
        std::free(blindData); // an earlier navigation's
        return true;
    }
    return false;
}

// Undoes a navigation in the sidebar and dialog browser and reports why. It returns false when the
// run is no longer the current one. In either case blindData is used up; callers that have already
// consumed their context pass nullptr, which std::free accepts.
bool Mirelo::failBrowse(int run, QString& replyText, void* blindData, int status, bool unreadable) {
    // A late failure of an older run must not roll back the newer navigation, nor show an error
    // for it.
    if (run != browseRun) {
        std::free(blindData);
        return false;
    }
    // Later replies of this navigation change nothing.
    ++browseRun;
    // Kept before the restore below overwrites it: the comparison further down needs the id of the
    // collection that could not be opened.
    const QString failed = currentCollectionId[0];
    // There is nothing to restore when the asset listing of this run has already arrived, as that
    // drops the saved state. The new collection then stays current, and a later failure of its
    // path or children is only reported.
    if (browseBefore) {
        currentCollectionId[0] = browseBefore->id;
        currentCollectionName[0] = browseBefore->name;
        currentCollectionPath[0] = browseBefore->path;
        assetList = std::move(browseBefore->assets);
        assetListPage = browseBefore->page;
        assetListPages = browseBefore->pages;
        browseBefore.reset();
    }
    // An unreadable reply came with a good status, so it has its own message. That function takes
    // just the status, which is why the context is freed here.
    if (unreadable) {
        std::free(blindData);
        handleUnreadableReply(status);
    } else {
        reportRequestFailure(replyText, blindData, status, ListPlace::Browser);
    }
    showBrowsePath();
    // The tree's selection is moved back only if the restore changed the current collection. A
    // failed page or search inside the same collection leaves the tree as it is.
    if (failed != currentCollectionId[0]) {
        RestoreCollectionTreeInBrowserInUse(failed, currentCollectionId[0]);
    }
    UpdateMireloUI();
    return true;
}

void Mirelo::setupCollectionList(const QString& collectionId, const QString& name, int browser) {
    if (!validBrowser(browser)) {
        return;
    }
    QJsonObject context;
    // Only browser 0 takes part in navigation runs. Requests for browser 1 carry no run, so their
    // handlers read -1 and skip the check for outdated replies.
    if (0 == browser) {
        context.insert("browseRun", beginBrowse());
    }
    // The id travels whenever there is one: without it the reply would be merged into the
    // root and erase the root collections.
    if (!collectionId.isEmpty()) {
        context.insert("collectionName", name);
        context.insert("collectionId", collectionId);
    }
    context.insert("targetWidget", browser);
    if (!collectionId.isEmpty()) {
        const QString id = PathId(collectionId);
        if (id.isEmpty()) {
            return;
        }
        // These change only after beginBrowse has saved the previous collection, so a failure can
        // bring that back. The name is in place before the reply, while the path has to wait for
        // the ancestors.
        currentCollectionName[browser] = name;
        currentCollectionId[browser] = collectionId;
        // The handler treats the reply as the full list and drops children that are not in it, so
        // everything has to arrive in one page.
        queue("/API/assets/v1/collections/" + id +
                  "/contents/?object_types=collections&per_page=999999&status=ACTIVE",
              1, &Mirelo::setupCollectionListResponse, indentedBlindData(context));
        // The listing says nothing about where the collection lies, so its path is asked for
        // separately, under the same run. The two replies may arrive in either order, and both
        // handlers allow for that.
        setupCollectionAncestors(collectionId, name, browser, context.value("browseRun").toInt(-1));
        return;
    }
    // The root has a known path, so no ancestors are requested.
    currentCollectionId[browser].clear();
    currentCollectionName[browser].clear();
    currentCollectionPath[browser] = "/";
    queue("/API/assets/v1/collections/?is_root=true&per_page=999999&status=ACTIVE", 1,
          &Mirelo::setupCollectionListResponse, indentedBlindData(context));
}

void Mirelo::setupCollectionListResponse(QString& replyText, void* blindData, int status,
                                         MireloReplyHeaders&) {
    // The run is read ahead without using up the context, because collectionReplyEnds may still
    // have to free it or pass it to the error handling.
    const int run = MireloBlindText::peekInt(blindData, "browseRun", -1);
    if (collectionReplyEnds(run, replyText, blindData, status)) {
        return;
    }
    QString collectionId;
    int browser = -1;
    {
        // The context is consumed within this block. After it blindData must not be used again,
        // which is why failBrowse gets nullptr below.
        MireloBlindText context(blindData);
        collectionId = context.object().value("collectionId").toString();
        browser = context.intValue("targetWidget", -1);
    }
    if (!validBrowser(browser)) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    // Insists on an "objects" array. A reply without one would otherwise read as an empty list,
    // and every child of the node would be removed.
    if (!document.isObject() || !document.object().value("objects").isArray()) {
        // The children shown stay as they were.
        if (-1 == run) {
            handleUnreadableReply(status);
        } else {
            failBrowse(run, replyText, nullptr, status, true);
        }
        return;
    }
    // The node is looked up by id when the reply arrives, because the tree may have changed since
    // the request and a pointer into its vectors might no longer hold. If the collection is gone,
    // the listing is dropped.
    MireloCollection* node = getCollection(collectionId, browser);
    if (!node) {
        return;
    }
    {
        const QJsonArray objects = document.object().value("objects").toArray();
        // Starts with the ids already in the tree and grows with each new one, so an id that
        // occurs twice in a reply makes a single node.
        QSet<QString> present;
        present.reserve(static_cast<qsizetype>(node->children.size()));
        for (const MireloCollection& child : node->children) {
            present.insert(child.id);
        }
        QSet<QString> received;
        received.reserve(objects.size());
        // Marks the border between the old children and those appended below; the check for
        // missing ones needs to look only at the old part.
        const size_t known = node->children.size();
        // A child's path is its parent's: the browser's path may still be that of the
        // collection shown before (its ancestors not read yet).
        const QString parentPath = node->id.isEmpty()      ? QStringLiteral("/")
                                   : !node->path.isEmpty() ? node->path + "/"
                                                           : currentCollectionPath[browser];
        for (const QJsonValue& value : objects) {
            const QJsonObject object = value.toObject();
            QString id = object.value(QLatin1String("id")).toString();
            received.insert(id);
            // A known child keeps its node (and its subtree); only new ones are made.
            if (!present.contains(id)) {
                present.insert(id);
                MireloCollection entry;
                entry.id = std::move(id);
                entry.title = object.value(QLatin1String("title")).toString();
                // With the parent at "/Shows", a child titled "Reel" gets "/Shows/Reel"; under the
                // root it gets "/Reel". If the parent's path is not known yet, this may be
                // provisional, and setupCollectionAncestorsResponse corrects it later.
                entry.path = parentPath + entry.title;
                node->children.push_back(std::move(entry));
            }
        }
        // Fewer distinct ids received than children known proves that at least one is gone, so the
        // scan below can be skipped: with 5 known and 3 received, some must go. New nodes are in
        // `received` too, so the erase does not touch them.
        if (received.size() < static_cast<qsizetype>(known)) {
            std::erase_if(node->children, [&](const MireloCollection& child) {
                return !received.contains(child.id);
            });
        } else {
            // Every known child is still there unless one of them was not received.
            const auto end = node->children.begin() + static_cast<std::ptrdiff_t>(known);
            // Equal or larger counts prove nothing. With A and B known and A and C received, both
            // counts are 2, yet B has to be removed.
            if (std::any_of(node->children.begin(), end, [&](const MireloCollection& child) {
                    return !received.contains(child.id);
                })) {
                std::erase_if(node->children, [&](const MireloCollection& child) {
                    return !received.contains(child.id);
                });
            }
        }
    }
    // New children were appended at the end, so the order is restored before the views see them.
    // `node` owns the vector being reordered and is not an element of it, so the pointer stays
    // good for the refresh.
    sortCollections(node->children, collectionSortAscending);
    refreshCollectionTree(browser, node);
}

// The name goes along in the context because the handler builds the path from the ancestors'
// titles and then adds the collection's own name itself.
void Mirelo::setupCollectionAncestors(const QString& collectionId, const QString& name, int browser,
                                      int run) {
    const QString id = PathId(collectionId);
    if (id.isEmpty() || !validBrowser(browser)) {
        return;
    }
    QJsonObject context{{"name", name}, {"targetWidget", browser}};
    if (-1 != run) {
        context.insert("browseRun", run);
    }
    queue("/API/assets/v1/collections/" + id + "/ancestors/", 1,
          &Mirelo::setupCollectionAncestorsResponse, indentedBlindData(context));
}

void Mirelo::setupCollectionAncestorsResponse(QString& replyText, void* blindData, int status,
                                              MireloReplyHeaders&) {
    const int run = MireloBlindText::peekInt(blindData, "browseRun", -1);
    if (collectionReplyEnds(run, replyText, blindData, status)) {
        return;
    }
    QString name;
    int browser = -1;
    {
        MireloBlindText context(blindData);
        name = context.object().value("name").toString();
        browser = context.intValue("targetWidget", -1);
    }
    QString path = "/";
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    // Only a navigation fails on an unreadable reply. A request without a run goes on, and its
    // path is then just the collection's name under "/".
    if (-1 != run && (!document.isObject() || !document.object().value("objects").isArray())) {
        // No path to show for the navigation: it fails as a whole.
        failBrowse(run, replyText, nullptr, status, true);
        return;
    }
    if (!document.isNull()) {
        // Relies on the ancestors being listed from the top down. "Shows" and "Season 1" followed
        // by the name "Reel" give "/Shows/Season 1/Reel/".
        for (const QJsonValue& value : document.object().value("objects").toArray()) {
            path += value.toObject().value("title").toString() + "/";
        }
    }
    path += name + "/";
    if (validBrowser(browser)) {
        currentCollectionPath[browser] = path;
        // The ancestors are the truth for the collection and what lies under it.
        if (MireloCollection* node = getCollection(currentCollectionId[browser], browser);
            node && !node->id.isEmpty()) {
            // The displayed path ends in a slash, but a node's path does not, because its children
            // are built as path, slash, title. "/Shows/Reel/" is therefore stored as
            // "/Shows/Reel".
            node->path = path.chopped(1);
            // Children that were listed before this reply may have been given the path of the
            // collection shown earlier, so the whole subtree is rewritten before the views are
            // refreshed.
            repathChildren(*node);
            refreshCollectionTree(browser, node);
        }
    }
    showBrowsePath();
}

void Mirelo::showBrowsePath() {
    // The banner, the sidebar and the dialog each read the current path for themselves, so it must
    // be set before this is called. The dialog and the sidebar are skipped when they do not exist.
    if (MainWindow* window = getMainWindow()) {
        window->UpdateBannerText();
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->UpdateSearchAndPathMirelo();
        }
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->UpdateSearchAndPathMirelo();
        }
    }
}

void Mirelo::setupAssetList(const QString& collectionId, int page) {
    // Comes before the clear so that the old listing is in the saved state. The search called
    // below asks again and gets the same run.
    beginBrowse();
    assetList.clear();
    assetListPage = page;
    // The argument only chooses between the two searches. The collection actually searched is
    // currentCollectionId[0], so that must already be set, as setupCollectionList does.
    if (collectionId.isEmpty()) {
        searchRootAssets(page);
    } else {
        searchAssets(QString(), 1, page);
    }
}

void Mirelo::searchRootAssets(int page) {
    // Joins the navigation under way or opens a new one, since this can also be called directly.
    // The page and listing are changed only after that, so that a failure can restore them.
    const int run = beginBrowse();
    assetListPage = page;
    assetList.clear();
    queue(searchPath(page), 0, &Mirelo::setupAssetListResponse,
          indentedBlindData(QJsonObject{{"browseRun", run}}), getJsonStringForRootSearch());
}

void Mirelo::searchAssets(const QString& text, int scope, int page) {
    const int run = beginBrowse();
    // The star is added to text only: "ree" becomes "ree*", while an empty text stays empty and is
    // not turned into a lone star.
    const QString query = text.isEmpty() ? QString() : text + "*";
    QString body;
    // Scope 1 means the current collection; if none is current, the search falls through to
    // everything.
    if (1 == scope && !currentCollectionId[0].isEmpty()) {
        body = getJsonStringForCollectionSearch(query, currentCollectionId[0]);
    } else {
        // A search over everything leaves the current collection, so id and path go back to the
        // root. beginBrowse has already saved them, and a failed search brings them back.
        currentCollectionPath[0] = "/";
        currentCollectionId[0].clear();
        body = getJsonStringForAllSearch(query);
    }
    assetListPage = page;
    assetList.clear();
    queue(searchPath(page), 0, &Mirelo::setupAssetListResponse,
          indentedBlindData(QJsonObject{{"browseRun", run}}), body);
}

// Adds no terms and no filters, so the status and the query text alone limit the result.
QString Mirelo::getJsonStringForAllSearch(const QString& query) const {
    return searchBody(query, QString(), QString(),
                      "\"media_type\",\"keyframes\",\"versions\",\"proxies\",\"files\"",
                      assetSortAscending);
}

QString Mirelo::getJsonStringForCollectionSearch(const QString& query,
                                                 const QString& collectionId) const {
    // Begins with a comma because searchBody puts it right after the status term. The id is
    // escaped here, since searchBody inserts terms as they are.
    QString terms = ",{\"name\":\"in_collections\",\"value\":" + jsonString(collectionId) + "}";
    // The type restriction is part of this search only. The reply handler still filters by
    // supported type, so switching the setting on does not by itself bring unsupported files into
    // the list.
    if (!GetApplicationState()->mireloShowAllTypes) {
        terms += ",{\"name\":\"media_type\",\"value_in\":[\"audio\",\"video\",\"image\",\"pdf\"]}";
    }
    return searchBody(query, terms, QString(),
                      "\"versions\",\"media_type\",\"keyframes\",\"proxies\",\"files\"",
                      assetSortAscending);
}

// Two alternatives are joined with OR: is_root is true, or the field is missing. Entries that do
// not carry the field at all are thus listed at the root instead of being lost.
QString Mirelo::getJsonStringForRootSearch() const {
    return searchBody(QString(), QString(),
                      "[{\"operator\":\"OR\",\"terms\":[{\"name\":\"is_root\",\"value\":\"true\"},"
                      "{\"name\":\"is_root\",\"missing\":true}]}]",
                      "\"media_type\",\"keyframes\",\"proxies\",\"versions\",\"files\"",
                      assetSortAscending);
}

void Mirelo::setupAssetListResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders&) {
    const int run = MireloBlindText::peekInt(blindData, "browseRun", -1);
    if (status > 399) {
        if (-1 == run) {
            reportRequestFailure(replyText, blindData, status, ListPlace::Browser);
        } else {
            failBrowse(run, replyText, blindData, status, false);
        }
        return;
    }
    // From here the context is released with this object, so the early returns below need no
    // std::free and pass nullptr on to failBrowse.
    MireloBlindText context(blindData);
    if (-1 != run && run != browseRun) {
        return; // an earlier navigation's
    }
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject() || !document.object().value("objects").isArray()) {
        // The listing shown before the navigation comes back, with its path.
        if (-1 == run) {
            handleUnreadableReply(status);
        } else {
            failBrowse(run, replyText, nullptr, status, true);
        }
        return;
    }
    if (-1 != run) {
        // The navigation has succeeded, so there is no going back to the earlier listing. Dropping
        // the saved state also makes the next beginBrowse open a new run. It must not happen
        // before the reply has been found readable, as failBrowse needs that state.
        browseBefore.reset();
    }
    assetList.clear();
    {
        const QJsonObject reply = document.object();
        // Page and page count come from the reply and replace the page number set when the request
        // was made. If a field is missing, it reads as 0.
        assetListPage = reply.value("page").toInt();
        assetListPages = reply.value("pages").toInt();
        for (const QJsonValue& value : reply.value("objects").toArray()) {
            const QJsonObject object = value.toObject();
            const QString objectType = object.value("object_type").toString();
            // Collections are let through whatever their media type, since the list shows them
            // next to the files; other entries need a supported type.
            if (!IsFileTypeSupported(object.value("media_type").toString()) &&
                "collections" != objectType) {
                continue;
            }
            MireloAsset asset;
            asset.id = object.value("id").toString();
            // The loop does not stop at the first match, so of several entries of type KEYFRAME
            // the last one's url is kept.
            for (const QJsonValue& keyframe : object.value("keyframes").toArray()) {
                if ("KEYFRAME" == keyframe.toObject().value("type").toString()) {
                    asset.keyframeUrl = keyframe.toObject().value("url").toString();
                }
            }
            asset.title = object.value("title").toString();
            asset.objectType = objectType;
            asset.type = object.value("type").toString();
            asset.timeStartMilliseconds = object.value("time_start_milliseconds").toInt();
            asset.timeEndMilliseconds = object.value("time_end_milliseconds").toInt();
            const QJsonArray versions = object.value("versions").toArray();
            if (!versions.isEmpty()) {
                asset.versionId = versions.last().toObject().value("id").toString();
            }
            setupFiles(asset, object);
            // An entry needs a title to be listed. An asset also needs at least one file, which is
            // why setupFiles has to run first, but a collection is accepted without files.
            if (!asset.title.isEmpty() && (!asset.files.empty() || "collections" == objectType)) {
                assetList.push_back(std::move(asset));
            }
        }
    }
    UpdateMireloUI();
}

// Returns a pointer into the stored tree, or null for a bad browser number or an unknown id. It
// holds only until a vector above the node changes, so look it up again after a merge or sort.
MireloCollection* Mirelo::getCollection(const QString& collectionId, int browser) {
    if (!validBrowser(browser)) {
        return nullptr;
    }
    return getCollectionRecurse(collectionTrees[browser], collectionId);
}

// Expects the node's own path to be right and without a closing slash. Each child's path is set
// before going deeper, because the grandchildren are built on it.
void Mirelo::repathChildren(MireloCollection& node) {
    for (MireloCollection& child : node.children) {
        child.path = node.path + "/" + child.title;
        repathChildren(child);
    }
}

// Checks the node before its children and each branch to its end, so the first match in that order
// wins. An empty id finds the root, whose own id is empty.
MireloCollection* Mirelo::getCollectionRecurse(MireloCollection& node,
                                               const QString& collectionId) {
    if (node.id == collectionId) {
        return &node;
    }
    for (MireloCollection& child : node.children) {
        if (MireloCollection* found = getCollectionRecurse(child, collectionId)) {
            return found;
        }
    }
    return nullptr;
}

// An unknown collection and one without a title both give an empty string; use getCollection to
// tell them apart.
QString Mirelo::getCollectionName(const QString& collectionId, int browser) {
    const MireloCollection* node = getCollection(collectionId, browser);
    return node ? node->title : QString();
}

// Compares only the entries of the given list and does not look into their children.
bool Mirelo::collectionExistsInCollectionList(const std::vector<MireloCollection>& list,
                                              const QString& collectionId) {
    return std::any_of(list.begin(), list.end(),
                       [&](const MireloCollection& entry) { return entry.id == collectionId; });
}

// Puts the current position back to the root but keeps the loaded tree, and requests nothing.
void Mirelo::ResetActiveCollections(int browser) {
    if (!validBrowser(browser)) {
        return;
    }
    currentCollectionPath[browser] = "/";
    currentCollectionId[browser].clear();
    currentCollectionName[browser].clear();
}

namespace {

// Gives callers a reference even when nothing was found. The one object is blanked on each call,
// so values written through an earlier reference do not linger, but that earlier reference is
// blanked along with it.
MireloAsset& emptyAsset() {
    static MireloAsset empty;
    empty = MireloAsset();
    return empty;
}

} // namespace

// Searches the present listing first, then the assets kept in addedAssets, then addedAsset. The
// result may be a reference into assetList, which ends when the next listing clears it, so don't
// keep it across a request.
MireloAsset& Mirelo::getAssetForAssetId(QString& assetId) {
    for (MireloAsset& asset : assetList) {
        if (asset.id == assetId) {
            return asset;
        }
    }
    // An empty id is kept from matching a map entry stored under an empty key.
    if (auto added = addedAssets.find(assetId); !assetId.isEmpty() && added != addedAssets.end()) {
        return added->second;
    }
    if (addedAsset.id == assetId) {
        return addedAsset;
    }
    return emptyAsset();
}

MireloAsset& Mirelo::getAssetForPlaylistVersion(QString& itemId) {
    // Assets filled in by setupAssetListResponse are given no playlistItemId there, so an empty id
    // could match the first unrelated one of them.
    if (itemId.isEmpty()) {
        return emptyAsset();
    }
    for (MireloAsset& asset : assetList) {
        if (asset.playlistItemId == itemId) {
            return asset;
        }
    }
    if (addedAsset.playlistItemId == itemId) {
        return addedAsset;
    }
    return emptyAsset();
}

// Collection paths.

namespace {

using Resolved = std::function<void(const QString&, const QString&)>;

// Numbers start at 1, so the -1 read from a context without resolveId matches no waiting callback.
int s_collResolveNextId = 1;
// A callback cannot be written into the JSON context, so it waits here and the context carries its
// number. The map is created on first use and not destroyed, so it can still be used while other
// statics are being torn down at exit.
std::map<int, Resolved>& s_collResolveCallbacks() {
    static auto* callbacks = new std::map<int, Resolved>();
    return *callbacks;
}

void finishResolve(int resolveId, const QString& collectionId, const QString& errorText) {
    auto found = s_collResolveCallbacks().find(resolveId);
    if (found == s_collResolveCallbacks().end()) {
        return;
    }
    // Copied out and erased before the call, for two reasons: `done` may start another resolution,
    // which changes the map, and a second finish for the same number then finds nothing, so each
    // callback runs at most once.
    Resolved done = found->second;
    s_collResolveCallbacks().erase(found);
    done(collectionId, errorText);
}

} // namespace

void Mirelo::resolveCollectionPath(const QString& path,
                                   std::function<void(const QString&, const QString&)> done) {
    // Empty parts are skipped, so "/Shows//Reel/" gives "Shows" and "Reel". A path of slashes
    // alone means the root: `done` is called at once, before this method returns, with an empty id
    // and no error.
    const QStringList segments = path.split('/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) {
        done(QString(), QString());
        return;
    }
    const int resolveId = s_collResolveNextId++;
    s_collResolveCallbacks()[resolveId] = std::move(done);
    // The whole state of the walk travels in this object from request to request, so several
    // resolutions can run side by side. `index` is the segment being looked for, `parentId` the
    // collection searched, and `matches` the ids found so far on that level.
    const QJsonObject context{{"resolveId", resolveId},
                              {"segments", QJsonArray::fromStringList(segments)},
                              {"index", 0},
                              {"parentId", ""},
                              {"resolvedSoFar", ""},
                              {"page", 1},
                              {"matches", QJsonArray()}};
    collectionResolveFetch(indentedBlindData(context));
}

// Takes over the context: it goes either to the queue with the next request or is freed here. The
// state is parsed from a copy of the text, so `walk` is still valid after the free.
void Mirelo::collectionResolveFetch(void* context) {
    const QJsonObject walk = QJsonDocument::fromJson(static_cast<const char*>(context)).object();
    const QString parentId = walk.value("parentId").toString();
    const QString page = QString::number(walk.value("page").toInt(1));
    if (parentId.isEmpty()) {
        // This listing is not limited to root collections, so the handler checks is_root for
        // itself on this level.
        queue("/API/assets/v1/collections/?per_page=99&page=" + page, 1,
              &Mirelo::collectionResolveResponse, context);
        return;
    }
    const QString id = PathId(parentId);
    if (id.isEmpty()) {
        // A listed id that may not go into a path ends the walk: nothing is sent.
        const QString soFar = walk.value("resolvedSoFar").toString();
        std::free(context);
        finishResolve(walk.value("resolveId").toInt(-1), QString(),
                      QStringLiteral("collection id under %1 is not usable").arg(soFar));
        return;
    }
    queue("/API/assets/v1/collections/" + id +
              "/contents/?type=collections&per_page=99&page=" + page,
          1, &Mirelo::collectionResolveResponse, context);
}

void Mirelo::collectionResolveResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders&) {
    // Without a context there is no number and so no callback to answer.
    if (!blindData) {
        return;
    }
    QJsonObject walk;
    {
        MireloBlindText context(blindData);
        walk = context.object();
    }
    const int resolveId = walk.value("resolveId").toInt(-1);
    const QJsonArray segments = walk.value("segments").toArray();
    const int index = walk.value("index").toInt(0);
    const QString parentId = walk.value("parentId").toString();
    const QString resolvedSoFar = walk.value("resolvedSoFar").toString();
    QJsonArray matches = walk.value("matches").toArray();
    const QString segment = segments.at(index).toString();
    if (status > 399) {
        // Errors on this route go to the waiting callback as text rather than through
        // handleMireloError, so the caller decides what to show.
        finishResolve(resolveId, QString(),
                      QStringLiteral("HTTP %1 listing collections").arg(status));
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        finishResolve(resolveId, QString(), "collections listing was not JSON");
        return;
    }
    const QJsonObject reply = document.object();
    const int page = reply.value("page").toInt();
    const int pages = reply.value("pages").toInt();
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        // The comparison is exact, case included: "reel" does not find "Reel".
        if (object.value("title").toString() != segment) {
            continue;
        }
        // On the first level a nested collection with the same title could be in the listing too,
        // and it would make the segment look ambiguous or resolve to the wrong place.
        if (parentId.isEmpty() && !object.value("is_root").toBool(false)) {
            continue;
        }
        matches.append(object.value("id").toString());
    }
    // Every page of a level is read before deciding, because a second match may be on a later one.
    // The matches so far go along: with pages at 3, pages 1 and 2 each ask for the next and page 3
    // decides. Missing numbers read as 0 and 0, which ends the level.
    if (page < pages) {
        walk.insert("page", page + 1);
        walk.insert("matches", matches);
        collectionResolveFetch(indentedBlindData(walk));
        return;
    }
    const QString parentLabel = resolvedSoFar.isEmpty() ? QString("/") : resolvedSoFar;
    if (matches.isEmpty()) {
        finishResolve(
            resolveId, QString(),
            QStringLiteral("collection segment '%1' not found under %2").arg(segment, parentLabel));
        return;
    }
    // With several collections of the same name, none is picked; the caller gets an error with the
    // count instead of a possibly wrong destination.
    if (matches.size() > 1) {
        finishResolve(resolveId, QString(),
                      QStringLiteral("collection segment '%1' is ambiguous under %2 (%3 matches)")
                          .arg(segment, parentLabel)
                          .arg(matches.size()));
        return;
    }
    const QString id = matches.first().toString();
    const QString soFar = resolvedSoFar + "/" + segment;
    // For "/Shows/Reel" there are 2 segments. At index 0, 1 < 2 holds, so the walk goes on with
    // index 1 inside "Shows"; at index 1, 2 < 2 fails and the id of "Reel" is the answer.
    if (index + 1 < segments.size()) {
        walk.insert("index", index + 1);
        walk.insert("parentId", id);
        walk.insert("resolvedSoFar", soFar);
        // Page and matches belong to one level. Left as they were, the next level would start on a
        // later page, and the parent's id would count as a match.
        walk.insert("page", 1);
        walk.insert("matches", QJsonArray());
        collectionResolveFetch(indentedBlindData(walk));
        return;
    }
    finishResolve(resolveId, id, QString());
}
