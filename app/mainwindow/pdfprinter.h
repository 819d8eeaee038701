#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QProcess;

//! Prints the notes PDFs' HTML files one after another through the helper program
//! "mirelo-pdf-printer" (pdfprinthelper.cpp): the web engine runs in that process, so one that
//! cannot start, crashes or ends its process leaves the player running, and the print reports
//! that it failed (the log says why, and that the PDF is printed without the web engine, which
//! the notes export then does). A print that takes longer than `timeoutMs` is ended and fails.
class PdfPrinter : public QObject {
public:
    explicit PdfPrinter(QObject* parent = nullptr);
    //! Each pending print learns that it failed.
    ~PdfPrinter() override;

    //! Queues the print; `done` learns from the event loop whether the PDF was written.
    void print(const QString& pdfPath, const QString& htmlPath,
               std::function<void(bool written)> done);
    //! Where the helper is looked for, in this order: beside the program, then, for a program
    //! inside the build folder, where the build put it.
    static QStringList searchPaths();
    //! Runs the helper with the arguments, its process a child of `owner`; `ended` learns from
    //! the event loop whether it ended with 0, and otherwise why not (not found, not started,
    //! crashed, its exit code and output, or no end within `timeoutMs`, when it is killed).
    //! Returns the process, null when no helper was found.
    static QProcess* runHelper(QObject* owner, const QStringList& arguments, int timeoutMs,
                               std::function<void(bool succeeded, const QString& why)> ended);
    //! Tests only: while not empty, the program run instead of the helper found.
    static QString& programForTests();

    int timeoutMs = 120000;

private:
    struct Job {
        QString pdfPath;
        QString htmlPath;
        std::function<void(bool)> done;
    };
    void startNext();
    void finish(bool written, const QString& why);

    std::vector<Job> _queue;
    Job _current;
    QProcess* _process = nullptr;
    bool _printing = false;
};
