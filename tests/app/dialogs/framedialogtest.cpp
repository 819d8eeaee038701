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
        EXPECT_FALSE(dialog->waitingForImage());
        EXPECT_EQ(QSize(64, 32), dialog->image().size());
        dialog->show();
        EXPECT_EQ(QSize(400, 300), dialog->size());
        EXPECT_EQ(c.colour, middleColour(*dialog));
        // Fitted, not stretched: the bands above and below stay black.
        const QImage shot = dialog->grab().toImage();
        EXPECT_EQ(QColor(Qt::black), shot.pixelColor(200, 10));
        save(*dialog, (std::string("showframe_") + c.name).c_str());
    }
}

TEST(FrameDialog, AWebPictureComesFromTheCacheOnceItHasArrived) {
    static TestCertificates certificates;
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(Qt::blue).save(&buffer, "PNG");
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
    EXPECT_FALSE(label->pixmap().isNull());
    save(dialog, "showframe_waiting");
    ASSERT_TRUE(waitUntil([&] { return !dialog.image().isNull(); }, 8000));
    EXPECT_FALSE(dialog.waitingForImage());
    EXPECT_EQ(QColor(Qt::blue), middleColour(dialog));
    EXPECT_EQ(1, server.requests().size());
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
    thumbnail.setFullSizePathAndFrameNum(none, 3);
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    thumbnail.setFullSizePathAndFrameNum(path, 11);
    QTest::mouseClick(&thumbnail, Qt::RightButton);
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    thumbnail.setFullSizePathAndFrameNum(path, -1);
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    EXPECT_EQ(QStringList({"Frame 12 shown", " shown"}), opened);
}

} // namespace
