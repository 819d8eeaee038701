/*
 * Lets a tracking-service web page drive the application through one bridge object on its web
 * channel. The page first writes a value into an attribute and then calls a slot, which reads it
 * back; the attributes are the only way arguments travel, so the write has to come first. Each
 * slot that acts begins with callerTrusted(), which compares the address the page shows at that
 * moment with the configured server, and returns silently on a mismatch. From there the slots open
 * addresses, start scripts that add asset versions, move the playhead or send the current frame
 * back as a JavaScript call.
 */
#include "app/scripting/jscriptcontroller.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/scripting/scriptdialog.h"
#include "app/scripting/webmodule.h"
#include "app/viewer/viewcontroller.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QJsonArray>

JScriptInterface::JScriptInterface() {
    connect(this, &JScriptInterface::attrChange, this, &JScriptInterface::doAttrChange);
}

void JScriptInterface::setAttribute(int index, const QVariant& value) {
    // Validity is compared as well as the value, so going between an unset attribute and a set one
    // counts as a change even if the two compare equal.
    if (_attributes[index] == value && _attributes[index].isValid() == value.isValid()) {
        return;
    }
    _attributes[index] = value;
    // All three properties share this one notify signal, so it does not tell which of them
    // changed.
    emit attrChange();
}

void JScriptInterface::doAttrChange() {}

// Returns a reference to a function-local static, so an assignment through it replaces the opener
// for the whole process until it is assigned again.
std::function<void(const QUrl&)>& JScriptInterface::desktopOpener() {
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
    return opener;
}

void JScriptInterface::setPage(QObject* page) {
    _page = page;
}

QString JScriptInterface::BundledTrackingPage() {
    return "file://" + QCoreApplication::applicationDirPath() + "/orvaneweb/index.html";
}

bool JScriptInterface::IsTrackingServiceOrigin(const QUrl& address) {
    // The shipped pages are the program's own; they are told the server in their fragment.
    if (address.isLocalFile() &&
        address.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == QUrl(BundledTrackingPage())) {
        return true;
    }
    const QUrl server(QString::fromStdString(GetApplicationState()->orvaneUrl));
    // An unset server address has no host and ends here, so without a configured server only the
    // shipped page can pass.
    if (!server.isValid() || server.host().isEmpty() || !address.isValid()) {
        return false;
    }
    const QString scheme = server.scheme().toLower();
    // An omitted port is filled in on both sides, so an https server given without a port matches
    // an address that spells out 443, but not one on 8443.
    const int defaultPort = scheme == "https" ? 443 : 80;
    return address.scheme().toLower() == scheme &&
           address.host().compare(server.host(), Qt::CaseInsensitive) == 0 &&
           address.port(defaultPort) == server.port(defaultPort);
}

// The address is read anew for every call, so a page that navigates elsewhere stops passing. The
// QPointer turns null when the page is destroyed, which also gives false.
bool JScriptInterface::callerTrusted() const {
    return _page && IsTrackingServiceOrigin(_page->property("url").toUrl());
}

void JScriptInterface::openUrl() {
    if (!callerTrusted()) {
        return;
    }
    const QUrl url = QUrl(_attributes[0].toString(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // Text without a scheme, such as a bare host name, has an empty scheme here and is dropped
    // like file: addresses.
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
        return;
    }
    desktopOpener()(url);
}

// Blanks go before quotes are looked at, and empty entries are skipped: the text "12", '34',,56
// gives 12, 34 and 56. The size check keeps a lone quote character from being taken as a pair.
QStringList JScriptInterface::SplitIdList(const QString& text) {
    QStringList ids;
    for (QString id : text.split(QLatin1Char(','))) {
        id = id.trimmed();
        if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') &&
            id.back() == id.front()) {
            id = id.mid(1, id.size() - 2);
        }
        if (!id.isEmpty()) {
            ids.append(id);
        }
    }
    return ids;
}

QJsonObject JScriptInterface::AddMovieArguments(const QString& ids, bool list) {
    ApplicationState* state = GetApplicationState();
    QJsonObject arguments;
    arguments["orvaneUrl"] = QString::fromStdString(state->orvaneUrl);
    arguments["apiKey"] = QString::fromStdString(state->orvaneApiKey);
    arguments["apiUser"] = QString::fromStdString(state->orvaneUser);
    if (list) {
        arguments["assetVersionIds"] = QJsonArray::fromStringList(SplitIdList(ids));
    } else {
        // A single id goes in exactly as written, without the trimming and quote removal that list
        // entries get.
        arguments["assetVersionId"] = ids;
    }
    arguments["componentNames"] = QString::fromStdString(state->GetOrvaneComponentNames());
    arguments["useOriginal"] = state->orvaneComponentType == 3;
    return arguments;
}

// Common path of addMovie and addMovieList. The flag selects which id key the arguments hold, so
// it has to fit what the named script reads.
void JScriptInterface::runAssetVersionScript(const char* script, bool list) {
    if (!callerTrusted()) {
        return;
    }
    MainWindow* window = getMainWindow();
    if (!window || !window->scriptDialog) {
        return;
    }
    QString path = ApplicationController::FullPathForScript(script);
    const QString text = GetApplicationController()->LoadScriptWithBaseClass(path);
    // The arguments carry the API key: the text holds none, and it is not logged either.
    window->scriptDialog->RunScript(text, AddMovieArguments(_attributes[0].toString(), list),
                                    false);
}

void JScriptInterface::addMovie() {
    runAssetVersionScript("orvaneAddAssetVersion.py", false);
}

void JScriptInterface::addMovieList() {
    runAssetVersionScript("orvaneAddListAssetVersions.py", true);
}

void JScriptInterface::changeFrame() {
    if (!callerTrusted()) {
        return;
    }
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        return;
    }
    const int frame = _attributes[0].toInt();
    // The present play state is passed along with the frame, so a jump during playback keeps
    // playing and a jump while paused stays paused. Text that is not a number became frame 0
    // above.
    media->SetPlayState(media->IsMediaPlaying() ? 1.0 : 0.0, frame);
}

QString JScriptInterface::CurrentImageCall(const QImage& frame, int quality) {
    if (frame.isNull()) {
        return {};
    }
    // A 2160 by 1200 frame becomes 1080 by 600; one of 1080 or narrower is used as it is.
    const QImage image =
        frame.width() > 1080 ? frame.scaledToWidth(1080, Qt::FastTransformation) : frame;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality)) {
        return {};
    }
    // Base64 contains no quotes or backslashes, so the text needs no escaping inside the
    // JavaScript string.
    return "CurrentImage(\"" + QString::fromLatin1(jpeg.toBase64()) + "\")";
}

void JScriptInterface::grabCurrentFrame() {
    if (!callerTrusted()) {
        return;
    }
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        return;
    }
    const int frame = media->GetCurrentFrame();
    // The frame number is read before pausing and used for both the pause and the capture, so the
    // picture belongs to the frame the viewer stops on.
    media->SetPlayState(0.0, frame);
    const QString call =
        CurrentImageCall(GetViewController()->SaveCurrentFrame(media->currentMovieId, frame),
                         _attributes[0].toInt());
    if (call.isEmpty()) {
        return;
    }
    if (MainWindow* window = getMainWindow()) {
        std::string script = call.toStdString();
        window->runJavaScriptOnBrowser(2, script);
    }
}

JScriptController::JScriptController()
    : _bridge(new JScriptInterface) {}

// The bridge is made without a QObject parent, so it is deleted here; copying is disabled because
// two controllers would delete the same bridge.
JScriptController::~JScriptController() {
    delete _bridge;
}

// The bridge remembers a single page, set before publishing so that the address check has its page
// when calls arrive. A later call replaces it.
void JScriptController::SetChannelForPage(WebFormPage& page) {
    _bridge->setPage(page.page());
    page.publish("tobrik", _bridge);
}
