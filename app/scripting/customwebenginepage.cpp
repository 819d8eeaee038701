#include "app/scripting/customwebenginepage.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"

#include <QDateTime>

namespace {

bool javaScriptLogOn() {
    return GetApplicationState()->logJavaScript;
}

} // namespace

CustomWebEnginePage::CustomWebEnginePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

void CustomWebEnginePage::logToFile(const QString& text) {
    const QString line = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss ") + text;
    FileLog::Get()->LogToNamedFile("javascript.txt", line);
}

void CustomWebEnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& message) {
    if (javaScriptLogOn()) {
        logToFile("Alert " + message);
    }
    QWebEnginePage::javaScriptAlert(securityOrigin, message);
}

void CustomWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                   const QString& message, int lineNumber,
                                                   const QString& sourceID) {
    if (javaScriptLogOn()) {
        logToFile(sourceID + " " + QString::number(lineNumber) + " " + message);
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
