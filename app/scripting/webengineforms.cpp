// The web module: the browser forms' web views and the notes-PDF page on Qt's web engine. This
// file and the web engine classes it uses build into "libmirelo_web.so", which the program loads
// on first use (app/scripting/webmodule.h); nothing here calls into the program.

#include "app/dialogs/webengineview.h"
#include "app/scripting/customwebenginepage.h"
#include "app/scripting/requestinterceptor.h"
#include "app/scripting/webmodule.h"

#include <QFileInfo>
#include <QNetworkCookie>
#include <QPageLayout>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

class EngineFormPage final : public WebFormPage {
public:
    EngineFormPage(QWidget* parent, const QColor& background, WebFormCalls calls)
        : _calls(std::move(calls)) {
        // An off-the-record profile of the form's own: nothing of its pages reaches the disk
        // through history or cache, and no form sees another's cookies.
        _profile = new QWebEngineProfile();
        _interceptor = new RequestInterceptor(_calls.request);
        _profile->setUrlRequestInterceptor(_interceptor);
        _page = new CustomWebEnginePage(_profile, _calls.javaScriptMessage);
        _view = new WebEngineView(parent);
        _view->setObjectName("webEngineView");
        _view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        _view->setPage(_page);
        _view->setContextMenuPolicy(Qt::PreventContextMenu);
        _view->setAttribute(Qt::WA_TranslucentBackground);
        _view->setStyleSheet("background:transparent");
        // The form's own colour behind the page rather than a transparent one: a page with a
        // transparent background is never composed onto the window where the web engine
        // draws in software, and the form then stays blank.
        _page->setBackgroundColor(background);
        QObject::connect(_page, &QWebEnginePage::loadFinished, _view, [this](bool ok) {
            if (_calls.loadFinished) {
                _calls.loadFinished(ok);
            }
        });
        QObject::connect(_page, &QWebEnginePage::urlChanged, _view, [this](const QUrl& url) {
            if (_calls.urlChanged) {
                _calls.urlChanged(url);
            }
        });
        QObject::connect(_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, _view,
                         [this](const QNetworkCookie& cookie) {
                             if (_calls.cookieAdded) {
                                 _calls.cookieAdded(cookie);
                             }
                         });
    }

    ~EngineFormPage() override {
        // The view first, then its page, the interceptor and the profile the page lived in,
        // and last the channel.
        _view->stop();
        delete _view;
        delete _page;
        _profile->setUrlRequestInterceptor(nullptr);
        delete _interceptor;
        delete _profile;
        delete _channel;
    }

    QWebEngineView* view() const override { return _view; }
    QWidget* widget() const override { return _view; }
    QObject* page() const override { return _page; }
    void load(const QUrl& address) override {
        // A local page may load the files of its own folder, nothing else on the disk.
        _interceptor->setLocalFolder(
            address.isLocalFile() ? QFileInfo(address.toLocalFile()).absolutePath() : QString());
        _view->load(address);
    }
    void reload() override { _view->reload(); }
    void setHtml(const QString& html) override { _view->setHtml(html, QUrl()); }
    void runJavaScript(const QString& script) override { _page->runJavaScript(script, 0); }

    void clearCacheAndCookies() override {
        _profile->clearHttpCache();
        _profile->cookieStore()->deleteAllCookies();
    }

    void publish(const QString& name, QObject* object) override {
        if (!_channel) {
            _channel = new QWebChannel;
            // The page's main world; the page brings its own "qwebchannel.js".
            _page->setWebChannel(_channel, 0);
        }
        _channel->registerObject(name, object);
    }

private:
    WebFormCalls _calls;
    QWebEngineProfile* _profile = nullptr;
    RequestInterceptor* _interceptor = nullptr;
    CustomWebEnginePage* _page = nullptr;
    WebEngineView* _view = nullptr;
    QWebChannel* _channel = nullptr;
};

class EnginePdfPage final : public WebPdfPage {
public:
    EnginePdfPage(std::function<void(bool)> loaded, std::function<void(bool)> printed)
        : _page(new QWebEnginePage) {
        // The page only lays out the document the program wrote: no script runs in it.
        _page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        QObject::connect(_page, &QWebEnginePage::loadFinished, _page, std::move(loaded));
        QObject::connect(
            _page, &QWebEnginePage::pdfPrintingFinished, _page,
            [printed = std::move(printed)](const QString&, bool success) { printed(success); });
    }
    ~EnginePdfPage() override { delete _page; }

    void load(const QUrl& address) override { _page->load(address); }
    void printToPdf(const QString& path, const QPageLayout& layout) override {
        _page->printToPdf(path, layout);
    }

private:
    QWebEnginePage* _page;
};

WebFormPage* makeFormPage(QWidget* parent, const QColor& background, WebFormCalls calls) {
    return new EngineFormPage(parent, background, std::move(calls));
}

WebPdfPage* makePdfPage(std::function<void(bool)> loaded, std::function<void(bool)> printed) {
    return new EnginePdfPage(std::move(loaded), std::move(printed));
}

} // namespace

extern "C" __attribute__((visibility("default"))) const WebModuleEntries*
mirelo_web_module_entries() {
    static const WebModuleEntries entries{WebModuleEntries::currentVersion, &makeFormPage,
                                          &makePdfPage};
    return &entries;
}
