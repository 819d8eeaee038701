#include "app/scripting/browserform.h"

#include "app/dialogs/webengineview.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

BrowserForm::BrowserForm(std::string& url, std::string& title, QWidget* parent)
    : QWidget(parent)
    , _address(QString::fromStdString(url)) {
    setObjectName("BrowserForm");
    setWindowTitle(QString::fromStdString(title));
    resize(1024, 768);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    urlTextEntry = new QLineEdit(this);
    urlTextEntry->setObjectName("urlTextEntry");
    urlTextEntry->setText(DisplayedAddress(_address));
    layout->addWidget(urlTextEntry);
    connect(urlTextEntry, &QLineEdit::returnPressed, this,
            &BrowserForm::on_urlTextEntry_returnPressed);
}

QString BrowserForm::DisplayedAddress(const QString& address) {
    static const QRegularExpression key("([?&]apiKey=)([^&]*)");
    QString shown = address;
    QRegularExpressionMatch match = key.match(shown);
    while (match.hasMatch()) {
        const QString stars(match.capturedLength(2), QLatin1Char('*'));
        shown.replace(match.capturedStart(2), match.capturedLength(2), stars);
        match = key.match(shown, match.capturedStart(2) + stars.size());
    }
    return shown;
}

QWebEngineView* BrowserForm::view() {
    if (!_view) {
        _view = new WebEngineView(this);
        // An off-the-record profile: the page addresses carry the API key, which must not
        // reach the disk through history or cache. Made after the view, so the view (and its
        // page) goes first.
        auto* profile = new QWebEngineProfile(this);
        _view->setPage(new QWebEnginePage(profile, _view));
        _view->setObjectName("webView");
        _view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout()->addWidget(_view);
        connect(_view, &QWebEngineView::loadFinished, this, &BrowserForm::loadFinished);
    }
    return _view;
}

void BrowserForm::SetUrl(std::string& url) {
    _address = QString::fromStdString(url);
    urlTextEntry->setText(DisplayedAddress(_address));
    view()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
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
    view()->load(QUrl(address));
}

void BrowserForm::loadFinished(bool ok) {
    if (!ok || pendingPageCall.empty()) {
        return;
    }
    std::string call = std::move(pendingPageCall);
    pendingPageCall.clear();
    CallFunctionOnPage(call);
}

void BrowserForm::Reload() {
    if (_view) {
        _view->reload();
    }
}

void BrowserForm::ClearCache() {
    if (_view) {
        QWebEngineProfile* profile = _view->page()->profile();
        profile->clearHttpCache();
        profile->cookieStore()->deleteAllCookies();
    }
}

void BrowserForm::ClearHtml() {
    if (_view) {
        _view->setHtml(QString());
    }
}

void BrowserForm::CallFunctionOnPage(std::string& script) {
    if (_view) {
        _view->page()->runJavaScript(QString::fromStdString(script));
    }
}
