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
        _process->disconnect(this);
        _process->kill();
        _process->waitForFinished(5000);
        delete _process;
        _process = nullptr;
    }
    std::vector<Job> pending = std::move(_queue);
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
    const QString program = helperProgram();
    if (program.isEmpty()) {
        // Reported from the event loop, as a print that fails there is.
        QTimer::singleShot(0, this, [this] {
            finish(false, helperName() + " not found in " + searchPaths().join(", "));
        });
        return;
    }
    _process = new QProcess(this);
    _process->setProcessChannelMode(QProcess::MergedChannels);
    auto* limit = new QTimer(_process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this] {
        _process->disconnect(this);
        _process->kill();
        _process->waitForFinished(5000);
        finish(false, QString("no PDF after %1 s").arg(timeoutMs / 1000));
    });
    connect(_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (QProcess::FailedToStart == error) {
            _process->disconnect(this);
            finish(false, _process->program() + " could not be started");
        }
    });
    connect(_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const bool written =
            QProcess::NormalExit == status && 0 == code && QFileInfo(_current.pdfPath).size() > 0;
        QString why;
        if (!written) {
            const QString output = QString::fromUtf8(_process->readAll()).trimmed();
            why = (QProcess::NormalExit == status ? QString("it ended with %1").arg(code)
                                                  : QString("it crashed")) +
                  (output.isEmpty() ? QString() : ": " + output.right(2000));
        }
        _process->disconnect(this);
        finish(written, why);
    });
    limit->start(timeoutMs);
    _process->start(program, {_current.htmlPath, _current.pdfPath});
}

void PdfPrinter::finish(bool written, const QString& why) {
    if (_process) {
        _process->deleteLater();
        _process = nullptr;
    }
    if (!written) {
        MainWindow::vlrLogMessage("Could not print the PDF " + _current.pdfPath +
                                  " through the web engine (" + why +
                                  "): it is printed without the web engine");
    }
    _printing = false;
    Job job = std::move(_current);
    _current = Job();
    if (job.done) {
        job.done(written);
    }
    startNext();
}
