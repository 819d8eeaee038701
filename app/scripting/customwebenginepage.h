#pragma once

#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

//! The browser forms' page: hands JavaScript alerts ("Alert <text>") and console messages
//! ("<source> <line> <text>") to its form, which logs them while "logJavaScript" is on.
class CustomWebEnginePage : public QWebEnginePage {
    Q_OBJECT

public:
    CustomWebEnginePage(QWebEngineProfile* profile, std::function<void(const QString&)> message,
                        QObject* parent = nullptr);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    std::function<void(const QString&)> _message;
};
