#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QRecursiveMutex;

// Three one-request libcurl workers that turn a service URL into the URL the program needs.
// Each runs once on the download controller's pool, logs to its service's named log while the
// service's logging preference is on, and posts its result to the GUI thread. Every request is
// bounded by an overall time-out.

//! A tracking-service component URL answers with a redirect to the media file, which relocates
//! the item of the asset version (PlaylistController::RelocateOrvaneMovie).
class CurlOrvaneResolveRedirectURL : public QObject {
    Q_OBJECT
public:
    CurlOrvaneResolveRedirectURL(const QString& url, const QString& assetVersionId);
    void run();
    static QRecursiveMutex* curlOrvaneResolveRedirectURLMutex;

private:
    QString _url;
    QString _assetVersionId;
};

//! A Flow media URL, asked for with the Flow session cookie, answers with a redirect that
//! relocates the item of the Flow version (PlaylistController::RelocateShotgunMovie). The
//! cookie ("name=value") is sent only to the Flow site's own origin.
class CurlShotgunResolveRedirectURL : public QObject {
    Q_OBJECT
public:
    CurlShotgunResolveRedirectURL(const QString& url, int versionId, const QString& cookie,
                                  const QUrl& cookieSite);
    void run();
    static QRecursiveMutex* curlShotgunResolveRedirectURLMutex;
    //! Whether the Flow session cookie of this site goes to this URL: only to the site's own
    //! origin (https, the same host and the same port), never to another host, a subdomain, a
    //! plain http address or another port of the host.
    static bool cookieGoesTo(const QUrl& url, const QUrl& site);

private:
    QString _url;
    int _versionId;
    QString _cookie;
    QUrl _cookieSite;
};

//! Opens a resumable upload session on a signed storage URL: a POST with
//! "x-goog-resumable: start" and an empty body; the session URL of the "Location" header (in
//! any letter case) goes back to the asset service's publish (`Mirelo::uploadFileToMireloComplete`,
//! or `uploadFileToMireloError`), on the GUI thread, with the caller's context and number.
class CurlMireloResolveGoogleResumableURL : public QObject {
    Q_OBJECT
public:
    CurlMireloResolveGoogleResumableURL(const QString& url, void* context, int number);
    void run();
    static QRecursiveMutex* curlMireloResolveGoogleResumableURLMutex;

    //! The session URL of a reply's header text; empty when no "Location: " line holds a valid
    //! URL.
    static QString sessionUrlFromHeaders(const QString& headers);

private:
    QString _url;
    void* _context;
    int _number;
};
