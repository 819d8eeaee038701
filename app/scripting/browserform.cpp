#include "app/scripting/browserform.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/scripting/jscriptcontroller.h"
#include "app/scripting/webenginecheck.h"
#include "app/scripting/webmodule.h"
#include "app/shotgun/shotgun.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPalette>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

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

//! One line in "javascript.txt" while "logJavaScript" is on: the local date and time, a blank,
//! then the text.
void logJavaScriptLine(const QString& text) {
    if (!GetApplicationState()->logJavaScript) {
        return;
    }
    const QString line = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss ") + text;
    FileLog::Get()->LogToNamedFile("javascript.txt", line);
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
    // The web view and everything of the web engine first, the bridge its channel served last.
    _web.reset();
    _bridge.reset();
}

QString BrowserForm::DisplayedAddress(const QString& address) {
    // The query items that carry credentials, wherever a query appears in the text (the
    // tracking-service pages take theirs after the fragment's "?").
    static const QRegularExpression item(
        "([?&#](?:api_key|apikey|apiKey|key|token|password|Signature|X-Amz-Signature|"
        "X-Amz-Credential)=)([^&#]*)");
    // User information: everything between "//" and "@" before the host.
    static const QRegularExpression userInfo("^([A-Za-z][A-Za-z0-9+.-]*://)([^/?#@]*)@");
    QString shown = address;
    QRegularExpressionMatch user = userInfo.match(shown);
    if (user.hasMatch() && user.capturedLength(2) > 0) {
        shown.replace(user.capturedStart(2), user.capturedLength(2),
                      QString(user.capturedLength(2), QLatin1Char('*')));
    }
    QRegularExpressionMatch match = item.match(shown);
    while (match.hasMatch()) {
        const QString stars(match.capturedLength(2), QLatin1Char('*'));
        shown.replace(match.capturedStart(2), match.capturedLength(2), stars);
        match = item.match(shown, match.capturedStart(2) + stars.size());
    }
    return shown;
}

QWebEngineView* BrowserForm::webView() const {
    return _web ? _web->view() : nullptr;
}

QString BrowserForm::failureText() const {
    return _failure && !_failure->isHidden() ? _failure->text() : QString();
}

void BrowserForm::showFailure() {
    if (!_failure) {
        _failure = new QLabel(this);
        _failure->setObjectName("failureLabel");
        _failure->setAlignment(Qt::AlignCenter);
        _failure->setWordWrap(true);
        _failure->setMargin(24);
        _failure->setText(tr("Could not load the page: the web engine could not start."));
        _layout->addWidget(_failure, 1);
    }
    _failure->show();
}

void BrowserForm::engineKnown(bool starts, const QString& why) {
    if (!starts) {
        _engine = Engine::Fails;
        _loadPending = false;
        MainWindow::vlrLogMessage("The web engine could not start (" + why + "): the web form \"" +
                                  windowTitle() + "\" loads no page");
        showFailure();
        return;
    }
    _engine = Engine::Starts;
    if (_loadPending) {
        _loadPending = false;
        load(_address);
    }
}

WebFormPage* BrowserForm::web() {
    if (_web) {
        return _web.get();
    }
    if (Engine::Unknown == _engine) {
        _engine = Engine::Asking;
        WebEngineCheck::whenKnown(
            this, [this](bool starts, const QString& why) { engineKnown(starts, why); });
    }
    if (Engine::Starts != _engine) {
        return nullptr;
    }
    const WebModuleEntries* module = WebModule::entries();
    if (!module) {
        showFailure();
        return nullptr;
    }
    WebFormCalls calls;
    calls.loadFinished = [this](bool ok) { loadFinished(ok); };
    calls.urlChanged = [this](const QUrl& url) { urlChanged(url); };
    calls.cookieAdded = [this](const QNetworkCookie& cookie) { cookieAdded(cookie); };
    calls.javaScriptMessage = logJavaScriptLine;
    calls.request = [](const QUrl& url) {
        logJavaScriptLine("Request URL:" + DisplayedAddress(url.toString()));
    };
    _web.reset(module->makeFormPage(this, palette().color(QPalette::Window), std::move(calls)));
    if (_kind == Kind::TrackingService) {
        _bridge = std::make_unique<JScriptController>();
        _bridge->SetChannelForPage(*_web);
    }
    _layout->addWidget(_web->widget());
    return _web.get();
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
    if (WebFormPage* page = web()) {
        page->load(QUrl(address, QUrl::TolerantMode));
    } else if (Engine::Asking == _engine) {
        // The address given last is loaded once the web engine is known to start.
        _loadPending = true;
    }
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
    if (_web) {
        _web->reload();
    }
}

void BrowserForm::ClearCache() {
    _sessionId.clear();
    if (_web) {
        _web->clearCacheAndCookies();
    }
}

void BrowserForm::ClearHtml() {
    _loadPending = false;
    if (_web) {
        _web->setHtml(QString());
    }
}

void BrowserForm::CallFunctionOnPage(std::string& script) {
    if (_web) {
        _web->runJavaScript(QString::fromStdString(script));
    }
}
