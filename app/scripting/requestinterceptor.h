#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

//! Hands the address of every request of a form's page to the form, which logs it (its secrets
//! masked) while "logJavaScript" is on. Local files are served only from the folder of the local
//! page the form loaded (`setLocalFolder`): any other `file:` request is blocked, so a page
//! cannot read the user's settings or other files. Other requests are never changed.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit RequestInterceptor(std::function<void(const QUrl&)> request,
                                QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    //! The folder whose files (and those below it) the pages may load; empty allows none.
    void setLocalFolder(const QString& folder);
    //! Whether a `file:` address lies inside the folder (symbolic links and ".." resolved; a
    //! file that does not exist is outside).
    static bool InsideFolder(const QUrl& address, const QString& folder);

private:
    std::function<void(const QUrl&)> _request;
    QString _folder;
};
