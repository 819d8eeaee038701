#pragma once

#include <QString>
#include <QWidget>

#include <string>

class QLineEdit;
class QWebEngineView;

//! An embedded web view with its address line, for the tracking service's pages. The web view
//! itself is made when the first page is loaded, so a form that is never opened costs no web
//! engine at start.
class BrowserForm : public QWidget {
    Q_OBJECT

public:
    //! The form titled `title`, its address line holding `url`; nothing is loaded yet.
    BrowserForm(std::string& url, std::string& title, QWidget* parent = nullptr);

    //! Lets the page's local content reach remote addresses, puts the address in the address
    //! line and loads it.
    void SetUrl(std::string& url);
    //! Loads the address in the address line.
    void on_urlTextEntry_returnPressed();
    void Reload();
    //! Clears the web profile's HTTP cache and all its cookies.
    void ClearCache();
    //! Replaces the page with empty HTML.
    void ClearHtml();
    //! Runs a JavaScript text on the page; nothing without a page.
    void CallFunctionOnPage(std::string& script);

    //! The address the address line shows for an address: the value of "apiKey" replaced by
    //! asterisks, so the key is never on screen.
    static QString DisplayedAddress(const QString& address);

    //! The address last given, as loaded.
    QString address() const { return _address; }
    //! Null until a page was loaded.
    QWebEngineView* webView() const { return _view; }

    //! A JavaScript text run once when the next page load finishes successfully, then cleared.
    std::string pendingPageCall;

    QLineEdit* urlTextEntry = nullptr;

private:
    QWebEngineView* view();
    void load(const QString& address);
    void loadFinished(bool ok);

    QWebEngineView* _view = nullptr;
    QString _address;
};
