/*
 * Runs queued PDF prints through a helper process and turns each outcome into one bool for the
 * caller. print() appends a job, startNext() takes the front one and hands it to runHelper(), and
 * the callback given there ends in finish(), which logs a failure, tells the job's `done` and goes
 * on to the next. `_printing` says that `_current` holds a job under way, and `_process` points at
 * its helper while that runs.
 */
#include "app/mainwindow/pdfprinter.h"

#include "app/core/programmodule.h"
#include "app/mainwindow/mainwindow.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

QString helperName() {
    return QStringLiteral("mirelo-pdf-printer");
}

// An empty result means that no path held an executable file. The tests' program is returned as it
// is, without that check.
QString helperProgram() {
    if (!PdfPrinter::programForTests().isEmpty()) {
        return PdfPrinter::programForTests();
    }
    for (const QString& path : PdfPrinter::searchPaths()) {
        const QFileInfo file(path);
        if (file.isFile() && file.isExecutable()) {
            return file.absoluteFilePath();
        }
    }
    return QString();
}

} // namespace

PdfPrinter::PdfPrinter(QObject* parent)
    : QObject(parent) {}

PdfPrinter::~PdfPrinter() {
    if (_process) {
        // Disconnected before the kill: waitForFinished() emits finished(), which would otherwise
        // run finish() and start the next job on an object being destroyed.
        _process->disconnect();
        _process->kill();
        _process->waitForFinished(5000);
        delete _process;
        _process = nullptr;
    }
    // Moved to a local list, so a callback that calls print() does not change the list being
    // walked.
    std::vector<Job> pending = std::move(_queue);
    // Tested by `_printing` rather than `_process`, which is null when no helper was found and
    // that report is still waiting in the event loop.
    if (_printing && _current.done) {
        _current.done(false);
    }
    for (Job& job : pending) {
        if (job.done) {
            job.done(false);
        }
    }
}

QStringList PdfPrinter::searchPaths() {
#if defined(MIRELO_PDF_PRINTER_BUILD_PATH)
    return ProgramModule::searchPaths(helperName(), QStringLiteral(MIRELO_PDF_PRINTER_BUILD_PATH));
#else
    return ProgramModule::searchPaths(helperName(), QString());
#endif
}

QString& PdfPrinter::programForTests() {
    static QString program;
    return program;
}

QProcess* PdfPrinter::runHelper(QObject* owner, const QStringList& arguments, int timeoutMs,
                                std::function<void(bool, const QString&)> ended) {
    const QString program = helperProgram();
    if (program.isEmpty()) {
        // Reported from the event loop, as a run that fails there is.
        QTimer::singleShot(0, owner, [ended = std::move(ended)] {
            ended(false, helperName() + " not found in " + searchPaths().join(", "));
        });
        return nullptr;
    }
    auto* process = new QProcess(owner);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // A child of the process, so it is deleted along with it.
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    // Told once, of whichever comes first: the time limit, a failed start or the end.
    auto report = [process, limit, ended = std::move(ended)](bool succeeded, const QString& why) {
        limit->stop();
        process->disconnect();
        limit->disconnect();
        // Deleted later because this runs inside a signal of the process or of its timer.
        process->deleteLater();
        ended(succeeded, why);
    };
    QObject::connect(limit, &QTimer::timeout, process, [process, report, timeoutMs] {
        // Without this, the kill's own finished() would report a crash before the time limit is
        // given as the reason.
        process->disconnect();
        process->kill();
        process->waitForFinished(5000);
        report(false, QString("no end after %1 s").arg(timeoutMs / 1000));
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         // Only a failed start is handled here, as no finished() follows it; a
                         // crash is reported by the handler below.
                         if (QProcess::FailedToStart == error) {
                             report(false, process->program() + " could not be started");
                         }
                     });
    QObject::connect(
        process, &QProcess::finished, process,
        [process, report](int code, QProcess::ExitStatus status) {
            if (QProcess::NormalExit == status && 0 == code) {
                report(true, QString());
                return;
            }
            const QString output = QString::fromUtf8(process->readAll()).trimmed();
            report(false, (QProcess::NormalExit == status ? QString("it ended with %1").arg(code)
                                                          : QString("it crashed")) +
                              (output.isEmpty() ? QString() : ": " + output.right(2000)));
        });
    limit->start(timeoutMs);
    process->start(program, arguments);
    return process;
}

void PdfPrinter::print(const QString& pdfPath, const QString& htmlPath,
                       std::function<void(bool)> done) {
    _queue.push_back({pdfPath, htmlPath, std::move(done)});
    if (!_printing) {
        startNext();
    }
}

void PdfPrinter::startNext() {
    if (_queue.empty()) {
        return;
    }
    _printing = true;
    _current = std::move(_queue.front());
    _queue.erase(_queue.begin());
    // The helper takes the HTML first and the PDF second, the reverse of print()'s parameters.
    _process = runHelper(this, {_current.htmlPath, _current.pdfPath}, timeoutMs,
                         [this](bool succeeded, const QString& why) {
                             // runHelper() has already scheduled the process for deletion, so the
                             // destructor must not find it here.
                             _process = nullptr;
                             const bool written =
                                 succeeded && QFileInfo(_current.pdfPath).size() > 0;
                             // An exit code of 0 with an empty or absent PDF gives "it wrote no
                             // file"; an exit code of 1 keeps runHelper()'s "it ended with 1".
                             finish(written, written || !succeeded ? why : "it wrote no file");
                         });
}

void PdfPrinter::finish(bool written, const QString& why) {
    if (!written) {
        MainWindow::vlrLogMessage("Could not print the PDF " + _current.pdfPath +
                                  " through the web engine (" + why +
                                  "): it is printed without the web engine");
    }
    _printing = false;
    Job job = std::move(_current);
    // A moved-from std::function may still hold a target, so an empty job replaces it.
    _current = Job();
    if (job.done) {
        job.done(written);
    }
    startNext();
}
