#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class JScriptController;
class QLabel;
class QLineEdit;
class QNetworkCookie;
class QUrl;
class QVBoxLayout;
class QWebEngineView;
class WebFormPage;

//! An embedded web window: a hidden address line above a web view. The tracking service's
//! forms publish the "tobrik" bridge to their pages; the Flow sign-in form publishes nothing and
//! can watch for the Flow session cookie instead.
//!
//! Each form has its own off-the-record web profile (cache, cookies and request interceptor of
//! its own). The web view, its page and profile are made when the first page is loaded, by the
//! web module (loaded then, see app/scripting/webmodule.h), so a form that is never opened costs
//! no web engine at start. They are made only once a process of their own has seen the web
//! engine start (app/scripting/webenginecheck.h), the first load waiting for that answer: a web
//! engine that cannot start would end the program. Without the module, or when the web engine
//! cannot start, the form says it could not load the page and stays empty.
class BrowserForm : public QWidget {
    Q_OBJECT

public:
    enum class Kind { TrackingService, FlowSignIn };

    //! The form titled `title`, its hidden address line holding `url`; nothing is loaded yet.
    BrowserForm(std::string& url, std::string& title, QWidget* parent = nullptr,
                Kind kind = Kind::TrackingService);
    //! A form with a visible address line, prefilled with the web engine's GPU page.
    explicit BrowserForm(QWidget* parent = nullptr);
    ~BrowserForm() override;

    //! Puts the address in the address line and loads it.
    void SetUrl(std::string& url);
    //! Loads the address in the address line.
    void on_urlTextEntry_returnPressed();
    void Reload();
    //! Clears this form's HTTP cache and cookies, and forgets the session id seen.
    void ClearCache();
    //! Replaces the page with empty HTML.
    void ClearHtml();
    //! Runs a JavaScript text on the page; nothing without a page.
    void CallFunctionOnPage(std::string& script);

    //! The address the address line shows: credentials in the query and user information
    //! replaced by asterisks, so a key is never on screen.
    static QString DisplayedAddress(const QString& address);

    //! The address last given, as loaded.
    QString address() const { return _address; }
    //! Null until a page was loaded (the first load makes it once the web engine was seen to
    //! start, from the event loop).
    QWebEngineView* webView() const;
    //! The text shown in place of the page when there is no web engine; empty while none is.
    QString failureText() const;
    //! The bridge of a tracking-service form once its page exists; null otherwise.
    JScriptController* bridge() const { return _bridge.get(); }
    //! The session id last taken from a Flow session cookie.
    const std::string& sessionId() const { return _sessionId; }

    //! A JavaScript text run once when the next page load finishes successfully, then cleared.
    std::string pendingPageCall;
    //! While set, the form takes the Flow session cookie of the configured Flow site and hands
    //! it to the Flow client when the page reaches "/auth/landing".
    bool watchForSessionCookie = false;

    QLineEdit* urlTextEntry = nullptr;

protected:
    //! Only hides: the owners show the form again.
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    //! The web view and its page, made on first use; null while the web engine's start is not
    //! known to work, and without the web module.
    WebFormPage* web();
    //! The answer of the web engine check: the pending load goes on, or the form says why not.
    void engineKnown(bool starts, const QString& why);
    void showFailure();
    void load(const QString& address);
    void loadFinished(bool ok);
    void urlChanged(const QUrl& url);
    void cookieAdded(const QNetworkCookie& cookie);

    Kind _kind = Kind::TrackingService;
    QVBoxLayout* _layout = nullptr;
    std::unique_ptr<JScriptController> _bridge;
    std::unique_ptr<WebFormPage> _web;
    enum class Engine { Unknown, Asking, Starts, Fails } _engine = Engine::Unknown;
    //! A load waits for the web engine check.
    bool _loadPending = false;
    //! In place of the page when there is no web engine.
    QLabel* _failure = nullptr;
    QString _address;
    std::string _sessionId;
};
