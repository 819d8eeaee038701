#pragma once

// A network manager that sends nothing: every request a client makes is held as a reply that
// never leaves, and the fuzz target answers the held replies, oldest first, with its own bytes
// through the reply's and the manager's "finished" signals, as a transfer that ended would.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <vector>

class HeldReply : public QNetworkReply {
public:
    HeldReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
              QObject* parent)
        : QNetworkReply(parent) {
        setOperation(operation);
        setRequest(request);
        setUrl(request.url());
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    void answer(const QByteArray& body, int status,
                const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        bytes = body;
        offset = 0;
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        for (const auto& [name, value] : headers) {
            setRawHeader(name, value);
        }
        setFinished(true);
        answered = true;
    }

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return bytes.size() - offset + QIODevice::bytesAvailable();
    }

    bool answered = false;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, bytes.size() - offset);
        if (count <= 0) {
            return -1;
        }
        std::memcpy(data, bytes.constData() + offset, static_cast<size_t>(count));
        offset += count;
        return count;
    }

private:
    QByteArray bytes;
    qint64 offset = 0;
};

class HeldNetworkManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    //! Answers the oldest request not answered yet; false when none waits.
    bool answerNext(const QByteArray& body, int status = 200,
                    const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        for (QPointer<HeldReply>& reply : held) {
            if (reply && !reply->answered) {
                reply->answer(body, status, headers);
                // As a transfer ends: the manager passes the reply's signal on as its own.
                emit reply->finished();
                return true;
            }
        }
        return false;
    }

    //! The requests made so far, answered or not.
    std::vector<QPointer<HeldReply>> held;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice*) override {
        auto* reply = new HeldReply(operation, request, this);
        held.emplace_back(reply);
        return reply;
    }
};

//! Answers the oldest waiting request with one part of a fuzz input: status 200, or the
//! status a leading "#NNN" gives (the rest is the body). False when none waits.
inline bool answerWithPart(HeldNetworkManager& manager, const QByteArray& part) {
    int status = 200;
    QByteArray body = part;
    if (part.size() >= 4 && '#' == part[0]) {
        bool number = false;
        const int given = part.mid(1, 3).toInt(&number);
        if (number) {
            status = given;
            body = part.mid(4);
        }
    }
    return manager.answerNext(body, status);
}

//! Splits a fuzz input into the bodies of successive replies (separated by 0x1E).
inline std::vector<QByteArray> heldReplyBodies(const QByteArray& text) {
    std::vector<QByteArray> bodies;
    for (const QByteArray& part : text.split('\x1e')) {
        bodies.push_back(part);
    }
    return bodies;
}
