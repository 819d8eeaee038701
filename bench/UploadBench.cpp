// Cloud uploads of a 1 GiB sparse file: S3MultipartUploader to the local S3 fake (64 parts of
// 16 MiB over presigned part URLs) and AzureBlockUploader to the Azure blob emulator (16 MiB
// blocks), each beside `curl -T` of the same file to the same server in the same run (a single
// presigned PUT; for Azure a Put Blob with "x-ms-blob-type: BlockBlob"). It prints the rate of
// both in MiB/s, wall time from start to the end of the upload, and the uploader's rate over
// curl's (goal 0.8 or more).
//
//     bench_upload [runs [s3|azure]]
//
// With the second argument only that server is measured. The summary gives the medians of the
// runs' rates and of their ratios; run it pinned away from other timings (taskset -c 8-15).
// The S3 fake keeps only sizes and digests of what it is sent; the S3 sizes are checked after
// every upload. Every run starts both servers afresh. The file and the emulator's store live in a
// folder under /tmp that is removed at the end (the store after every run). The emulator comes
// from tests/node_modules (npm ci in tests/); without it only S3 runs. From run to run curl and
// the uploader take turns going first.

#include "app/transfer/azureblockuploader.h"
#include "app/transfer/s3multipartuploader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kFileSize = qint64(1) << 30;
constexpr int kS3Parts = 64;

QString python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

QString s3FakeScript() {
    return QStringLiteral(MIRELO_FAKES_DIR "/s3fake.py");
}

//! Runs a program to its end and gives its standard output, or nothing when it failed.
std::optional<QByteArray> runProgram(const QString& program, const QStringList& args,
                                     const QString& workingDir = {}) {
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return std::nullopt;
    }
    return p.readAllStandardOutput().trimmed();
}

QByteArray httpRequest(const QByteArray& verb, const QUrl& url) {
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QByteArrayLiteral("application/octet-stream"));
    QNetworkReply* reply = nam.sendCustomRequest(req, verb, QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return reply->readAll();
}

//! Seconds of `curl -T file url` with the extra headers, or -1 when the server did not answer
//! with a success.
double timeCurl(const QString& file, const QString& url, const QStringList& headers = {}) {
    QStringList args{
        QStringLiteral("-sS"),         QStringLiteral("-T"),        file,
        QStringLiteral("-o"),          QStringLiteral("/dev/null"), QStringLiteral("-w"),
        QStringLiteral("%{http_code}")};
    for (const QString& h : headers)
        args << QStringLiteral("-H") << h;
    args << url;
    QElapsedTimer timer;
    timer.start();
    const auto out = runProgram(QStringLiteral("curl"), args);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!out || !out->startsWith('2')) {
        std::fprintf(stderr, "curl: HTTP %s\n", out ? out->constData() : "-");
        return -1;
    }
    return seconds;
}

//! Seconds from start() to uploadFinished, or -1 when the upload did not finish.
double timeUploader(CloudUploaderBase& up) {
    QEventLoop loop;
    QString failure;
    bool finished = false;
    QObject::connect(&up, &CloudUploaderBase::uploadFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&up, &CloudUploaderBase::uploadFailed, &loop, [&](const QString& message) {
        failure = message;
        loop.quit();
    });
    QObject::connect(&up, &CloudUploaderBase::uploadCancelled, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!up.start()) {
        std::fprintf(stderr, "the uploader refused to start\n");
        return -1;
    }
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QObject::disconnect(&up, nullptr, &loop, nullptr);
    if (!finished) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(failure));
        return -1;
    }
    return seconds;
}

//! A server program that prints its port or a readiness line; killed when this ends.
struct Server {
    QProcess process;
    QString endpoint;

    ~Server() { stop(); }
    void stop() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

struct S3Fake : Server {
    S3Fake() {
        process.start(python(), {s3FakeScript(), QStringLiteral("serve"),
                                 QStringLiteral(R"({"discard": true})")});
        if (!process.waitForReadyRead(15000))
            return;
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT "))
            endpoint = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(line.mid(5)));
    }
    QJsonObject presign(const QString& key, const QStringList& args) const {
        const auto out = runProgram(python(), QStringList{s3FakeScript(), QStringLiteral("presign"),
                                                          endpoint, QStringLiteral("b"), key} +
                                                  args);
        return out ? QJsonDocument::fromJson(*out).object() : QJsonObject();
    }
    qint64 storedSize(const QString& key) const {
        const QJsonObject state =
            QJsonDocument::fromJson(httpRequest("GET", QUrl(endpoint + QStringLiteral("/__state"))))
                .object();
        return state[QStringLiteral("objects")]
            .toObject()[QStringLiteral("/b/") + key]
            .toObject()[QStringLiteral("size")]
            .toInteger(-1);
    }

    double curlRun(const QString& file, int run) const {
        const QString key = QStringLiteral("curl-%1").arg(run);
        const QString url = presign(key, {QStringLiteral("--single")})["single"].toString();
        const double seconds = timeCurl(file, url);
        return checked(key, seconds);
    }
    double uploaderRun(const QString& file, int run) const {
        const QString key = QStringLiteral("uploader-%1").arg(run);
        const QByteArray opened = httpRequest(
            "POST", QUrl(presign(key, {QStringLiteral("--initiate")})["initiate"].toString()));
        const int from = int(opened.indexOf("<UploadId>")) + 10;
        const QString uploadId =
            QString::fromUtf8(opened.mid(from, opened.indexOf("</UploadId>") - from));
        const QJsonObject urls = presign(key, {QStringLiteral("--parts"), QString::number(kS3Parts),
                                               QStringLiteral("--upload-id"), uploadId});
        QMap<int, QUrl> parts;
        const QJsonObject partUrls = urls["parts"].toObject();
        for (auto it = partUrls.begin(); it != partUrls.end(); ++it)
            parts.insert(it.key().toInt(), QUrl(it.value().toString()));
        S3MultipartUploader up(nullptr);
        up.setFilePath(file);
        up.setMultipartUrls(parts, QUrl(urls["complete"].toString()));
        return checked(key, timeUploader(up));
    }
    double checked(const QString& key, double seconds) const {
        if (seconds < 0)
            return seconds;
        const qint64 size = storedSize(key);
        if (size != kFileSize) {
            std::fprintf(stderr, "S3 fake stored %lld bytes for %s\n", static_cast<long long>(size),
                         qPrintable(key));
            return -1;
        }
        return seconds;
    }
};

// A fresh emulator for every run, its store removed when it ends, so that the runs together never
// hold more than two copies of the file.
struct Azurite : Server {
    QTemporaryDir location;

    static QString program() {
        return QStringLiteral(MIRELO_TESTS_DIR "/node_modules/.bin/azurite-blob");
    }

    explicit Azurite(const QString& parent)
        : location(parent + QStringLiteral("/azurite-XXXXXX")) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        process.start(program(),
                      {QStringLiteral("--blobHost"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("--blobPort"), QString::number(port),
                       QStringLiteral("--location"), location.path(),
                       QStringLiteral("--skipApiVersionCheck"), QStringLiteral("--silent")});
        QByteArray seen;
        while (process.waitForReadyRead(20000)) {
            seen += process.readAll();
            if (seen.contains("successfully listens")) {
                endpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(port);
                return;
            }
        }
    }
    ~Azurite() { stop(); } // before the store goes
    QString sas(const QString& blob) const {
        const auto out =
            runProgram(QStringLiteral("node"),
                       {QStringLiteral(MIRELO_FAKES_DIR "/azuriteclient.js"), QStringLiteral("sas"),
                        endpoint, QStringLiteral("bench"), blob},
                       QStringLiteral(MIRELO_TESTS_DIR));
        return out ? QString::fromUtf8(*out) : QString();
    }
    double curlRun(const QString& file, int run) const {
        return timeCurl(file, sas(QStringLiteral("curl-%1.bin").arg(run)),
                        {QStringLiteral("x-ms-blob-type: BlockBlob")});
    }
    double uploaderRun(const QString& file, int run) const {
        AzureBlockUploader up(nullptr);
        up.setFilePath(file);
        up.setResumableUrl(QUrl(sas(QStringLiteral("uploader-%1.bin").arg(run))));
        return timeUploader(up);
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double mibPerSecond(double seconds) {
    return seconds > 0 ? double(kFileSize) / (1024.0 * 1024.0) / seconds : 0.0;
}

//! Runs curl and the uploader against a server that makeTarget() starts afresh for every run.
template <typename MakeTarget>
bool compare(const char* name, const char* uploader, const MakeTarget& makeTarget,
             const QString& file, int runs) {
    std::vector<double> curlRates, uploaderRates;
    for (int run = 0; run < runs; ++run) {
        const auto made = makeTarget();
        const auto& target = *made;
        if (target.endpoint.isEmpty()) {
            std::printf("%s run %d: the server did not start\n", name, run + 1);
            return false;
        }
        double curlSeconds = 0, uploaderSeconds = 0;
        if (run % 2 == 0) {
            curlSeconds = target.curlRun(file, run);
            uploaderSeconds = target.uploaderRun(file, run);
        } else {
            uploaderSeconds = target.uploaderRun(file, run);
            curlSeconds = target.curlRun(file, run);
        }
        if (curlSeconds < 0 || uploaderSeconds < 0) {
            std::printf("%s run %d: failed\n", name, run + 1);
            return false;
        }
        curlRates.push_back(mibPerSecond(curlSeconds));
        uploaderRates.push_back(mibPerSecond(uploaderSeconds));
        std::printf("%s run %d: curl -T %.1f MiB/s (%.2f s), %s %.1f MiB/s (%.2f s), ratio %.2f\n",
                    name, run + 1, curlRates.back(), curlSeconds, uploader, uploaderRates.back(),
                    uploaderSeconds, uploaderRates.back() / curlRates.back());
        std::fflush(stdout);
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < curlRates.size(); ++i)
        ratios.push_back(uploaderRates[i] / curlRates[i]);
    std::printf("%s median of %d: curl -T %.1f MiB/s, %s %.1f MiB/s, ratio %.2f (goal >= 0.80)\n",
                name, runs, median(curlRates), uploader, median(uploaderRates), median(ratios));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();

    // Under /tmp whatever TMPDIR says: the file and the emulator's store take gigabytes.
    QTemporaryDir dir(QStringLiteral("/tmp/mirelo-bench-upload-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder under /tmp\n");
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("upload.bin"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(kFileSize)) {
            std::fprintf(stderr, "cannot make the 1 GiB sparse file\n");
            return 1;
        }
    }
    std::printf("1 GiB sparse file, %d run(s) per server\n", runs);
    std::fflush(stdout);

    bool ok = true;
    if (only != "azure")
        ok = compare(
            "S3 fake", "S3MultipartUploader", [] { return std::make_unique<S3Fake>(); }, file,
            runs);
    if (only == "s3")
        return ok ? 0 : 1;
    if (!QFile::exists(Azurite::program())) {
        std::printf("Azure: the blob emulator is not installed (npm ci in tests/), skipped\n");
    } else {
        const QString parent = dir.path();
        ok = compare(
                 "Azurite", "AzureBlockUploader",
                 [&parent] { return std::make_unique<Azurite>(parent); }, file, runs) &&
             ok;
    }
    return ok ? 0 : 1;
}
