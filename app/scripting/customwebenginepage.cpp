#include "app/scripting/customwebenginepage.h"

CustomWebEnginePage::CustomWebEnginePage(QWebEngineProfile* profile,
                                         std::function<void(const QString&)> message,
                                         QObject* parent)
    : QWebEnginePage(profile, parent)
    , _message(std::move(message)) {}

void CustomWebEnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& message) {
    if (_message) {
        _message("Alert " + message);
    }
    QWebEnginePage::javaScriptAlert(securityOrigin, message);
}

void CustomWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                   const QString& message, int lineNumber,
                                                   const QString& sourceID) {
    if (_message) {
        _message(sourceID + " " + QString::number(lineNumber) + " " + message);
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
