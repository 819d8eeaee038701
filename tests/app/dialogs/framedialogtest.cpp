// The frame viewer and the thumbnail that opens it: a local picture at once, a web picture
// through the thumbnail cache once it has arrived, a picture in memory, and the click.
#include "app/core/startup.h"
#include "app/dialogs/clickableimage.h"
#include "app/dialogs/showframedialog.h"
#include "app/media/thumbnailcache.h"

#include "tests/fakes/httpstestserver.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using mirelo::test::HttpRequest;
using mirelo::test::HttpResponse;
using mirelo::test::HttpsTestServer;
using mirelo::test::TestCertificates;
using mirelo::test::waitUntil;

// Twice as wide as high, unlike the dialog, so that a fitted picture leaves bands above and below
// it.
QImage picture(const QColor& colour) {
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

//! The colour at the middle of the dialog as it is drawn.
QColor middleColour(ShowFrameDialog& dialog) {
    const QImage shot = dialog.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Keeps a picture of the dialog in the output folder to look at; the tests do not compare it with
// anything.
void save(QWidget& dialog, const char* name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    dialog.grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/" + name + ".png");
}

TEST(FrameDialog, ShowsALocalPictureOrOneInMemoryAtOnceOnBlack) {
    QTemporaryDir dir;
    QString path = dir.filePath("frame.png");
    ASSERT_TRUE(picture(Qt::red).save(path));
    QImage green = picture(Qt::green);
    QString title = "Frame 5";
    struct Case {
        const char* name;
        // A function and not a finished dialog, so that each case builds its own inside the loop,
        // by the constructor for a path or the one for an image.
        std::function<std::unique_ptr<ShowFrameDialog>()> make;
        QColor colour;
    };
    const Case cases[] = {
        {"file", [&] { return std::make_unique<ShowFrameDialog>(nullptr, path, title); }, Qt::red},
        {"image", [&] { return std::make_unique<ShowFrameDialog>(nullptr, green, title); },
         Qt::green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ShowFrameDialog> dialog = c.make();
        EXPECT_EQ("Frame 5", dialog->windowTitle());
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(QSize(400, 225), dialog->minimumSize());
        EXPECT_EQ("background-color:black", dialog->styleSheet());
        // No event has been processed since the constructor ran, so the picture must have been
        // loaded within it, even before the dialog is shown.
        EXPECT_FALSE(dialog->waitingForImage());
        EXPECT_EQ(QSize(64, 32), dialog->image().size());
        dialog->show();
        EXPECT_EQ(QSize(400, 300), dialog->size());
        EXPECT_EQ(c.colour, middleColour(*dialog));
        // Fitted, not stretched: the bands above and below stay black.
        const QImage shot = dialog->grab().toImage();
        // In a 400 by 300 dialog a 64 by 32 picture can grow to 400 by 200 at most. That leaves at
        // least 50 rows above it, and row 10 lies among them.
        EXPECT_EQ(QColor(Qt::black), shot.pixelColor(200, 10));
        save(*dialog, (std::string("showframe_") + c.name).c_str());
    }
}

TEST(FrameDialog, AWebPictureComesFromTheCacheOnceItHasArrived) {
    static TestCertificates certificates;
    // Set before the call that follows, so that the test server's own certificate authority is in
    // place when the first request goes out.
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(Qt::blue).save(&buffer, "PNG");
    // Answers each request with the same picture whatever its path. The bytes are captured by
    // reference, so they are encoded before the server starts and outlive it.
    HttpsTestServer server(certificates, [&](const HttpRequest&) {
        HttpResponse response;
        response.contentType = "image/png";
        response.body = png;
        return response;
    });
    ASSERT_TRUE(server.listening());
    QString url = server.url("/frames/12.png?token=abc");
    QString title;
    ShowFrameDialog dialog(nullptr, url, title);
    dialog.show();
    // The first ask only starts the download: the placeholder is up meanwhile.
    EXPECT_TRUE(dialog.waitingForImage());
    EXPECT_TRUE(dialog.image().isNull());
    auto* label = dialog.findChild<QLabel*>("frameLabel");
    ASSERT_TRUE(label);
    // The label already has a pixmap while image() is still null: the placeholder is drawn but not
    // handed out as the frame.
    EXPECT_FALSE(label->pixmap().isNull());
    save(dialog, "showframe_waiting");
    // The download needs the event loop, so the test waits for the image instead of checking
    // straight away.
    ASSERT_TRUE(waitUntil([&] { return !dialog.image().isNull(); }, 8000));
    EXPECT_FALSE(dialog.waitingForImage());
    EXPECT_EQ(QColor(Qt::blue), middleColour(dialog));
    // Starting the download and later taking the arrived picture cost one request together.
    EXPECT_EQ(1, server.requests().size());
    // The variable goes first and the call comes second, so the tests after this one do not go on
    // with this test's authority.
    qunsetenv("CA_BUNDLE");
    CheckForAndInstallSelfSignedCerts();
}

// A site that serves its attachments only to its signed-in session (others go to its sign-in
// page): with the session handed to the cache the frame shows, and the session went with the
// request; a refused frame says so once and is not asked for again.
TEST(FrameDialog, AnAttachmentOfASignedInSiteShowsAndARefusedOneSaysSoOnce) {
    static TestCertificates certificates;
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(Qt::green).save(&buffer, "PNG");
    // Three answers: attachment 500 with the session gives the picture, anything else under
    // /file_serve/ is sent on to the sign-in page, and the rest is that page as HTML. Attachment
    // 501 is thus refused even with the session.
    HttpsTestServer server(certificates, [&](const HttpRequest& request) {
        HttpResponse response;
        const bool signedIn = request.headers.value("cookie").contains("_session_id=S3SS10N");
        if (request.path.startsWith("/file_serve/attachment/500") && signedIn) {
            response.contentType = "image/png";
            response.body = png;
        } else if (request.path.startsWith("/file_serve/")) {
            response.status = 302;
            response.headers.append(qMakePair(QByteArray("Location"), QByteArray("/auth/login")));
        } else {
            response.contentType = "text/html";
            response.body = "<html><body>Sign in</body></html>";
        }
        return response;
    });
    ASSERT_TRUE(server.listening());
    // The domain is the loopback host the server runs on, and a secure cookie travels over HTTPS
    // alone, so the session reaches this server and no plain connection.
    QNetworkCookie session("_session_id", "S3SS10N");
    session.setDomain("127.0.0.1");
    session.setPath("/");
    session.setSecure(true);
    // Handed over before the first dialog is built, because building or showing it starts the
    // request that needs the cookie.
    TheThumbnailCache()->setSessionCookie(session);

    QString title = "Frame 12";
    QString url = server.url("/file_serve/attachment/500");
    {
        ShowFrameDialog dialog(nullptr, url, title);
        dialog.show();
        ASSERT_TRUE(waitUntil([&] { return !dialog.image().isNull(); }, 8000));
        EXPECT_FALSE(dialog.failed());
        EXPECT_EQ(QColor(Qt::green), middleColour(dialog));
        save(dialog, "showframe_attachment");
    }
    // Stops here on any other count, as the next line reads the first request.
    ASSERT_EQ(1, server.requests().size());
    EXPECT_TRUE(server.requests()[0].headers.value("cookie").contains("_session_id=S3SS10N"));

    // Refused: the site's sign-in page, which is no picture.
    QString refused = server.url("/file_serve/attachment/501");
    {
        ShowFrameDialog dialog(nullptr, refused, title);
        dialog.show();
        // The redirect is followed to a page that arrives well but does not decode as a picture;
        // this too must end as a failure and not in endless waiting.
        ASSERT_TRUE(waitUntil([&] { return dialog.failed(); }, 8000));
        EXPECT_FALSE(dialog.waitingForImage()) << "the asking ends";
        auto* label = dialog.findChild<QLabel*>("frameLabel");
        ASSERT_TRUE(label);
        EXPECT_EQ("Could not load the frame", label->text());
        save(dialog, "showframe_refused");
    }
    // One request for attachment 500, one for 501 and one for the sign-in page make three.
    const qsizetype asked = server.requests().size();
    EXPECT_EQ(3, asked) << "the attachment and the sign-in page it went on to";
    // Opened again, it says so at once and asks nothing.
    ShowFrameDialog again(nullptr, refused, title);
    // True straight from the constructor, though the dialog that saw the refusal is gone: the
    // failure is remembered outside the dialogs.
    EXPECT_TRUE(again.failed());
    // Gives a request that was merely queued the chance to go out before the count is compared.
    QApplication::processEvents();
    EXPECT_EQ(asked, server.requests().size());

    // The cache is shared by the whole program, so the session is taken back for the tests that
    // follow.
    TheThumbnailCache()->removeSessionCookie(session);
    qunsetenv("CA_BUNDLE");
    CheckForAndInstallSelfSignedCerts();
}

TEST(FrameDialog, AClickOnTheThumbnailOpensItsFrame) {
    QTemporaryDir dir;
    QString path = dir.filePath("full.png");
    ASSERT_TRUE(picture(Qt::red).save(path));
    ClickableImage thumbnail;
    thumbnail.resize(148, 83);
    thumbnail.show();
    QStringList opened;
    QTimer modalCheck;
    // An opened frame is modal and holds up the click that opened it. This timer fires inside the
    // dialog's own event loop, notes the title and whether a picture was there, and rejects the
    // dialog so that the click returns. It must therefore run before the first click.
    QObject::connect(&modalCheck, &QTimer::timeout, [&] {
        if (auto* frame = qobject_cast<ShowFrameDialog*>(QApplication::activeModalWidget())) {
            opened << frame->windowTitle() + (frame->image().isNull() ? "" : " shown");
            frame->reject();
        }
    });
    modalCheck.start(20);
    // No picture yet: nothing opens.
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    QString none;
    // A frame number without a path is not enough to open anything.
    thumbnail.setFullSizePathAndFrameNum(none, 3);
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    // The number counts from zero and the title from one: 11 becomes "Frame 12".
    thumbnail.setFullSizePathAndFrameNum(path, 11);
    QTest::mouseClick(&thumbnail, Qt::RightButton);
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    // With -1 there is no frame to name, so the dialog opens with an empty title but still shows
    // the picture.
    thumbnail.setFullSizePathAndFrameNum(path, -1);
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    // Five clicks, two dialogs: the two clicks without a picture and the right click left no
    // entry.
    EXPECT_EQ(QStringList({"Frame 12 shown", " shown"}), opened);
}

} // namespace
