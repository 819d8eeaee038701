#pragma once

#include "app/transfer/ordereddownload.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <vector>

class QNetworkAccessManager;

//! Downloads one file over HTTP(S) with several byte-range requests in flight at once and hands
//! the bytes to its delegate strictly in file order. Every answer to a range request must be a
//! 206 whose Content-Range starts at the byte asked for and names the file's size; any other
//! answer, and one that ends short, is asked for again from the first missing byte and counts
//! as a retry, so wrong bytes never reach the file. A part that receives nothing for
//! `stallTimeoutMs` is cut off and retried the same way. A first answer whose size would take
//! more than 2^20 parts is refused.
class MultipartDownload : public OrderedDownload {
    Q_OBJECT

public:
    struct Config {
        int parallel = 8;
        qint64 chunkSize = 16 * 1024 * 1024;
        int maxRetries = 4;
        qint64 backoffBaseMs = 500;
        bool allowHttp2 = false;
        qint64 singleStreamThreshold = 4 * 1024 * 1024;
        int window = 0;
        qint64 stallTimeoutMs = 60000;
    };

    struct Part {
        int index = 0;
        qint64 start = 0;
        qint64 end = 0;
        qint64 written = 0;
        //! The part's bytes by their offset in the part, for a part that receives while
        //! another is written: those from `written` on (`buffered` of them) are not yet handed
        //! on. A block the engine reuses, empty while the part needs none.
        QByteArray buffer;
        qint64 buffered = 0;
        int retries = 0;
        bool done = false;
        qint64 startedAtMs = -1;
        //! Guarded: the manager owns its replies and may go first at shutdown.
        QPointer<QNetworkReply> reply;
        qint64 requestedFrom = 0; //!< first byte the live request asked for
        bool accepted = false;    //!< the live request's answer passed the range check
        QString rejected;         //!< why the live request's answer was refused
        qint64 lastDataMs = 0;    //!< clock reading of the live request's last sign of life

        qint64 nextByte() const { return start + written + buffered; }
    };

    MultipartDownload(unsigned int movieId, const QUrl& url, QNetworkAccessManager* manager,
                      MultipartDownloadDelegate* delegate, Config config,
                      QObject* parent = nullptr);
    ~MultipartDownload() override;

    void start() override;

    //! Cuts off every request that has been silent for longer than the stall time-out; runs
    //! every second by itself.
    void checkStalls();
    //! Test only: the clock (milliseconds) the stall check reads.
    void setClockForTests(std::function<qint64()> clock) { _testClock = std::move(clock); }

    const Config& config() const { return _config; }
    const std::vector<Part>& parts() const { return _parts; }
    qint64 totalSize() const { return _totalSize; }

protected:
    QLatin1String engineTag() const override { return QLatin1String("MPDL"); }
    qint64 progressTotal() const override { return _totalSize; }
    void abortReplies() override;
    void markReplies(int code) override;
    void logSummary(bool ok, const QString& reason) const override;

private:
    qint64 _now() const;
    void _startPart(int i);
    QNetworkReply* _makeRangeRequest(qint64 from, qint64 to);
    void _onFirstHeaders(QNetworkReply* reply);
    bool _checkAnswer(int i, QNetworkReply* reply);
    void _planRemainingParts();
    void _pumpParts();
    void _handleReadyRead(int i, QNetworkReply* reply);
    bool _streamToFile(Part& part, QNetworkReply* reply, qint64 bytes);
    bool _handOn(Part& part, const char* data, qint64 length);
    char* _blockFor(Part& part);
    void _drain();
    void _handleFinished(int i, QNetworkReply* reply);
    void _retryOrFail(int i, const QString& reason);
    void _checkComplete();

    Config _config;
    qint64 _totalSize = -1;
    bool _headersSeen = false;
    bool _rangeMode = true;
    std::vector<Part> _parts;
    int _chunks = 1;
    int _startedParts = 0;
    //! Blocks of drained parts, for the next parts to receive into: fresh memory for every part
    //! would be faulted in and cleared page by page again.
    std::vector<QByteArray> _spareBlocks;
    QByteArray _scratch; //!< the head part's bytes on their way to the file
    QTimer _stallTimer;
    std::function<qint64()> _testClock;
};
