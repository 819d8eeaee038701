#include "app/media/pdfprobe.h"

#include "app/core/programmodule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <utility>

namespace {

QString helperName() {
    return QStringLiteral("mirelo-pdf-probe");
}

struct Known {
    qint64 size = -1;
    qint64 modified = 0;
    //! The digest of the password it was probed with; empty without one.
    QByteArray password;
    PdfProbe::Verdict verdict;
};

std::mutex knownMutex;
std::map<QString, Known> known;
//! Documents probed from memory, by the digest of their name, password and bytes (the verdict's
//! reason names the file).
std::map<QByteArray, PdfProbe::Verdict> knownInMemory;
//! More documents than a session opens; past it every document is probed again.
constexpr size_t maxKnownInMemory = 4096;

//! A digest of a name, password and document under a key made for this run: the same for the
//! same three, a changed byte in any gives another, and nothing kept reads back to them.
QByteArray digestOf(const QString& name, const QByteArray& password, const QByteArray& document) {
    static const QByteArray runKey = [] {
        QByteArray key(32, 0);
        QRandomGenerator::system()->generate(key.begin(), key.end());
        return key;
    }();
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, runKey);
    const QByteArray nameBytes = name.toUtf8();
    code.addData(QByteArray::number(nameBytes.size()) + '\n');
    code.addData(nameBytes);
    code.addData(QByteArray::number(password.size()) + '\n');
    code.addData(password);
    code.addData(document);
    return code.result();
}

//! What the helper opens: the file at `path`, or `bytes` held in memory (read from `path`).
struct Source {
    QString path;
    const QByteArray* bytes = nullptr;
    QByteArray password;
};

QString helperProgram() {
    for (const QString& path : PdfProbe::searchPaths()) {
        const QFileInfo file(path);
        if (file.isFile() && file.isExecutable()) {
            return file.absoluteFilePath();
        }
    }
    return QString();
}

//! Writes the helper's standard input a piece at a time (a document of hundreds of megabytes is
//! not copied whole into the process's buffer), until the time runs out or the helper stops
//! reading.
void writeInput(QProcess& process, const Source& source, const QDeadlineTimer& deadline) {
    if (!source.password.isEmpty()) {
        process.write(QByteArray::number(source.password.size()) + '\n' + source.password);
    }
    constexpr qsizetype piece = 1 << 20;
    const qsizetype size = source.bytes ? source.bytes->size() : 0;
    for (qsizetype at = 0; at < size || process.bytesToWrite() > 0;) {
        if (at < size && process.bytesToWrite() < piece) {
            const qsizetype length = std::min(piece, size - at);
            process.write(source.bytes->constData() + at, length);
            at += length;
        }
        if (process.bytesToWrite() > 0 &&
            (deadline.hasExpired() ||
             !process.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))) {
            return;
        }
    }
    process.closeWriteChannel();
}

//! Runs the helper on the document; the verdict, or none (`ran` false) when it could not run.
PdfProbe::Verdict probe(const Source& source, bool& ran) {
    ran = false;
    const QString program = helperProgram();
    if (program.isEmpty()) {
        static std::once_flag logged;
        std::call_once(logged, [] {
            qWarning().noquote() << helperName() + " not found in " +
                                        PdfProbe::searchPaths().join(", ") +
                                        ": PDF files are opened without it";
        });
        return {};
    }
    QStringList arguments;
    if (!source.password.isEmpty()) {
        arguments << QStringLiteral("--password-on-stdin");
    }
    arguments << (source.bytes ? QStringLiteral("-") : source.path);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(PdfProbe::timeLimitMs)) {
        qWarning().noquote() << program + " could not be started: " + process.errorString();
        return {};
    }
    ran = true;
    const QString name = QFileInfo(source.path).fileName();
    const QDeadlineTimer deadline(PdfProbe::timeLimitMs);
    // A helper that ended early took no more input: its output says why.
    writeInput(process, source, deadline);
    if (process.state() != QProcess::NotRunning &&
        !process.waitForFinished(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())))) {
        process.kill();
        process.waitForFinished(1000);
        return {false, QObject::tr("The PDF file %1 did not open within %2 s.")
                           .arg(name)
                           .arg(PdfProbe::timeLimitMs / 1000)};
    }
    return PdfProbe::verdictOf(process.readAll(), process.exitStatus() == QProcess::NormalExit,
                               process.exitCode(), name);
}

//! The probe run on a thread of its own while the GUI thread goes on handling its events (the
//! window system's, paints and timers), as the colour configuration's read does; the user's
//! input and the network's wait for the verdict, as the media open that asked for it does.
PdfProbe::Verdict probeTurningEvents(const Source& source, bool& ran) {
    if (!QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return probe(source, ran);
    }
    QEventLoop loop;
    auto result = std::async(std::launch::async, [&loop, &source] {
        const auto done = qScopeGuard(
            [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        bool started = false;
        PdfProbe::Verdict verdict = probe(source, started);
        return std::make_pair(started, verdict);
    });
    if (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    const auto [started, verdict] = result.get();
    ran = started;
    return verdict;
}

} // namespace

namespace PdfProbe {

QStringList searchPaths() {
#if defined(MIRELO_PDF_PROBE_BUILD_PATH)
    return ProgramModule::searchPaths(helperName(), QStringLiteral(MIRELO_PDF_PROBE_BUILD_PATH));
#else
    return ProgramModule::searchPaths(helperName(), QString());
#endif
}

Verdict verdictOf(const QByteArray& output, bool normalExit, int exitCode, const QString& name) {
    if (!normalExit) {
        return {
            false,
            QObject::tr("The PDF file %1 could not be opened: the PDF library crashed.").arg(name)};
    }
    if (exitCode == 0) {
        return {true, QString()};
    }
    // The helper's reason is its last line; the library's own messages may come before it.
    const QStringList lines = QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
    QString reason;
    for (auto line = lines.crbegin(); line != lines.crend() && reason.isEmpty(); ++line) {
        reason = line->trimmed();
    }
    if (reason.isEmpty()) {
        reason = QObject::tr("the helper gave no reason");
    }
    return {false,
            QObject::tr("The PDF file %1 could not be opened: %2.").arg(name, reason.left(500))};
}

void forgetVerdicts() {
    std::lock_guard<std::mutex> lock(knownMutex);
    known.clear();
    knownInMemory.clear();
}

//! The verdict of one probe; none kept when the helper could not run.
Verdict probed(const Source& source, bool& ran) {
    Verdict verdict = probeTurningEvents(source, ran);
    if (!ran) {
        return {true, QString()};
    }
    if (!verdict.readable) {
        qWarning().noquote() << verdict.reason;
    }
    return verdict;
}

Verdict check(const QString& path, const QByteArray& password) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        // Nothing to read: the library's own open says so.
        return {true, QString()};
    }
    const qint64 size = file.size();
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    const QByteArray passwordDigest =
        password.isEmpty() ? QByteArray() : digestOf(QString(), password, QByteArray());
    {
        std::lock_guard<std::mutex> lock(knownMutex);
        const auto found = known.find(path);
        if (found != known.end() && found->second.size == size &&
            found->second.modified == modified && found->second.password == passwordDigest) {
            return found->second.verdict;
        }
    }
    bool ran = false;
    const Verdict verdict = probed({path, nullptr, password}, ran);
    if (ran) {
        std::lock_guard<std::mutex> lock(knownMutex);
        known[path] = {size, modified, passwordDigest, verdict};
    }
    return verdict;
}

Verdict check(const QByteArray& bytes, const QString& name, const QByteArray& password) {
    const QByteArray digest = digestOf(name, password, bytes);
    {
        std::lock_guard<std::mutex> lock(knownMutex);
        const auto found = knownInMemory.find(digest);
        if (found != knownInMemory.end()) {
            return found->second;
        }
    }
    bool ran = false;
    const Verdict verdict = probed({name, &bytes, password}, ran);
    if (ran) {
        std::lock_guard<std::mutex> lock(knownMutex);
        if (knownInMemory.size() >= maxKnownInMemory) {
            knownInMemory.clear();
        }
        knownInMemory[digest] = verdict;
    }
    return verdict;
}

} // namespace PdfProbe
