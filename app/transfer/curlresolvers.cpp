/*
 * Turns three kinds of service URL into the URL the program needs, with one blocking libcurl
 * request each. A constructor creates its class's shared mutex; `run` then builds a handle with
 * `resolverHandle`, performs the request, frees the handle and posts plain values to the GUI
 * thread. The two redirect workers share `redirectTarget`, which reads the target of a 3xx reply
 * without fetching it, while the upload-session worker collects the reply's header lines and
 * searches them itself. The `ResolverLog` on the stack of `run` serves the debug callback, so it
 * has to outlive the handle.
 */
#include "app/transfer/curlresolvers.h"
#include "app/orvane/orvanehelper.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/curlframe.h"

#include <QRecursiveMutex>
#include <QUrl>

#include <curl/curl.h>

// Each of these three stays null until the first worker of its class is constructed; the callbacks
// lock it without a null test.
QRecursiveMutex* CurlOrvaneResolveRedirectURL::curlOrvaneResolveRedirectURLMutex = nullptr;
QRecursiveMutex* CurlShotgunResolveRedirectURL::curlShotgunResolveRedirectURLMutex = nullptr;
QRecursiveMutex* CurlMireloResolveGoogleResumableURL::curlMireloResolveGoogleResumableURLMutex =
    nullptr;

namespace {

constexpr long kResolverTimeoutSeconds = 60;

//! What the callbacks of one resolver run share.
struct ResolverLog {
    const char* file;
    QRecursiveMutex* mutex;
    // Taken from the preference once, when `run` starts: a change during the request has no effect
    // on it.
    bool on;

    void line(const QString& text) const {
        if (on) {
            FileLog::Get()->LogToNamedFile(file, text);
        }
    }
};

// libcurl numbers body and TLS data above CURLINFO_HEADER_OUT, so only its own messages and the
// header lines reach the log, and they pass through `maskDebugText` first.
int resolverDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type > CURLINFO_HEADER_OUT) {
        return 0;
    }
    auto* log = static_cast<ResolverLog*>(user);
    QMutexLocker lock(log->mutex);
    // libcurl's data has no terminating zero; the copy of exactly `size` bytes adds one, which
    // `fromUtf8` needs to find the end of a plain pointer.
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    log->line(curlframe::maskDebugText(type, QString::fromUtf8(bytes.constData())).trimmed());
    return 0;
}

// Without a write callback libcurl prints the body to standard output. The full size has to be
// returned, as another count makes the transfer fail with a write error.
size_t discard(void*, size_t size, size_t nmemb, void*) {
    return size * nmemb;
}

//! A handle with the frame's options, trust always verified, and the debug text going to the
//! resolver's log while that is on.
CURL* resolverHandle(ResolverLog& log) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        return nullptr;
    }
    curlframe::setCommonOptions(curl, kResolverTimeoutSeconds);
    curlframe::setTlsOptions(curl, true, {});
    curlframe::setProxyOptions(curl);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, log.on ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, resolverDebug);
    // libcurl keeps only this address, so the caller's log must live until the handle is cleaned
    // up.
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &log);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    return curl;
}

//! Performs a plain GET without following redirects; the redirect target, or empty.
QString redirectTarget(CURL* curl, const ResolverLog& log) {
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        log.line(QStringLiteral("curl_easy_perform() failed: ") +
                 QString::fromUtf8(curl_easy_strerror(result)));
        return {};
    }
    long code = 0;
    // If the code can't be read, the range check is skipped and the redirect URL alone decides.
    const bool haveCode = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK;
    if (haveCode && (code < 300 || code > 399)) {
        log.line(QStringLiteral("Not a redirect, a redirect requires a 3xx response code"));
        return {};
    }
    char* target = nullptr;
    // The string belongs to the handle, so it is copied into a QString before the caller cleans
    // up. The pointer is null when the reply names no redirect target, and the result is then
    // empty.
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target) {
        return QString::fromUtf8(target);
    }
    return {};
}

// Takes the pointer by reference so that the class's static is filled. The test and the assignment
// take no lock: constructors must run on one thread, as they do through `addTask`.
QRecursiveMutex* classMutex(QRecursiveMutex*& slot) {
    if (!slot) {
        slot = new QRecursiveMutex();
    }
    return slot;
}

} // namespace

CurlOrvaneResolveRedirectURL::CurlOrvaneResolveRedirectURL(const QString& url,
                                                           const QString& assetVersionId)
    : _url(url)
    , _assetVersionId(assetVersionId) {
    classMutex(curlOrvaneResolveRedirectURLMutex);
}

void CurlOrvaneResolveRedirectURL::run() {
    ResolverLog log{"orvane.txt", curlOrvaneResolveRedirectURLMutex,
                    GetApplicationState()->orvaneEnableLogging};
    CURL* curl = resolverHandle(log);
    if (!curl) {
        return;
    }
    const QByteArray url =
        OrvaneAuthorisedUrl(QUrl(_url, QUrl::TolerantMode)).toString(QUrl::FullyEncoded).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    const QString target = redirectTarget(curl, log);
    curl_easy_cleanup(curl);
    // Without a target nothing is posted, and the item is left as it is.
    if (target.isEmpty()) {
        return;
    }
    // The values are copied out of the worker because the posted call may run after the pool task
    // has deleted it.
    const std::string id = _assetVersionId.toStdString();
    const std::string where = target.toStdString();
    curlframe::postToGui([id, where] {
        std::string version = id;
        std::string target = where;
        GetPlaylistController()->RelocateOrvaneMovie(version, target);
    });
}

CurlShotgunResolveRedirectURL::CurlShotgunResolveRedirectURL(const QString& url, int versionId,
                                                             const QString& cookie,
                                                             const QUrl& cookieSite)
    : _url(url)
    , _versionId(versionId)
    , _cookie(cookie)
    , _cookieSite(cookieSite) {
    classMutex(curlShotgunResolveRedirectURLMutex);
}

bool CurlShotgunResolveRedirectURL::cookieGoesTo(const QUrl& url, const QUrl& site) {
    auto https = [](const QUrl& address) {
        return 0 == address.scheme().compare("https", Qt::CaseInsensitive);
    };
    // An empty site host is refused here, since it would otherwise equal the empty host of a URL
    // that has none.
    if (!https(url) || !https(site) || site.host().isEmpty()) {
        return false;
    }
    // A missing port counts as 443, so a site without a port matches a URL with :443 but not one
    // with :8443.
    return 0 == url.host(QUrl::FullyDecoded)
                    .compare(site.host(QUrl::FullyDecoded), Qt::CaseInsensitive) &&
           url.port(443) == site.port(443);
}

void CurlShotgunResolveRedirectURL::run() {
    ResolverLog log{"flow.txt", curlShotgunResolveRedirectURLMutex,
                    GetApplicationState()->shotgunEnableLogging};
    CURL* curl = resolverHandle(log);
    if (!curl) {
        return;
    }
    const QByteArray cookie = _cookie.toUtf8();
    // When the check fails the request still goes out, only without the cookie.
    if (!cookie.isEmpty() && cookieGoesTo(QUrl(_url, QUrl::TolerantMode), _cookieSite)) {
        curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.constData());
    }
    const QByteArray url = _url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    const QString target = redirectTarget(curl, log);
    curl_easy_cleanup(curl);
    if (target.isEmpty()) {
        return;
    }
    const int versionId = _versionId;
    const std::string where = target.toStdString();
    curlframe::postToGui([versionId, where] {
        std::string target = where;
        GetPlaylistController()->RelocateShotgunMovie(versionId, target);
    });
}

CurlMireloResolveGoogleResumableURL::CurlMireloResolveGoogleResumableURL(const QString& url,
                                                                         void* context, int number)
    : _url(url)
    , _context(context)
    , _number(number) {
    classMutex(curlMireloResolveGoogleResumableURLMutex);
}

QString CurlMireloResolveGoogleResumableURL::sessionUrlFromHeaders(const QString& headers) {
    for (const QString& line : headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("Location: "), Qt::CaseInsensitive)) {
            continue;
        }
        // 10 is the length of "Location: ". A line whose value is empty or no valid URL is passed
        // over and the search goes on, so the first usable one wins.
        const QString value = line.mid(10).trimmed();
        if (QUrl(value, QUrl::TolerantMode).isValid() && !value.isEmpty()) {
            return value;
        }
    }
    return {};
}

namespace {

// libcurl calls this for each header line with its line end kept, which is what lets
// `sessionUrlFromHeaders` split the text at CRLF.
size_t collectHeaders(char* buffer, size_t size, size_t nitems, void* headers) {
    QMutexLocker lock(
        CurlMireloResolveGoogleResumableURL::curlMireloResolveGoogleResumableURLMutex);
    *static_cast<QString*>(headers) +=
        QString::fromUtf8(buffer, static_cast<qsizetype>(size * nitems));
    return size * nitems;
}

} // namespace

void CurlMireloResolveGoogleResumableURL::run() {
    ResolverLog log{"mirelo.txt", curlMireloResolveGoogleResumableURLMutex,
                    GetApplicationState()->mireloEnableLogging};
    CURL* curl = resolverHandle(log);
    if (!curl) {
        return;
    }
    QString headers;
    const QByteArray url = _url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeaders);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    // Setting the fields makes the request a POST. libcurl keeps the pointer and no copy, which
    // suits a string literal.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_slist* list = nullptr;
    list = curl_slist_append(list, "x-goog-resumable: start");
    list = curl_slist_append(list, "content-length: 0");
    // Nothing after the colon removes the header libcurl would add itself, here the form content
    // type of a POST.
    list = curl_slist_append(list, "content-type: ");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // libcurl doesn't copy the list, so it is freed only once the handle is done with it.
    curl_slist_free_all(list);
    void* context = _context;
    const int number = _number;
    const QString session = result == CURLE_OK ? sessionUrlFromHeaders(headers) : QString();
    if (!session.isEmpty()) {
        curlframe::postToGui(
            [session, context, number] {
                MireloInstance()->uploadFileToMireloComplete(session, context, number);
            },
            1);
        return;
    }
    if (result != CURLE_OK || headers.isEmpty()) {
        log.line(QStringLiteral("curl_easy_perform() failed: ") +
                 QString::fromUtf8(curl_easy_strerror(result)));
    }
    // Reached on a failed transfer and on a reply without a usable Location, so a performed
    // request posts exactly one of the two outcomes.
    curlframe::postToGui(
        [context, number] { MireloInstance()->uploadFileToMireloError(context, number); }, 1);
}
