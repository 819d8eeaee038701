#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QImage;
class WebFormPage;

//! The object the tracking-service pages reach as "tobrik" on their web channel. A page writes
//! "attribute1" and then calls a slot; every slot first checks that the page it serves shows an
//! address of the configured tracking-service server (same scheme, host and port), and does
//! nothing for any other page.
class JScriptInterface : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant attribute1 READ attribute1 WRITE setAttribute1 NOTIFY attrChange)
    Q_PROPERTY(QVariant attribute2 READ attribute2 WRITE setAttribute2 NOTIFY attrChange)
    Q_PROPERTY(QVariant attribute3 READ attribute3 WRITE setAttribute3 NOTIFY attrChange)

public:
    JScriptInterface();

    QVariant attribute1() const { return _attributes[0]; }
    QVariant attribute2() const { return _attributes[1]; }
    QVariant attribute3() const { return _attributes[2]; }
    void setAttribute1(const QVariant& value) { setAttribute(0, value); }
    void setAttribute2(const QVariant& value) { setAttribute(1, value); }
    void setAttribute3(const QVariant& value) { setAttribute(2, value); }

    //! The web page whose calls this object serves; its "url" property is the address it shows.
    void setPage(QObject* page);

    //! Opens addresses in the desktop's browser; tests put a recorder in its place.
    static std::function<void(const QUrl&)>& desktopOpener();

    //! The values the asset-version scripts take in "korvalaScriptArguments": the server, the
    //! key, the user, the version id (`list` false) or the list of ids parsed from the
    //! comma-separated text (`list` true), the component names and the original-file flag.
    static QJsonObject AddMovieArguments(const QString& ids, bool list);
    //! The identifiers of a comma-separated list, blanks and one pair of quotes stripped.
    static QStringList SplitIdList(const QString& text);
    //! The tracking-service pages shipped with the program: "orvaneweb/index.html" in the
    //! application's folder, as a file address.
    static QString BundledTrackingPage();
    //! Whether the address has the scheme, host and port of the tracking-service server, or is
    //! the shipped tracking-service page (any fragment or query).
    static bool IsTrackingServiceOrigin(const QUrl& address);
    //! The call that hands a frame to the notes page: "CurrentImage(\"<Base64 JPEG>\")", the
    //! frame first scaled to 1080 pixels wide when it is wider; empty for a null frame.
    static QString CurrentImageCall(const QImage& frame, int quality);

signals:
    void attrChange();

public slots:
    void doAttrChange();
    void openUrl();
    void addMovie();
    void addMovieList();
    void changeFrame();
    void grabCurrentFrame();

private:
    void setAttribute(int index, const QVariant& value);
    bool callerTrusted() const;
    void runAssetVersionScript(const char* script, bool list);

    QVariant _attributes[3];
    QPointer<QObject> _page;
};

//! Owns the bridge object a page reaches on its web channel.
class JScriptController {
public:
    JScriptController();
    ~JScriptController();
    JScriptController(const JScriptController&) = delete;
    JScriptController& operator=(const JScriptController&) = delete;

    //! Publishes the bridge as "tobrik" on the page's web channel, and serves that page.
    void SetChannelForPage(WebFormPage& page);

    JScriptInterface* bridge() const { return _bridge; }

private:
    JScriptInterface* _bridge = nullptr;
};
