#pragma once

#include "app/scripting/browserform.h"
#include "tests/fakes/httpstestserver.h"

#include <QFile>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace browsertest {

//! The result of a JavaScript expression on the form's page, waited for.
inline QVariant evaluate(BrowserForm* form, const QString& script) {
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    form->webView()->page()->runJavaScript(script, 0, [result, done](const QVariant& value) {
        *result = value;
        *done = true;
    });
    mirelo::test::waitUntil([done] { return *done; });
    return *result;
}

//! Gives a form without a web view its first page, and waits until the view is made: the form
//! makes it once a process of its own has seen the web engine start. False when none came.
inline bool madeView(BrowserForm* form) {
    if (!form->webView()) {
        std::string blank = "about:blank";
        form->SetUrl(blank);
        mirelo::test::waitUntil([form] { return form->webView() != nullptr; }, 60000);
    }
    return form->webView() != nullptr;
}

//! Loads the address into the form and waits for the load to finish; answers its success.
inline bool loadAndWait(BrowserForm* form, const QString& address) {
    if (!madeView(form)) {
        return false;
    }
    auto finished = std::make_shared<int>(0);
    auto ok = std::make_shared<bool>(false);
    QObject context;
    QObject::connect(form->webView()->page(), &QWebEnginePage::loadFinished, &context,
                     [finished, ok](bool success) {
                         ++*finished;
                         *ok = success;
                     });
    std::string url = address.toStdString();
    form->SetUrl(url);
    if (!mirelo::test::waitUntil([&] { return *finished > 0; }, 20000)) {
        return false;
    }
    return *ok;
}

//! A plain HTTP server of test pages: "/bridge.html" finds "tobrik" on the web channel
//! ("window.ready"), offers `call(slot, value)`, and records the program's calls
//! (`CurrentImage` into "window.images", "addMoviesCompleted()" into "window.completed");
//! "/qwebchannel.js" is Qt's own channel script.
struct BridgePages {
    static QByteArray page() {
        return R"(<!DOCTYPE html><html><head><title>Test page</title>
<script src="/qwebchannel.js"></script>
<script>
window.ready = false; window.images = []; window.completed = 0;
function CurrentImage(data) { window.images.push(data); }
function addMoviesCompleted() { window.completed++; }
function call(slot, value) { tobrik.attribute1 = value; tobrik[slot](); }
if (typeof qt !== 'undefined' && qt.webChannelTransport) {
  new QWebChannel(qt.webChannelTransport, function(channel) {
    window.tobrik = channel.objects.tobrik; window.ready = true;
    document.getElementById('state').textContent = 'tobrik is here';
  });
}
</script></head>
<body style="background:#1d2329;color:white;font-family:sans-serif">
<h1>Orvane test page</h1><p id="state">waiting for tobrik</p></body></html>)";
    }
    mirelo::test::HttpsTestServer::Handler handler() const {
        return [](const mirelo::test::HttpRequest& request) {
            mirelo::test::HttpResponse response;
            if (request.path.startsWith("/qwebchannel.js")) {
                QFile script(":/qtwebchannel/qwebchannel.js");
                script.open(QIODevice::ReadOnly);
                response.contentType = "application/javascript";
                response.body = script.readAll();
            } else {
                response.contentType = "text/html";
                response.body = page();
            }
            return response;
        };
    }
    mirelo::test::HttpsTestServer server{handler()};
};

} // namespace browsertest
