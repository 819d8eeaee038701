/*
 * Runs the PDF media class with Qt's renderer and with a second one, over opening, page sizes,
 * passwords, encrypted storage, thumbnails and refused documents. The test parameter picks the
 * renderer through the application state, and the viewer's width sets the zoom. Open arguments
 * name a playlist item by id, and that item carries the password and encryption status in and the
 * request for a password back out. A helper process probes documents, and some tests watch /proc
 * to see how it was started. The last tests cover a renderer library that fails to load and the
 * reading of the helper's output.
 */
#include "app/media/mediapdf.h"

#include "mediatestsupport.h"
#include "pdffixtures.h"

#include "app/media/movie.h"
#include "app/media/pdfiummodule.h"
#include "app/media/pdfprobe.h"
#include "app/viewer/viewcontroller.h"

#include "tests/support/TestSupport.h"

#include <engine/core/Image.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using mirelo::test::TempDir;

QString q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// PDF media with either renderer, beside a viewer whose width is set per case.
class MediaPDFTest : public MediaTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Read when a document opens; changing it later leaves an open document with the renderer
        // it has.
        GetApplicationState()->useQtPDFRenderer = GetParam();
        // Each case probes its documents afresh.
        PdfProbe::forgetVerdicts();
        // The expected sizes count on this width: a page of 300 points is drawn at twice its size.
        setViewerWidth(600);
        // The third page has another width and shape, so moving to it must change the scale. A
        // failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(writeQtPdf(q(dir / "pages.pdf"),
                               {QSizeF(300, 200), QSizeF(300, 200), QSizeF(150, 400)}));
    }
    void TearDown() override {
        ResetViewControllerForTests();
        MediaTest::TearDown();
    }

    // Tests that resize while a document is open ask for a new render themselves.
    static void setViewerWidth(int width) {
        GetViewController()->GetRenderTargetWidget()->resize(width, 400);
    }

    // Password and encryption status are not part of the arguments: a test sets them on the movie
    // it looks up by movieId.
    MediaBase::Media_Open_Args args(const std::string& path, int startFrame = 0) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        MediaBase::Media_Open_Args out;
        out.path = path;
        out.movieId = movie->id;
        out.startFrame = startFrame;
        return out;
    }

    // The engine image's pixel at x, y counted from the top (the image holds the bottom row
    // first).
    static std::vector<int> pixel(const std::shared_ptr<vl::image::Image>& image, int x, int y) {
        // Taken from the pixel type so that one helper reads both RGB and RGBA images; alpha is
        // left out of the result.
        const int channels = vl::image::getChannelCount(image->getPixelType());
        // Rows are packed and stored bottom first. In a 600 x 400 RGB image the pixel 20, 20 lies
        // in stored row 379, at byte (379 * 600 + 20) * 3 = 682260.
        const uint8_t* p =
            image->getData() +
            (static_cast<size_t>(image->getHeight() - 1 - y) * image->getWidth() + x) * channels;
        return {p[0], p[1], p[2]};
    }

    TempDir dir;
};

// Fixture pages are red at the top left, white in the middle and blue at the bottom right, so a
// flipped or mirrored page fails the pixel checks.
const std::vector<int> red = {255, 0, 0};
const std::vector<int> whitePixel = {255, 255, 255};
const std::vector<int> blue = {0, 0, 255};

} // namespace

TEST_P(MediaPDFTest, OpensPagesAsFramesAndRendersThemBottomRowFirst) {
    MediaPDF media;
    ASSERT_TRUE(media.Media_Open(args((dir / "pages.pdf").string())));
    EXPECT_EQ("MediaPDF", media.Media_GetType());
    EXPECT_EQ(3, media.Media_GetNumberOfFrames());
    auto image = media.Media_GetImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(GetParam() ? vl::image::PixelType::RGBA_U8 : vl::image::PixelType::RGB_U8,
              image->getPixelType());
    // 600 pixels of viewer over 300 points: twice the size.
    EXPECT_EQ(600, media.Media_GetWidth());
    EXPECT_EQ(400, media.Media_GetHeight());
    // The height comes before the width in this array.
    EXPECT_EQ((std::array<int, 4>{0, 0, 400, 600}), media.Media_GetRect());
    {
        // The page as the viewer gets it, turned the right way up for a person to look at.
        const QImage::Format format = GetParam() ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
        // The row length is passed along with the data because QImage otherwise expects rows
        // aligned to four bytes, which three-byte pixels do not give at every width.
        const int bytes = GetParam() ? 4 : 3;
        QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
        QImage(image->getData(), image->getWidth(), image->getHeight(), image->getWidth() * bytes,
               format)
            .mirrored(false, true)
            .save(QString(MIRELO_TEST_OUTPUT_DIR) +
                  (GetParam() ? "/pdf-page-qt.png" : "/pdf-page-poppler.png"));
    }
    EXPECT_EQ(red, pixel(image, 20, 20));
    EXPECT_EQ(whitePixel, pixel(image, 300, 200));
    EXPECT_EQ(blue, pixel(image, 580, 380));

    // Indices are clamped to the document: -1 gives the first page and 7 the last of three.
    media.Media_SetCurrentFrameIndex(-1);
    EXPECT_EQ(0, media.Media_GetCurrentFrameIndex());
    media.Media_SetCurrentFrameIndex(7);
    EXPECT_EQ(2, media.Media_GetCurrentFrameIndex());
    EXPECT_EQ(600, media.Media_GetWidth()); // 150 points, scaled by 4
    EXPECT_EQ(1600, media.Media_GetHeight());

    struct Case {
        int viewer;
        int width;
    };
    // The page is 150 points wide and the zoom stays between 1 and 5: a viewer of 100 still gets
    // 150 pixels, one of 3000 gets 750, and one of 450 gets exactly three times the size.
    for (const Case c : {Case{100, 150}, Case{3000, 750}, Case{450, 450}}) {
        setViewerWidth(c.viewer);
        media.Media_RenderCurrentPageToImage();
        EXPECT_EQ(c.width, media.Media_GetWidth()) << c.viewer;
    }
    media.Media_Close();
    EXPECT_FALSE(media.isOpen);
}

TEST_P(MediaPDFTest, BothRenderersAgreeOnPagesAndSizes) {
    MediaPDF first;
    ASSERT_TRUE(first.Media_Open(args((dir / "pages.pdf").string())));
    // Switched while the first document is open, so both renderers hold the same file at once.
    GetApplicationState()->useQtPDFRenderer = !GetParam();
    MediaPDF second;
    ASSERT_TRUE(second.Media_Open(args((dir / "pages.pdf").string())));
    // Makes sure two different renderers are compared; a fallback to one of them would make the
    // rest pass without meaning.
    EXPECT_NE(first.OpenedWithQt(), second.OpenedWithQt());
    EXPECT_EQ(first.Media_GetNumberOfFrames(), second.Media_GetNumberOfFrames());
    for (int page = 0; page < 3; ++page) {
        first.Media_SetCurrentFrameIndex(page);
        second.Media_SetCurrentFrameIndex(page);
        // Equal on all three pages, so both renderers must pick the same scale and round alike.
        EXPECT_EQ(first.Media_GetRect(), second.Media_GetRect()) << page;
    }
}

TEST_P(MediaPDFTest, KeepsDrawingWithTheRendererThatOpenedIt) {
    MediaPDF media;
    ASSERT_TRUE(media.Media_Open(args((dir / "pages.pdf").string())));
    const auto type = media.Media_GetImage()->getPixelType();
    GetApplicationState()->useQtPDFRenderer = !GetParam();
    media.Media_SetCurrentFrameIndex(1);
    ASSERT_TRUE(media.Media_GetImage());
    // The pixel type tells the renderers apart: Qt's gives RGBA, the other RGB.
    EXPECT_EQ(type, media.Media_GetImage()->getPixelType());
    EXPECT_EQ(red, pixel(media.Media_GetImage(), 20, 20));
    // The picture for the output card must also work after the switch.
    EXPECT_FALSE(media.Media_GetImageForBlackMagic(640, 360).isNull());
    media.Media_Close();
    EXPECT_FALSE(media.isOpen);
}

TEST_P(MediaPDFTest, WrongPasswordAsksAndTheRightOneOpens) {
    const std::string path = (dir / "protected.pdf").string();
    ASSERT_TRUE(writeProtectedPdf(QString::fromStdString(path), "secret", "owner"));
    MediaBase::Media_Open_Args open = args(path);
    Movie* movie = GetPlaylistController()->GetMovie(open.movieId);
    MediaPDF media;
    // No password is set yet. The open fails and leaves its request on the movie, where the caller
    // finds it.
    EXPECT_FALSE(media.Media_Open(open));
    EXPECT_TRUE(movie->pdfPasswordProtected);
    movie->pdfPassword = "wrong";
    EXPECT_FALSE(media.Media_Open(open));
    EXPECT_TRUE(movie->pdfPasswordProtected);

    movie->pdfPassword = "secret";
    // The same media object is used again after two failed opens, so a failure must leave it able
    // to open.
    ASSERT_TRUE(media.Media_Open(open));
    // A successful open takes the request back.
    EXPECT_FALSE(movie->pdfPasswordProtected);
    EXPECT_EQ(1, media.Media_GetNumberOfFrames());
    EXPECT_EQ(red, pixel(media.Media_GetImage(), 10, 10));
    EXPECT_EQ(whitePixel, pixel(media.Media_GetImage(), 200, 150));

    // Thumbnails never ask.
    movie->pdfPassword.clear();
    MediaPDF thumbnailMedia;
    MediaMetaData meta;
    EXPECT_TRUE(thumbnailMedia.Make_Thumbnail(open, 64, 64, meta).isNull());
    // The open above cleared the flag, so a thumbnail that asked for a password would show here.
    EXPECT_FALSE(movie->pdfPasswordProtected);
}

TEST_P(MediaPDFTest, EncryptedItemsOpenFromMemory) {
    const std::string stored = (dir / "stored.pdf").string();
    // The helper returns something non-empty when the encrypted file was written.
    ASSERT_FALSE(encryptFileTo((dir / "pages.pdf").string(), stored).isEmpty());
    MediaBase::Media_Open_Args open = args(stored);
    // This status tells the open to decrypt the file's bytes first.
    GetPlaylistController()->GetMovie(open.movieId)->encryptionStatus = 1;
    MediaPDF media;
    ASSERT_TRUE(media.Media_Open(open));
    EXPECT_EQ(3, media.Media_GetNumberOfFrames());
    media.Media_SetCurrentFrameIndex(2);
    // Page three is 150 x 400 points drawn four times as large, 600 x 1600, so this pixel is ten
    // short of the bottom right corner.
    EXPECT_EQ(blue, pixel(media.Media_GetImage(), 590, 1590));
    media.Media_Close();

    // Stored bytes read as they are are no PDF.
    GetPlaylistController()->GetMovie(open.movieId)->encryptionStatus = 0;
    EXPECT_FALSE(media.Media_Open(open));
    // Unreadable bytes must not be taken for a protected document, or the user would be asked for
    // a password that cannot help.
    EXPECT_FALSE(GetPlaylistController()->GetMovie(open.movieId)->pdfPasswordProtected);

    // A stored protected document asks for its password, and opens with the right one.
    const std::string plain = (dir / "protected.pdf").string();
    const std::string protectedStored = (dir / "stored-protected.pdf").string();
    ASSERT_TRUE(writeProtectedPdf(QString::fromStdString(plain), "secret", "owner"));
    ASSERT_FALSE(encryptFileTo(plain, protectedStored).isEmpty());
    MediaBase::Media_Open_Args protectedOpen = args(protectedStored);
    Movie* movie = GetPlaylistController()->GetMovie(protectedOpen.movieId);
    movie->encryptionStatus = 1;
    for (const char* password : {"", "wrong"}) {
        movie->pdfPassword = password;
        EXPECT_FALSE(media.Media_Open(protectedOpen)) << password;
        EXPECT_TRUE(movie->pdfPasswordProtected) << password;
        // Asking for a password is not an error, so no message is left beside the request.
        EXPECT_TRUE(media.Media_OpenError().empty()) << media.Media_OpenError();
    }
    movie->pdfPassword = "secret";
    ASSERT_TRUE(media.Media_Open(protectedOpen));
    EXPECT_FALSE(movie->pdfPasswordProtected);
    EXPECT_EQ(1, media.Media_GetNumberOfFrames());
    EXPECT_EQ(red, pixel(media.Media_GetImage(), 10, 10));
}

TEST_P(MediaPDFTest, ADocumentWithoutPagesShowsNone) {
    const std::string path = (dir / "empty.pdf").string();
    ASSERT_TRUE(writeEmptyPdf(QString::fromStdString(path)));
    MediaPDF media;
    // Having no pages is no failure: the open succeeds with zero frames.
    ASSERT_TRUE(media.Media_Open(args(path)));
    EXPECT_EQ(0, media.Media_GetNumberOfFrames());
    // Clamping has no valid page to land on here, so both calls must leave the media without an
    // image.
    media.Media_SetCurrentFrameIndex(0);
    media.Media_SetCurrentFrameIndex(5);
    EXPECT_FALSE(media.Media_GetImage());
    EXPECT_EQ(0, media.Media_GetWidth());
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), media.Media_GetRect());
    MediaMetaData meta;
    MediaPDF thumbnailMedia;
    EXPECT_TRUE(thumbnailMedia.Make_Thumbnail(args(path), 64, 64, meta).isNull());

    EXPECT_FALSE(media.Media_Open(args((dir / "missing.pdf").string())));
}

namespace {

//! The command lines of the PDF helpers this process starts while it lives, looked for on a
//! thread of its own every fifth of a millisecond (a helper lives for about 15 ms), the
//! arguments apart by spaces.
class HelperCommandLines {
public:
    // The thread starts looking at once, so an object must be made before the open it is to watch.
    HelperCommandLines()
        : _watch([this] {
            while (!_stop) {
                look();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }) {}
    // Destroying a thread that is still joinable ends the program, so the thread is stopped and
    // joined here too, for tests that leave early on a failed ASSERT.
    ~HelperCommandLines() { seen(); }

    //! Stops looking; what was seen.
    QStringList seen() {
        _stop = true;
        // Once joined, the list belongs to the caller alone and needs no lock. The check lets the
        // destructor call this again after a test has.
        if (_watch.joinable()) {
            _watch.join();
        }
        return _seen;
    }

private:
    // A process may end between the open and the read (ESRCH): what was read so far.
    static std::string read(const std::string& path) {
        std::string text;
        // Close-on-exec keeps this descriptor out of a helper that the test thread starts at the
        // same moment.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return text;
        }
        char buffer[4096];
        ssize_t got = 0;
        // Read until nothing more comes, since files in /proc do not tell their size beforehand.
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
        ::close(fd);
        return text;
    }

    // One pass over /proc. Processes already sorted are skipped, which keeps passes short enough
    // to catch a helper that lives briefly.
    void look() {
        const std::string self = std::to_string(::getpid());
        DIR* proc = ::opendir("/proc");
        // If /proc could not be opened the condition is null at once and the loop body does not
        // run.
        while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
            const std::string pid = entry->d_name;
            if (pid[0] < '0' || pid[0] > '9' || _others.count(pid) || _helpers.count(pid)) {
                continue;
            }
            // "pid (name) state ppid ...": the name may hold spaces, the fields after it none.
            const std::string stat = read("/proc/" + pid + "/stat");
            // The last bracket is searched for because the name itself may hold one: "12 (a) b) S
            // 77" gives state S and parent 77.
            const size_t name = stat.rfind(')');
            std::istringstream fields(name == std::string::npos ? std::string()
                                                                : stat.substr(name + 1));
            std::string state;
            std::string parent;
            fields >> state >> parent;
            // A process that ended before its stat was read has an empty parent and is put with
            // the others as well.
            if (parent != self) {
                _others.insert(pid);
                continue;
            }
            // A child not yet past its exec holds this program's command line: looked at again.
            QString line = QString::fromStdString(read("/proc/" + pid + "/cmdline"));
            if (line.contains("mirelo-pdf-probe")) {
                // Remembered by pid, so a helper seen in several passes is listed once.
                _helpers.insert(pid);
                // The kernel ends each argument with a zero byte. They become spaces, and trimming
                // drops the last: program, zero, "-", zero reads "program -".
                _seen << line.replace(QChar(0), ' ').trimmed();
            }
        }
        if (proc) {
            ::closedir(proc);
        }
    }

    // Set by the test's thread and read by the watching one, hence atomic.
    std::atomic<bool> _stop{false};
    // Both sets are touched by the watching thread alone.
    std::set<std::string> _others;
    std::set<std::string> _helpers;
    QStringList _seen;
    // Declared last because members are initialised in this order: the flag, the sets and the list
    // must exist before the thread starts using them.
    std::thread _watch;
};

//! The command lines without the program.
QStringList arguments(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        // Cuts at the first space, so "probe --password-on-stdin -" leaves "--password-on-stdin
        // -". The program's path must hold no space itself.
        out << line.section(' ', 1);
    }
    return out;
}

} // namespace

TEST_P(MediaPDFTest, APageTreeThatNamesItselfIsRefusedWithItsReasonAndOtherDocumentsOpen) {
    // As a file, and stored encrypted as downloads are, opened from memory.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "file");
        const std::string name = stored ? "stored-loop.pdf" : "loop.pdf";
        const std::string path = (dir / name).string();
        MediaBase::Media_Open_Args open = args(path);
        Movie* movie = GetPlaylistController()->GetMovie(open.movieId);
        movie->encryptionStatus = stored ? 1 : 0;
        if (stored) {
            // The stored file first holds a sound document, which opens; once it holds another,
            // that one is probed.
            ASSERT_FALSE(encryptFileTo((dir / "pages.pdf").string(), path).isEmpty());
            // Leaves a good verdict for this path. A verdict kept by path alone would then let the
            // looping document through.
            MediaPDF before;
            ASSERT_TRUE(before.Media_Open(open));
            EXPECT_EQ(3, before.Media_GetNumberOfFrames());
            const std::string plain = (dir / "plain.pdf").string();
            ASSERT_TRUE(writeLoopingPdf(QString::fromStdString(plain)));
            ASSERT_FALSE(encryptFileTo(plain, path).isEmpty());
            // Removed before the directory is listed, so that the plain copy made here is not
            // mistaken for one the open wrote.
            ASSERT_TRUE(QFile::remove(QString::fromStdString(plain)));
        } else {
            ASSERT_TRUE(writeLoopingPdf(QString::fromStdString(path)));
        }

        // The window's timers go on while the helper holds the document; a stored one reaches
        // the helper on its input, and no copy of it is written.
        const QStringList files = QDir(q(dir.path())).entryList(QDir::Files);
        int turns = 0;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&turns] { ++turns; });
        timer.start();
        // Made after the earlier open has finished, so that only the helper of the next open is
        // listed.
        HelperCommandLines helpers;
        MediaPDF media;
        EXPECT_FALSE(media.Media_Open(open));
        const QStringList started = helpers.seen();
        timer.stop();
        EXPECT_EQ("The PDF file " + name + " did not open within 4 s.", media.Media_OpenError());
        // In 4 s a 50 ms timer could fire about 80 times. Ten turns show that events kept running
        // and leave room for a slow machine.
        EXPECT_GE(turns, 10);
        // Exactly one helper ran. It gets the path of a plain file, or "-" for a document given on
        // its standard input.
        EXPECT_EQ(QStringList{stored ? QString("-") : q(path)}, arguments(started));
        EXPECT_EQ(files, QDir(q(dir.path())).entryList(QDir::Files));
        // Looks at the whole temporary directory, so a file left there by anything else would fail
        // the check too.
        EXPECT_TRUE(QDir(QDir::tempPath()).entryList(QDir::Files).isEmpty())
            << QDir(QDir::tempPath()).entryList(QDir::Files).join(", ").toStdString();

        // The verdict is kept: a thumbnail is refused at once.
        MediaMetaData meta;
        MediaPDF thumbnailMedia;
        EXPECT_TRUE(thumbnailMedia.Make_Thumbnail(open, 64, 64, meta).isNull());
        EXPECT_EQ(media.Media_OpenError(), thumbnailMedia.Media_OpenError());
    }
    // The library was never held: a sound document opens beside them.
    MediaPDF other;
    ASSERT_TRUE(other.Media_Open(args((dir / "pages.pdf").string())));
    EXPECT_EQ(3, other.Media_GetNumberOfFrames());
    EXPECT_TRUE(other.Media_OpenError().empty());
}

TEST_P(MediaPDFTest, AProtectedDocumentIsProbedWithItsPasswordGivenOnTheHelpersInput) {
    // Damaged past its password: only a probe that opens it with the password finds so, and
    // gives the reason; without it or with a wrong one the document asks for one.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "file");
        const std::string name = stored ? "stored-damaged.pdf" : "damaged.pdf";
        const std::string path = (dir / name).string();
        // A stored case needs a plain file to encrypt; otherwise the document is written straight
        // to the path that is opened.
        const std::string plain = stored ? (dir / "plain.pdf").string() : path;
        ASSERT_TRUE(writeProtectedPdf(QString::fromStdString(plain), "secret", "owner", true));
        if (stored) {
            ASSERT_FALSE(encryptFileTo(plain, path).isEmpty());
        }
        MediaBase::Media_Open_Args open = args(path);
        Movie* movie = GetPlaylistController()->GetMovie(open.movieId);
        movie->encryptionStatus = stored ? 1 : 0;
        // One watcher covers all three opens, so its list also shows their order.
        HelperCommandLines helpers;
        for (const char* password : {"", "wrong", "secret"}) {
            movie->pdfPassword = password;
            MediaPDF media;
            EXPECT_FALSE(media.Media_Open(open)) << password;
            const bool right = password == std::string("secret");
            // The request for a password and the error message exclude each other: the right
            // password clears the first and brings the second.
            EXPECT_EQ(!right, movie->pdfPasswordProtected) << password;
            EXPECT_EQ(right ? "The PDF file " + name +
                                  " could not be opened: it is not a PDF document the library "
                                  "can read."
                            : std::string(),
                      media.Media_OpenError())
                << password;
        }
        // One run for each password, none of them on its command line.
        const QStringList started = helpers.seen();
        ASSERT_EQ(3, started.size()) << started.join("; ").toStdString();
        for (const QString& line : started) {
            EXPECT_FALSE(line.contains("secret") || line.contains("wrong")) << line.toStdString();
        }
        const QString document = stored ? QString("-") : q(path);
        // Without a password the option is left out, so the first run names the document alone.
        EXPECT_EQ((QStringList{document, "--password-on-stdin " + document,
                               "--password-on-stdin " + document}),
                  arguments(started));
    }
}

TEST_P(MediaPDFTest, AnExtremePageIsRefusedWithAMessageAndTheOthersShow) {
    // Page 1 is 200000 points square; page 2 is an ordinary 300 x 200 page, both filled red.
    const auto stream = [](const QByteArray& content) {
        // The length counts the content's bytes only, not the line breaks around it.
        return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream";
    };
    // The references count on the order of this list: the catalog is object 1, the page tree 2,
    // the pages 3 and 5, and each page's content follows it.
    const QByteArray bytes = pdffixture::assemble(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200000 200000] /Contents 4 0 R >>",
         stream("1 0 0 rg 0 0 200000 200000 re f"),
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 6 0 R >>",
         stream("1 0 0 rg 0 0 300 200 re f")},
        "/Root 1 0 R");
    const std::string path = (dir / "huge.pdf").string();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(bytes.size(), file.write(bytes));
    file.close();

    MediaPDF media;
    // The refusal concerns a single page, so the document itself opens and counts both.
    ASSERT_TRUE(media.Media_Open(args(path)));
    EXPECT_EQ(2, media.Media_GetNumberOfFrames());
    EXPECT_FALSE(media.Media_GetImage());
    EXPECT_EQ(0, media.Media_GetWidth());
    EXPECT_TRUE(media.PageError().contains("too large")) << media.PageError().toStdString();
    EXPECT_TRUE(media.PageError().contains("200000 x 200000")) << media.PageError().toStdString();
    EXPECT_TRUE(media.Media_GetImageForBlackMagic(640, 360).isNull());
    MediaMetaData meta;
    MediaPDF thumbnailMedia;
    EXPECT_TRUE(thumbnailMedia.Make_Thumbnail(args(path), 64, 64, meta).isNull());

    // The next page shows as usual, and the message goes.
    media.Media_SetCurrentFrameIndex(1);
    ASSERT_TRUE(media.Media_GetImage());
    EXPECT_EQ(600, media.Media_GetWidth());
    EXPECT_TRUE(media.PageError().isEmpty());
    // The middle of the page, white on the fixture's pages, is red here because the content fills
    // all of it.
    EXPECT_EQ(red, pixel(media.Media_GetImage(), 300, 200));
}

TEST_P(MediaPDFTest, AWideViewerZoomsALargePageOnlyAsFarAsTheBoundAllows) {
    // Five times 4000 points is wider than the bound: the zoom stops at it.
    ASSERT_TRUE(writeQtPdf(q(dir / "poster.pdf"), {QSizeF(4000, 100)}));
    // Asks for a zoom of 5, which would make the page 20000 pixels wide.
    setViewerWidth(20000);
    MediaPDF media;
    ASSERT_TRUE(media.Media_Open(args((dir / "poster.pdf").string())));
    ASSERT_TRUE(media.Media_GetImage());
    EXPECT_TRUE(media.PageError().isEmpty());
    EXPECT_LE(media.Media_GetWidth(), MediaPDF::MaxRenderSide);
    // Multiplied as double so that the product cannot overflow an int.
    EXPECT_LE(static_cast<double>(media.Media_GetWidth()) * media.Media_GetHeight(),
              MediaPDF::MaxRenderPixels);
    // The zoom is cut back to the bound and not dropped altogether: 16000 pixels are still four
    // times the page.
    EXPECT_GE(media.Media_GetWidth(), 16000);
}

TEST_P(MediaPDFTest, ThumbnailsAndOutputCardPictures) {
    MediaPDF media;
    MediaMetaData meta;
    meta.hasAudio = true;
    // The start frame is -1, and the thumbnail still shows the first page.
    const QImage thumbnail =
        media.Make_Thumbnail(args((dir / "pages.pdf").string(), -1), 200, 200, meta);
    ASSERT_EQ(QSize(200, 200), thumbnail.size());
    EXPECT_EQ(QImage::Format_ARGB32, thumbnail.format());
    // 300 x 200 points fitted into 200 x 200: 200 x 133, centred on black.
    EXPECT_EQ(QColor(Qt::black), thumbnail.pixelColor(100, 10));
    EXPECT_EQ(QColor(Qt::white), thumbnail.pixelColor(100, 100));
    // The picture starts about 33 rows down, so row 40 is near the top of the page, inside its red
    // corner.
    EXPECT_EQ(QColor(Qt::red), thumbnail.pixelColor(5, 40));
    EXPECT_EQ(3, meta.frameCount);
    // The size is reported in points of the first page, not in pixels of the thumbnail.
    EXPECT_EQ(300, meta.width);
    EXPECT_EQ(200, meta.height);
    // Pages have no frame rate, so it is 0, while the audio flag keeps the value the caller gave
    // it.
    EXPECT_EQ(0.0F, meta.fps);
    EXPECT_TRUE(meta.hasAudio);

    MediaPDF shown;
    ASSERT_TRUE(shown.Media_Open(args((dir / "pages.pdf").string())));
    const QImage card = shown.Media_GetImageForBlackMagic(640, 360);
    ASSERT_EQ(QSize(640, 360), card.size());
    // 200 points scaled to 360 rows make the page 540 wide and leave 50 columns on each side.
    // These are transparent, unlike the thumbnail's black bars.
    EXPECT_EQ(0, card.pixelColor(5, 180).alpha()); // the page is 540 wide, centred
    EXPECT_EQ(QColor(Qt::white), card.pixelColor(320, 180));
    // QImage gives separately made images different keys, so an equal key shows that the same
    // picture is returned again. Changing the page must replace it.
    const qint64 key = shown.Media_GetImageForBlackMagic(640, 360).cacheKey();
    EXPECT_EQ(key, shown.Media_GetImageForBlackMagic(640, 360).cacheKey());
    shown.Media_SetCurrentFrameIndex(1);
    EXPECT_NE(key, shown.Media_GetImageForBlackMagic(640, 360).cacheKey());
}

namespace {

// Kept outside the tests because a Qt message handler is a plain function and cannot carry state
// of its own.
QStringList warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) {
        warnings << message;
    }
}

} // namespace

// Poppler comes from a library of the program's loaded with the first use of the second
// renderer; without it that renderer opens nothing, the reason is logged, and PDF media opens
// with Qt's renderer.
class MediaPDFModuleTest : public MediaPDFTest {};

TEST_P(MediaPDFModuleTest, WithoutThePopplerLibraryDocumentsOpenWithQtAndTheReasonIsLogged) {
    // Two ways to fail, a path with no file and a file that is no library. The warning must
    // mention both.
    const QString missing = q(dir / "gone" / "libmirelo_pdf.so");
    const QString notALibrary = q(dir / "libmirelo_pdf.so");
    {
        // The inner block closes the file, so its content is on disk before loading is tried.
        QFile file(notALibrary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    PdfiumModule::pathsForTests() = {missing, notALibrary};
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    const std::string path = (dir / "pages.pdf").string();
    // Called directly, to show that without the library the call itself returns null with an
    // unknown error.
    FPDF_DOCUMENT document = FPDF_LoadDocument(path.c_str(), "");
    const unsigned long error = FPDF_GetLastError();
    MediaPDF media;
    const bool opened = media.Media_Open(args(path));
    // The handler and the paths are restored before the first check, since a failed ASSERT leaves
    // the test and would pass them on to later ones.
    qInstallMessageHandler(previous);
    PdfiumModule::pathsForTests().clear();

    EXPECT_EQ(nullptr, document);
    EXPECT_EQ(FPDF_ERR_UNKNOWN, error);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(media.OpenedWithQt());
    EXPECT_EQ(3, media.Media_GetNumberOfFrames());
    EXPECT_EQ(red, pixel(media.Media_GetImage(), 20, 20));
    // Must hold before the checks below, as first() needs a list that is not empty.
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.first().startsWith("Could not load the PDF module libmirelo_pdf.so"))
        << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().contains(missing + ": no such file"))
        << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().contains(notALibrary)) << warnings.first().toStdString();

    // With the library where the build put it, the second renderer opens the file.
    MediaPDF again;
    // The load failed earlier in this same process, so a failure must not be final: with the paths
    // cleared it is tried again.
    ASSERT_TRUE(again.Media_Open(args(path)));
    EXPECT_FALSE(again.OpenedWithQt());
    EXPECT_EQ(red, pixel(again.Media_GetImage(), 20, 20));
}

INSTANTIATE_TEST_SUITE_P(Renderers, MediaPDFTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Gives the cases readable names in place of numbers.
                             return info.param ? "QtPdf" : "Pdfium";
                         });
// Runs with the second renderer alone, since the fallback to Qt's shows nothing when Qt's was
// chosen from the start.
INSTANTIATE_TEST_SUITE_P(SecondRenderer, MediaPDFModuleTest, testing::Values(false));

// Feeds in the helper's output, whether it ended normally, its exit code and the document's name.
// Exit code 0 makes a document readable whatever was printed before.
TEST(PdfProbeVerdict, TheHelpersReasonIsItsLastLineAndItsCrashOrSilenceIsSaid) {
    // The library's own messages come before the helper's reason in its output.
    const PdfProbe::Verdict refused = PdfProbe::verdictOf(
        "qt.pdf: trailer damaged\n\nit is not a PDF document the library can read\n\n", true, 1,
        "bad.pdf");
    EXPECT_FALSE(refused.readable);
    EXPECT_EQ("The PDF file bad.pdf could not be opened: it is not a PDF document the library can "
              "read.",
              refused.reason.toStdString());
    EXPECT_TRUE(PdfProbe::verdictOf("qt.pdf: odd\n3\n", true, 0, "fine.pdf").readable);
    // Ending abnormally outweighs an exit code of 0 and output that looks complete.
    const PdfProbe::Verdict crashed = PdfProbe::verdictOf("3\n", false, 0, "lib.pdf");
    EXPECT_FALSE(crashed.readable);
    EXPECT_NE(std::string::npos, crashed.reason.toStdString().find("crashed"));
    // With nothing but blanks there is no last line to quote, so the reason must at least name the
    // document.
    const PdfProbe::Verdict silent = PdfProbe::verdictOf(" \n", true, 1, "quiet.pdf");
    EXPECT_FALSE(silent.readable);
    EXPECT_NE(std::string::npos, silent.reason.toStdString().find("quiet.pdf"));
}
