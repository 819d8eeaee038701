#include "app/media/pdfprobe.h"

#include "app/core/programmodule.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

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
    PdfProbe::Verdict verdict;
};

std::mutex knownMutex;
std::map<QString, Known> known;

QString helperProgram() {
    for (const QString& path : PdfProbe::searchPaths()) {
        const QFileInfo file(path);
        if (file.isFile() && file.isExecutable()) {
            return file.absoluteFilePath();
        }
    }
    return QString();
}

//! Runs the helper on the file; the verdict, or none (`ran` false) when it could not run.
PdfProbe::Verdict probe(const QString& path, bool& ran) {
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
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {path});
    if (!process.waitForStarted(PdfProbe::timeLimitMs)) {
        qWarning().noquote() << program + " could not be started: " + process.errorString();
        return {};
    }
    ran = true;
    const QString name = QFileInfo(path).fileName();
    if (!process.waitForFinished(PdfProbe::timeLimitMs)) {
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
PdfProbe::Verdict probeTurningEvents(const QString& path, bool& ran) {
    if (!QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return probe(path, ran);
    }
    QEventLoop loop;
    auto result = std::async(std::launch::async, [&loop, path] {
        const auto done = qScopeGuard(
            [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        bool started = false;
        PdfProbe::Verdict verdict = probe(path, started);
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
}

Verdict check(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        // Nothing to read: the library's own open says so.
        return {true, QString()};
    }
    const qint64 size = file.size();
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    {
        std::lock_guard<std::mutex> lock(knownMutex);
        const auto found = known.find(path);
        if (found != known.end() && found->second.size == size &&
            found->second.modified == modified) {
            return found->second.verdict;
        }
    }
    bool ran = false;
    Verdict verdict = probeTurningEvents(path, ran);
    if (!ran) {
        return {true, QString()};
    }
    if (!verdict.readable) {
        qWarning().noquote() << verdict.reason;
    }
    std::lock_guard<std::mutex> lock(knownMutex);
    known[path] = {size, modified, verdict};
    return verdict;
}

} // namespace PdfProbe
