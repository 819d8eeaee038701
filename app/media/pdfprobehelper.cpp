// mirelo-pdf-probe [--password-on-stdin] PDF|-: opens the document with Qt's PDF module and
// counts its pages, then ends with 0 and prints the count (1 and the reason when it cannot be
// opened, 2 for wrong arguments; a document whose password is missing or wrong counts as
// opened: the player asks for it). The player opens a PDF through it first
// (app/media/pdfprobe.h): a document the library loops on takes only this process, which the
// player ends past its time limit, and the library's lock in the player stays free.
//
// The document is the file PDF, or with "-" the bytes on the standard input (a stored file the
// player decrypted, which never goes to disk). With --password-on-stdin the standard input
// starts with the document's password: its length in bytes in decimal, a newline, then its
// bytes (a command line is seen by every user of the machine). While it holds either, the
// process leaves no core dump and cannot be traced.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QPdfDocument>
#include <QStringList>

#include <cstdio>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

int usage() {
    std::fprintf(stderr, "usage: mirelo-pdf-probe [--password-on-stdin] PDF|-\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const bool passwordOnStdin = !args.isEmpty() && args.first() == "--password-on-stdin";
    if (passwordOnStdin) {
        args.removeFirst();
    }
    if (args.size() != 1) {
        return usage();
    }
    const bool documentOnStdin = args.first() == "-";
    QByteArray input;
    if (passwordOnStdin || documentOnStdin) {
#if defined(__linux__)
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            return usage();
        }
        input = in.readAll();
    }
    QPdfDocument document;
    if (passwordOnStdin) {
        const qsizetype newline = input.indexOf('\n');
        bool number = false;
        const qsizetype length = newline > 0 ? input.left(newline).toLongLong(&number) : -1;
        if (!number || length < 0 || length > input.size() - newline - 1) {
            return usage();
        }
        document.setPassword(QString::fromUtf8(input.mid(newline + 1, length)));
        input.remove(0, newline + 1 + length);
    }
    QBuffer buffer(&input);
    QPdfDocument::Error error = QPdfDocument::Error::None;
    if (documentOnStdin) {
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
        error = document.error();
    } else {
        error = document.load(args.first());
    }
    if (error == QPdfDocument::Error::IncorrectPassword) {
        std::printf("password\n");
        return 0;
    }
    if (error != QPdfDocument::Error::None) {
        const char* why = error == QPdfDocument::Error::FileNotFound ? "it cannot be read"
                          : error == QPdfDocument::Error::InvalidFileFormat
                              ? "it is not a PDF document the library can read"
                          : error == QPdfDocument::Error::UnsupportedSecurityScheme
                              ? "its security scheme is not supported"
                              : "the library gave no reason";
        std::printf("%s\n", why);
        return 1;
    }
    std::printf("%d\n", document.pageCount());
    return 0;
}
