#pragma once

#include <QWebEnginePage>

class QWebEngineProfile;

//! The browser forms' page: while "logJavaScript" is on, JavaScript alerts and console messages
//! also go to the named log file "javascript.txt".
class CustomWebEnginePage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit CustomWebEnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);

    //! One line in "javascript.txt": the local date and time, a blank, then the text.
    static void logToFile(const QString& text);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
};
