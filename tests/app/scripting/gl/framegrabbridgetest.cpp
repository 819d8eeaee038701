// A tracking-service page in the real main window asks "tobrik" for the current frame: the
// viewer renders it and the notes view's page gets it back as a Base64 JPEG.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "tests/app/scripting/browsertestsupport.h"

#include "app/media/mediacontroller.h"
#include "app/scripting/browserform.h"
#include "app/scripting/jscriptcontroller.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>

using browsertest::BridgePages;
using browsertest::evaluate;
using browsertest::loadAndWait;
using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

namespace {

//! The notes page: the bridge page's script, and each image it is sent shown on the page.
QByteArray notesPage() {
    QByteArray page = BridgePages::page();
    page.replace("function CurrentImage(data) { window.images.push(data); }",
                 "function CurrentImage(data) { window.images.push(data);"
                 " document.getElementById('shot').src = 'data:image/jpeg;base64,' + data; }");
    page.replace("</body>", "<img id=\"shot\" style=\"max-width:90%\"></body>");
    return page;
}

//! A 1 s movie of the same four quarters as the window's usual movie, at 1920 x 1080.
QString wideQuartersMovie() {
    const QString file = QDir(mirelo::apptest::testHome()).filePath("grab-wide-quarters.mov");
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                            "color=c=white:s=1920x1080:r=24:d=1", "-vf",
                            "drawbox=x=0:y=0:w=960:h=540:c=red:t=fill,"
                            "drawbox=x=960:y=0:w=960:h=540:c=lime:t=fill,"
                            "drawbox=x=0:y=540:w=960:h=540:c=blue:t=fill",
                            "-c:v", "mjpeg", "-q:v", "2", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

class FrameGrabFromPage : public MovieLoadedWindow {
protected:
    void SetUp() override {
        MovieLoadedWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(server.listening());
        GetApplicationState()->orvaneUrl = server.url("").toStdString();
    }
    void TearDown() override {
        GetApplicationState()->orvaneUrl.clear();
        MovieLoadedWindow::TearDown();
    }

    //! Loads the page into the form, shows the form and waits for the page's channel.
    void open(BrowserForm* form, const QString& path) {
        ASSERT_TRUE(loadAndWait(form, server.url(path)));
        form->resize(700, 700);
        form->show();
        ASSERT_TRUE(waitFor([&] { return evaluate(form, "window.ready === true").toBool(); }))
            << "the page found no \"tobrik\"";
    }

    //! Asks for the frame from the page in `from` at the quality; answers the JPEG the notes
    //! page received (empty when none came).
    QByteArray grab(BrowserForm* from, BrowserForm* notes, int quality) {
        const int before = evaluate(notes, "window.images.length").toInt();
        evaluate(from, QString("call('grabCurrentFrame', %1); true").arg(quality));
        if (!waitFor([&] { return evaluate(notes, "window.images.length").toInt() > before; })) {
            return {};
        }
        const QString data = evaluate(notes, QString("window.images[%1]").arg(before)).toString();
        return QByteArray::fromBase64(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    }

    //! The four quarters at their centres, within what JPEG and the viewer's colour path keep.
    static void expectQuarters(const QImage& image) {
        const struct {
            double x, y;
            QColor colour;
            const char* name;
        } quarters[] = {
            {0.25, 0.25, QColor(255, 0, 0), "red"},
            {0.75, 0.25, QColor(0, 255, 0), "green"},
            {0.25, 0.75, QColor(0, 0, 255), "blue"},
            {0.75, 0.75, QColor(255, 255, 255), "white"},
        };
        for (const auto& quarter : quarters) {
            const QColor seen = image.pixelColor(static_cast<int>(quarter.x * image.width()),
                                                 static_cast<int>(quarter.y * image.height()));
            SCOPED_TRACE(quarter.name);
            EXPECT_NEAR(quarter.colour.red(), seen.red(), 40);
            EXPECT_NEAR(quarter.colour.green(), seen.green(), 40);
            EXPECT_NEAR(quarter.colour.blue(), seen.blue(), 40);
        }
    }

    //! Shows the form on the display and saves what the screen shows of it.
    QImage shot(BrowserForm* form, const QString& name) {
        form->raise();
        form->activateWindow();
        settle(500);
        const QImage image = form->screen()->grabWindow(form->winId()).toImage();
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        EXPECT_TRUE(image.save(QString(MIRELO_TEST_OUTPUT) + "/" + name));
        return image;
    }

    //! The notes page shows the image it was sent where the screen can see it.
    void expectShownOnScreen(BrowserForm* notes, const QString& name) {
        ASSERT_TRUE(waitFor([&] {
            return evaluate(notes, "document.getElementById('shot').naturalWidth").toInt() > 0;
        }));
        const QVariantList box = evaluate(notes, "(function() {"
                                                 " const r = document.getElementById('shot')"
                                                 ".getBoundingClientRect();"
                                                 " return [r.x, r.y, r.width, r.height]; })()")
                                     .toList();
        ASSERT_EQ(4, box.size());
        const QPoint corner =
            notes->webView()->mapTo(notes, QPoint(box[0].toInt(), box[1].toInt()));
        const QImage screen = shot(notes, name);
        ASSERT_FALSE(screen.isNull());
        SCOPED_TRACE("the image as the screen shows it on the page");
        expectQuarters(screen.copy(QRect(corner, QSize(box[2].toInt(), box[3].toInt()))));
    }

    //! The bridge page and Qt's channel script, with the notes page beside them.
    BridgePages bridgePages;
    mirelo::test::HttpsTestServer server{[this](const mirelo::test::HttpRequest& request) {
        if (!request.path.startsWith("/notes.html")) {
            return bridgePages.handler()(request);
        }
        mirelo::test::HttpResponse response;
        response.contentType = "text/html";
        response.body = notesPage();
        return response;
    }};
};

TEST_F(FrameGrabFromPage, TheNotesViewGetsTheViewersFrameAsAJpegWhicheverViewAsks) {
    BrowserForm* picker = window->browserForms[0].get();
    BrowserForm* notes = window->browserForms[2].get();
    open(notes, "/notes.html");
    open(picker, "/bridge.html");
    MediaController* media = GetMediaController();
    media->SetPlayState(1.0, 10);
    ASSERT_TRUE(waitFor([&] { return media->IsMediaPlaying(); }));

    const QByteArray jpeg = grab(picker, notes, 90);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << "a JPEG reached the notes view";
    EXPECT_FALSE(media->IsMediaPlaying()) << "the player pauses at the grabbed frame";
    EXPECT_EQ(0, evaluate(picker, "window.images.length").toInt())
        << "the image goes to the notes view, not to the page that asked";
    QBuffer buffer;
    buffer.setData(jpeg);
    const QImage image = QImageReader(&buffer).read();
    EXPECT_EQ(QSize(640, 360), image.size()) << "a frame narrower than 1080 is sent as it is";
    expectQuarters(image);

    // The notes page itself asks too; a low quality makes a smaller file of the same frame.
    const QByteArray rough = grab(notes, notes, 5);
    ASSERT_TRUE(rough.startsWith("\xFF\xD8"));
    EXPECT_LT(rough.size(), jpeg.size());
    expectShownOnScreen(notes, "framegrab-notes-page.png");
    screenshot("framegrab-window.png");
}

class WideFrameGrabFromPage : public FrameGrabFromPage {
protected:
    QString makeMovie() override { return wideQuartersMovie(); }
};

TEST_F(WideFrameGrabFromPage, AFrameWiderThan1080IsSent1080WideInProportion) {
    BrowserForm* notes = window->browserForms[2].get();
    open(notes, "/notes.html");
    const QByteArray jpeg = grab(notes, notes, 80);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    QBuffer buffer;
    buffer.setData(jpeg);
    const QImage image = QImageReader(&buffer).read();
    EXPECT_EQ(QSize(1080, 608), image.size());
    expectQuarters(image);
    expectShownOnScreen(notes, "framegrab-wide-notes-page.png");
}

} // namespace
