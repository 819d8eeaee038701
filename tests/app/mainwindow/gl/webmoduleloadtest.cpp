// A browser form made after start, on the display: the web engine comes then, with the web
// module the program loads for the first page, and draws the page through the OpenGL context
// the application shares.

#include "app/scripting/browserform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

//! Whether a library whose file name contains `name` is mapped into this process.
bool mappedLibrary(const char* name) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

TEST(WebModuleLoadedLate, AFormMadeAfterStartDrawsItsPageAndRunsThePendingCall) {
    ASSERT_FALSE(mappedLibrary("libQt6WebEngineCore")) << "the test program links no web engine";
    QTemporaryDir folder;
    const QString page = folder.filePath("page.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>Page</title></head>"
               "<body style='margin:0; background:rgb(200,30,60)'></body></html>");
    file.close();

    std::string address = QUrl::fromLocalFile(page).toString().toStdString();
    std::string title = "Info";
    BrowserForm form(address, title);
    EXPECT_EQ(nullptr, form.webView());
    form.pendingPageCall = "document.title = 'Ran after the load';";
    form.show();
    form.SetUrl(address);
    // The view comes once the web engine was seen to start in a process of its own.
    EXPECT_FALSE(mappedLibrary("libQt6WebEngineCore")) << "no web engine before that";
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.webView() != nullptr; }, 60000));
    EXPECT_TRUE(mappedLibrary("libmirelo_web.so"));
    QWidget* view = form.findChild<QWidget*>("webEngineView");
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(QTest::qWaitFor(
        [view] { return view->property("title").toString() == "Ran after the load"; }, 30000))
        << view->property("title").toString().toStdString();
    EXPECT_EQ(QUrl::fromLocalFile(page), view->property("url").toUrl());

    // What the screen shows of the form: the page's colour in its middle.
    form.raise();
    form.activateWindow();
    QColor seen;
    QImage shot;
    // Checked below with what it last saw, the picture saved either way.
    (void)QTest::qWaitFor(
        [&] {
            shot = form.screen()->grabWindow(form.winId()).toImage();
            seen = shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, shot.height() / 2);
            return seen == QColor(200, 30, 60);
        },
        10000);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/web-form-loaded-late.png"));
    EXPECT_NEAR(200, seen.red(), 8);
    EXPECT_NEAR(30, seen.green(), 8);
    EXPECT_NEAR(60, seen.blue(), 8);
}

} // namespace
