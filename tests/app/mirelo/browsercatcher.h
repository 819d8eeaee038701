#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

//! Catches what the client opens in the system's web browser while it lives.
class BrowserCatcher : public QObject {
    Q_OBJECT

public:
    BrowserCatcher();
    ~BrowserCatcher() override;
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};
