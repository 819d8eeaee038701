// PDF files from outside as the player opens them: the input is a ".pdf" item's file, opened
// with either renderer. Its first open goes through the probe helper (a process of its own that
// loads the document and counts its pages, ended past the probe's time limit, so a page tree
// that names itself costs that limit and is refused); a document the helper read is then
// opened in this process, its pages counted and its first page drawn. The helper's reply is
// read in this process: the input is also read as such a reply, with the exit its first byte
// picks. An input whose second byte is odd (a seed that starts with a newline before "%PDF")
// is stored encrypted as a download is instead, and opened from memory: the helper then reads
// it on its standard input. Each input is probed afresh (no verdict of an earlier input is kept).
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/encrypter.h"
#include "app/media/mediapdf.h"
#include "app/media/movie.h"
#include "app/media/pdfprobe.h"
#include "app/playlist/playlistcontroller.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

//! The folder of the input's file, made once for the process and removed at its end.
const QString& inputFolder() {
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

void open(const QString& path, bool qtRenderer, bool stored) {
    GetApplicationState()->useQtPDFRenderer = qtRenderer;
    Movie* movie = GetPlaylistController()->NewMovie(path.toStdString());
    movie->encryptionStatus = stored ? 1 : 0;
    MediaBase::Media_Open_Args args;
    args.path = path.toStdString();
    args.movieId = movie->id;
    MediaPDF media;
    if (media.Media_Open(args)) {
        (void)media.Media_GetNumberOfFrames();
        (void)media.Media_GetImage();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_pdf_files";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PdfProbe::forgetVerdicts();
    const bool stored = size > 1 && (data[1] & 1) != 0;
    QByteArray written = bytes;
    if (stored) {
        // The media key of a run; the state is made again for every input.
        GetApplicationState()->mediaEncryptionKey = "0123456789abcdef0123456789abcdef";
        GetApplicationState()->mediaEncryptionIV = "fedcba9876543210fedcba9876543210";
        Encrypter encrypter;
        if (encrypter.EncryptBufferSequential(written.data(), written.size(), written.data()) !=
            written.size()) {
            return 0;
        }
    }
    const QString path = QDir(inputFolder()).filePath("input.pdf");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(written);
    }
    // The second open takes the verdict of the first, as a document opened again does.
    open(path, true, stored);
    open(path, false, stored);
    ResetPlaylistControllerForTests();
    ResetApplicationStateForTests();

    const int exit = size > 0 ? data[0] : 0;
    (void)PdfProbe::verdictOf(bytes, exit % 4 != 3, exit % 3, "input.pdf");
    return 0;
}
