// mirelo-pdf-probe PDF: opens the document with Qt's PDF module and counts its pages, then ends
// with 0 and prints the count (1 and the reason when it cannot be opened, 2 for wrong
// arguments; a document that needs a password counts as opened). The player opens a PDF
// through it first (app/media/pdfprobe.h): a document the library loops on takes only this
// process, which the player ends past its time limit, and the library's lock in the player
// stays free.

#include <QCoreApplication>
#include <QPdfDocument>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mirelo-pdf-probe PDF\n");
        return 2;
    }
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(args[1]);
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
