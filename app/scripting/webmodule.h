#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QColor;
class QNetworkCookie;
class QObject;
class QPageLayout;
class QUrl;
class QWebEngineView;
class QWidget;

// The web engine is used by the browser forms and the notes-PDF printer only, and it costs
// start-up time (its libraries, its shared OpenGL context), so it lives in a library of its own,
// "libmirelo_web.so", which the program loads the first time a web page is needed. The program
// and that library share only the abstract classes below: the library calls nothing of the
// program's, and the program links no web engine.

//! What a form's web page reports to its form.
struct WebFormCalls {
    std::function<void(bool)> loadFinished;
    std::function<void(const QUrl&)> urlChanged;
    std::function<void(const QNetworkCookie&)> cookieAdded;
    //! A JavaScript alert ("Alert <text>") or console message ("<source> <line> <text>").
    std::function<void(const QString&)> javaScriptMessage;
    //! The address of every request the page makes.
    std::function<void(const QUrl&)> request;
};

//! A browser form's web view, with its page, its own off-the-record profile and the request
//! interceptor. Deleting it deletes them all.
class WebFormPage {
public:
    virtual ~WebFormPage() = default;
    //! The view, a child of the form it was made for.
    virtual QWebEngineView* view() const = 0;
    virtual QWidget* widget() const = 0;
    //! The page, whose "url" property is the address it shows.
    virtual QObject* page() const = 0;
    virtual void load(const QUrl& address) = 0;
    virtual void reload() = 0;
    virtual void setHtml(const QString& html) = 0;
    virtual void runJavaScript(const QString& script) = 0;
    virtual void clearCacheAndCookies() = 0;
    //! Publishes `object` as `name` on the page's web channel (made with the first call).
    virtual void publish(const QString& name, QObject* object) = 0;
};

//! A hidden page, with no scripts, that lays out a local HTML file and prints it to PDF.
class WebPdfPage {
public:
    virtual ~WebPdfPage() = default;
    virtual void load(const QUrl& address) = 0;
    virtual void printToPdf(const QString& path, const QPageLayout& layout) = 0;
};

//! The library's entry points; `version` is `WebModuleEntries::currentVersion` of the build
//! that made the library.
struct WebModuleEntries {
    static constexpr int currentVersion = 1;
    int version = 0;
    WebFormPage* (*makeFormPage)(QWidget* parent, const QColor& background,
                                 WebFormCalls calls) = nullptr;
    WebPdfPage* (*makePdfPage)(std::function<void(bool)> loaded,
                               std::function<void(bool)> printed) = nullptr;
};

//! The name of the library's one exported function, which returns its `WebModuleEntries`.
#define MIRELO_WEB_MODULE_ENTRY "mirelo_web_module_entries"

namespace WebModule {

//! "libmirelo_web.so".
QString fileName();
//! Where the program looks for the library, in this order: beside the program, then, for a
//! program inside the build folder, where the build put it.
QStringList searchPaths();
//! The library's entries, loaded from `searchPaths()` on the first call; null, with the
//! reason logged once, when it cannot be loaded.
const WebModuleEntries* entries();
//! Tests only: while not empty, `entries()` loads from these paths instead, on every call.
QStringList& pathsForTests();
//! Loads the library from the first of `paths` that holds a library of this build; null, and
//! the reason in `error`, when none does.
const WebModuleEntries* load(const QStringList& paths, QString* error);

} // namespace WebModule
