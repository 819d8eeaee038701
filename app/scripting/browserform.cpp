#include "app/scripting/browserform.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/webengineview.h"
#include "app/scripting/customwebenginepage.h"
#include "app/scripting/jscriptcontroller.h"
#include "app/scripting/requestinterceptor.h"
#include "app/shotgun/shotgun.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPalette>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

QPalette darkBrowserPalette() {
    QPalette palette;
    const QColor panel(40, 46, 52);
    const QColor disabled(127, 127, 127);
    palette.setColor(QPalette::Window, panel);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(18, 18, 18));
    palette.setColor(QPalette::AlternateBase, panel);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Button, panel);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabled);
    palette.setColor(QPalette::Highlight, QColor(147, 91, 162));
    return palette;
}

//! The host of the configured Flow site; empty when none is set.
QString flowSiteHost() {
    return QUrl(QString::fromStdString(GetApplicationState()->shotgunUrl)).host();
}

} // namespace

BrowserForm::BrowserForm(std::string& url, std::string& title, QWidget* parent, Kind kind)
    : QWidget(parent)
    , _kind(kind)
    , _address(QString::fromStdString(url)) {
    build();
    setWindowTitle(QString::fromStdString(title));
    urlTextEntry->setText(DisplayedAddress(_address));
    urlTextEntry->hide();
}

BrowserForm::BrowserForm(QWidget* parent)
    : QWidget(parent)
    , _address("chrome://gpu") {
    build();
    setWindowTitle(tr("Form"));
    urlTextEntry->setText(_address);
}

void BrowserForm::build() {
    if (objectName().isEmpty()) {
        setObjectName("BrowserForm");
    }
    resize(500, 500);
    setMinimumSize(500, 500);
    setMaximumSize(700, 16777215);
    _layout = new QVBoxLayout(this);
    _layout->setObjectName("verticalLayout");
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    urlTextEntry = new QLineEdit(this);
    urlTextEntry->setObjectName("urlTextEntry");
    _layout->addWidget(urlTextEntry);
    connect(urlTextEntry, &QLineEdit::returnPressed, this,
            &BrowserForm::on_urlTextEntry_returnPressed);
    setPalette(darkBrowserPalette());
}

BrowserForm::~BrowserForm() {
    // The view first, then its page, the interceptor and the profile the page lived in, and
    // last the bridge and its channel.
    if (_view) {
        _view->stop();
        delete _view;
        _view = nullptr;
    }
    delete _page;
    if (_profile) {
        _profile->setUrlRequestInterceptor(nullptr);
    }
    delete _interceptor;
    delete _profile;
    _bridge.reset();
}

QString BrowserForm::DisplayedAddress(const QString& address) {
    return RequestInterceptor::MaskedAddress(address);
}

QWebEngineView* BrowserForm::view() {
    if (_view) {
        return _view;
    }
    // An off-the-record profile of the form's own: the page addresses carry the API key, which
    // must not reach the disk through history or cache, and no form sees another's cookies.
    _profile = new QWebEngineProfile();
    _interceptor = new RequestInterceptor();
    _profile->setUrlRequestInterceptor(_interceptor);
    _page = new CustomWebEnginePage(_profile);
    _view = new WebEngineView(this);
    _view->setObjectName("webEngineView");
    _view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _view->setPage(_page);
    if (_kind == Kind::TrackingService) {
        _bridge = std::make_unique<JScriptController>();
        _bridge->SetChannelForPage(_page);
    }
    _view->setContextMenuPolicy(Qt::PreventContextMenu);
    _view->setAttribute(Qt::WA_TranslucentBackground);
    _view->setStyleSheet("background:transparent");
    // The form's own colour behind the page rather than a transparent one: a page with a
    // transparent background is never composed onto the window where the web engine draws
    // in software, and the form then stays blank.
    _page->setBackgroundColor(palette().color(QPalette::Window));
    _layout->addWidget(_view);
    connect(_page, &QWebEnginePage::loadFinished, this, &BrowserForm::loadFinished);
    connect(_page, &QWebEnginePage::urlChanged, this, &BrowserForm::urlChanged);
    connect(_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
            &BrowserForm::cookieAdded);
    return _view;
}

void BrowserForm::SetUrl(std::string& url) {
    _address = QString::fromStdString(url);
    urlTextEntry->setText(DisplayedAddress(_address));
    load(_address);
}

void BrowserForm::on_urlTextEntry_returnPressed() {
    // The line shows the key masked: unchanged, it stands for the address last given.
    const QString typed = urlTextEntry->text();
    if (typed != DisplayedAddress(_address)) {
        _address = typed;
    }
    load(_address);
}

void BrowserForm::load(const QString& address) {
    view()->load(QUrl(address, QUrl::TolerantMode));
}

void BrowserForm::loadFinished(bool ok) {
    // Makes the web view lay out again: one pixel taller (shorter at the maximum) and back.
    const int h = height();
    resize(width(), h == maximumHeight() ? h - 1 : h + 1);
    resize(width(), h);
    if (!ok || pendingPageCall.empty()) {
        return;
    }
    std::string call = std::move(pendingPageCall);
    pendingPageCall.clear();
    CallFunctionOnPage(call);
}

void BrowserForm::cookieAdded(const QNetworkCookie& cookie) {
    if (!watchForSessionCookie || !cookie.isSecure()) {
        return;
    }
    QString domain = cookie.domain();
    if (domain.startsWith(QLatin1Char('.'))) {
        domain.remove(0, 1);
    }
    const QString host = flowSiteHost();
    if (host.isEmpty() || domain.compare(host, Qt::CaseInsensitive) != 0) {
        return;
    }
    const QString raw = QString::fromUtf8(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    if (raw.size() <= 10 || !raw.startsWith("_session_id")) {
        return;
    }
    static const QRegularExpression separators("[=;]");
    const QStringList pieces = raw.split(separators, Qt::SkipEmptyParts);
    if (pieces.size() < 2 || pieces[0] != "_session_id") {
        return;
    }
    _sessionId = pieces[1].toStdString();
}

void BrowserForm::urlChanged(const QUrl& url) {
    if (!watchForSessionCookie || _sessionId.empty()) {
        return;
    }
    if (url.host().compare(flowSiteHost(), Qt::CaseInsensitive) != 0 ||
        url.path(QUrl::FullyDecoded) != "/auth/landing") {
        return;
    }
    close();
    std::string session = _sessionId;
    ShotgunInstance()->SetSessionIdFromBrowser(session);
}

void BrowserForm::closeEvent(QCloseEvent* event) {
    event->accept();
}

void BrowserForm::Reload() {
    if (_view) {
        _view->reload();
    }
}

void BrowserForm::ClearCache() {
    _sessionId.clear();
    if (_profile) {
        _profile->clearHttpCache();
        _profile->cookieStore()->deleteAllCookies();
    }
}

void BrowserForm::ClearHtml() {
    if (_view) {
        _view->setHtml(QString(), QUrl());
    }
}

void BrowserForm::CallFunctionOnPage(std::string& script) {
    if (_page) {
        _page->runJavaScript(QString::fromStdString(script), 0);
    }
}
