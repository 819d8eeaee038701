// The colour dialogs in the real main window with a movie of one solid colour on screen: the
// meter reads the viewer, the eye dropper picks the drawing colour, the grading changes the
// picture.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/clickableslider.h"
#include "app/dialogs/elidedlabel.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/colourgluedialogform.h"
#include "app/colour/colourmeterdialog.h"
#include "app/colour/colourpickerdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using movieloaded::settle;
using movieloaded::waitFor;

// Fixture for every test of this file: makeMovie supplies the picture, viewerPixel reads a colour
// back, and saveShot keeps images for a person to look at. The window and viewer come from the
// base class.
class ColourWindow : public movieloaded::MovieLoadedWindow {
protected:
    //! Four seconds of rgb(200, 100, 50), stored as RGB so the colour stays exact.
    QString makeMovie() override {
        // The movie stays in the test home, so a later test finds it and skips the encoding.
        const QString file = QDir(mirelo::apptest::testHome()).filePath("solid-window.mov");
        if (QFile::exists(file)) {
            return file;
        }
        // 0xC86432 is C8 = 200, 64 = 100, 32 = 50. PNG in rgb24 is lossless and needs no YUV
        // conversion, which would round the channels and break the exact comparisons below. 24
        // frames a second for 4 seconds make 96 frames.
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                                "color=c=0xC86432:s=640x360:r=24:d=4,format=rgb24", "-c:v", "png",
                                "-pix_fmt", "rgb24", file});
        // A timeout of 60 seconds or a non-zero exit code gives an empty path instead of a
        // half-written movie's name.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
            return QString();
        }
        return file;
    }

    //! The viewer's centre, in its own coordinates.
    QPoint viewerCentre() const { return QPoint(viewer->width() / 2, viewer->height() / 2); }

    // Draws, lets events run for 200 ms, then reads the framebuffer. The centre is taken from the
    // grabbed image's own size, because on a scaled screen that differs from the widget's size.
    QColor viewerPixel() {
        viewer->RenderFrame();
        settle(200);
        const QImage frame = viewer->grabFramebuffer();
        return frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }

    // The folder is made on demand. A failed save is recorded as a test failure but does not end
    // the test.
    static void saveShot(QWidget* widget, const QString& name) {
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        EXPECT_TRUE(widget->grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + name));
    }
};

} // namespace

TEST_F(ColourWindow, TheMeterShowsTheColourUnderThePointer) {
    window->menuAction("actionColour_Meter")->trigger();
    ColourMeterDialog* meter = window->GetColourMeterDialog();
    ASSERT_TRUE(waitFor([&] { return meter->isVisible(); }));
    QTest::mouseMove(viewer, viewerCentre());
    auto* red = meter->findChild<QLabel*>("label_R");
    auto* green = meter->findChild<QLabel*>("label_G");
    auto* blue = meter->findChild<QLabel*>("label_B");
    // Each poll draws a frame, so the labels can follow the pointer while the movie stands still.
    // The three texts must match in the same poll.
    const bool read = waitFor([&] {
        viewer->RenderFrame();
        return "200" == red->text() && "100" == green->text() && "50" == blue->text();
    });
    EXPECT_TRUE(read) << red->text().toStdString() << " " << green->text().toStdString() << " "
                      << blue->text().toStdString();
    const QImage swatch = meter->findChild<QLabel*>("label_Colour")->pixmap().toImage();
    // The size must hold before pixel (32, 32), the middle of a 64 by 64 swatch, can be read.
    ASSERT_EQ(QSize(64, 64), swatch.size());
    EXPECT_EQ(QColor(200, 100, 50).rgb(), swatch.pixelColor(32, 32).rgb());
    const QImage magnified = meter->findChild<QLabel*>("label_Viewport")->pixmap().toImage();
    // An odd side has one middle pixel: 129 is 64 + 1 + 64.
    EXPECT_EQ(QSize(129, 129), magnified.size());
    saveShot(meter, "colour-meter.png");
    meter->hide();
}

TEST_F(ColourWindow, TheEyeDropperPicksTheDrawingColourAndEnds) {
    window->showColourPicker();
    ColourPickerDialog* picker = window->colourPickerDialog;
    ASSERT_TRUE(waitFor([&] { return picker->isVisible(); }));
    // Beside the viewer, as a user keeps it: the pixels of a window covered by another are not
    // the window's to read.
    const QRect screen = picker->screen()->geometry();
    // Puts the dialog against the right edge. On a screen 1920 wide, right() is 1919, so a frame
    // 400 wide starts at 1519 and ends at 1918.
    picker->move(screen.right() - picker->frameGeometry().width(), screen.top());
    settle(200);
    // Both rectangles are in global coordinates. On a screen too small to hold the two side by
    // side the test stops here instead of reading a covered pixel.
    ASSERT_FALSE(picker->frameGeometry().intersects(
        QRect(viewer->mapToGlobal(QPoint(0, 0)), viewer->size())));
    picker->findChild<QPushButton*>("pushButton_Picker")->click();
    ViewController* view = GetViewController();
    // Picking shows as drawing tool 5; further down, any other value means that picking has ended.
    ASSERT_EQ(5, view->GetCurrentDrawingTool());
    saveShot(picker, "colour-picker-picking.png");

    // The viewer samples the pixel under the pointer at its next repaint once the pointer moved.
    for (const QPoint& at : {viewerCentre() + QPoint(7, 5), viewerCentre()}) {
        // Taken before the move, so that a read caused by the move counts. Two positions are used
        // because the pointer may already rest at the centre, and then going there alone would be
        // no movement.
        const int reads = viewer->colourPickerReads;
        QTest::mouseMove(viewer, at);
        ASSERT_TRUE(waitFor([&] {
            viewer->RenderFrame();
            return viewer->colourPickerReads > reads;
        }));
    }
    QTest::mouseClick(viewer, Qt::LeftButton, Qt::NoModifier, viewerCentre());
    // The tool is waited for first, so the colour is compared only after the click has been
    // handled.
    EXPECT_TRUE(waitFor([&] { return 5 != view->GetCurrentDrawingTool(); }));
    const ApplicationState* state = GetApplicationState();
    EXPECT_EQ((std::vector<int>{200, 100, 50}),
              (std::vector<int>{state->rV2, state->gV2, state->bV2}));
    EXPECT_EQ(QColor(200, 100, 50), picker->currentColor());
    const QImage icon =
        picker->findChild<QPushButton*>("pushButton_Picker")->icon().pixmap(24, 24).toImage();
    // Compared as 24 by 24 images: once picking is over the button shows its ordinary icon.
    EXPECT_EQ(QIcon(":/Resources/colourpicker.svg").pixmap(24, 24).toImage(), icon);
    saveShot(picker, "colour-picker.png");
    picker->hide();
}

TEST_F(ColourWindow, GradingGainOnTheItemBrightensTheViewer) {
    const QColor before = viewerPixel();
    // The starting red may be off by 3; the gain checked below must move it by more than 10, so
    // this tolerance cannot pass for an effect.
    EXPECT_NEAR(200, before.red(), 3);
    window->menuAction("actionColour_Grading")->trigger();
    ColourGlueDialog* dialog = window->colourGlueDialog;
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    emit dialog->updateUINow();
    EXPECT_TRUE(dialog->ui->checkBox_ApplyColourSettings->isChecked());
    // The slider counts in hundredths, so 20 becomes 0.2. The comparison is exact and demands the
    // very float that 0.2F denotes.
    dialog->ui->horizontalSlider_allMult->setValue(20);
    EXPECT_EQ(0.2F, readItem([](Movie& m) { return m.colour.brightness; }));
    const QColor after = viewerPixel();
    // Green starts at 100 and red at 200, so a gain lifts green by less; its margin is half of
    // red's.
    EXPECT_GT(after.red(), before.red() + 10);
    EXPECT_GT(after.green(), before.green() + 5);
    saveShot(dialog, "colour-dialog.png");
}

TEST_F(ColourWindow, ARefusedLutChosenInTheWindowIsNamedInTheViewerAndNotInUse) {
    const QColor before = viewerPixel();
    const QString lut = QDir(mirelo::apptest::testHome()).filePath("huge.cube");
    {
        QFile file(lut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A side of 800 promises 800 x 800 x 800 = 512000000 entries while the file holds two.
        // That product is the number looked for in the message.
        file.write("LUT_3D_SIZE 800\n0 0 0\n1 1 1\n");
    }
    // Every message the viewer is given, passed on to it.
    QStringList told;
    auto& hook = GetServiceHooks().showOnScreenMessage;
    // A copy, not a reference: hook refers to the shared entry itself, so after the next
    // assignment a reference would make the new function call itself.
    const auto show = hook;
    hook = [&told, show](const QString& text, int id) {
        told << text;
        show(text, id);
    };
    window->menuAction("actionColour_Grading")->trigger();
    ColourGlueDialog* dialog = window->colourGlueDialog;
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    // Answers the file dialog with the LUT's path, so the click goes through without a person. The
    // click runs its handler before returning, so the answer can be withdrawn at once and serves
    // no other dialog.
    const auto choose = [&] {
        KVFileDialog::answerForTests = [&](const QString&, const QString&) {
            return QStringList{lut};
        };
        dialog->ui->pushButton_selectLUT->click();
        KVFileDialog::answerForTests = nullptr;
    };
    choose();

    // Must hold before front(), which needs a non-empty list.
    ASSERT_EQ(1, told.size());
    const QString message = told.front();
    QStringList shown;
    for (const OnScreenMessage& item : viewer->onScreenMessages) {
        shown << item.text;
    }
    EXPECT_TRUE(shown.contains(message)) << shown.join(" | ").toStdString();
    EXPECT_TRUE(message.startsWith("LUT not applied: huge.cube: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("expected 512000000")) << message.toStdString();
    // The label may draw a shortened text, so the full one is checked.
    EXPECT_TRUE(dialog->ui->lutPath->fullText().startsWith("Not in use: "))
        << dialog->ui->lutPath->fullText().toStdString();
    EXPECT_TRUE(dialog->ui->lutPath->toolTip().contains("512000000"));
    // The picture is shown as before, without the LUT and without a box about it.
    const QColor after = viewerPixel();
    // Exact equality, with no tolerance: the refused LUT may not shift the pixel at all.
    EXPECT_EQ(before.rgb(), after.rgb());
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    viewer->RenderFrame();
    settle(200);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(viewer->grabFramebuffer().save(QString(MIRELO_TEST_OUTPUT) + "/refused-lut.png"));
    saveShot(dialog, "refused-lut-dialog.png");
    // Chosen again, it says nothing more.
    dialog->ui->pushButton_clearLUT->click();
    choose();
    EXPECT_EQ(1, told.size());
    // Puts the shared hook back, since the replacement writes to a list that ends with this test.
    hook = show;
}

namespace {

//! Sends _NET_WM_PING to a window from a connection and thread of its own every 20 ms, and
//! records how long each answer took, until stopped.
class WindowPinger {
public:
    // Everything that uses the connection here is finished before the thread starts, after which
    // the thread alone uses it. If connecting fails no thread starts and answers stays empty.
    explicit WindowPinger(xcb_window_t window)
        : _window(window) {
        _connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(_connection)) {
            return;
        }
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        // Answers are sent to the root window for its structure listeners.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // An X event mask belongs to one client, so this leaves the window manager's own selection
        // on the root untouched.
        xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
        _protocols = atom("WM_PROTOCOLS");
        _ping = atom("_NET_WM_PING");
        xcb_flush(_connection);
        _thread = std::thread([this] { run(); });
    }

    // The thread must have ended before the connection it reads from is closed. A failed
    // connection has to be disconnected as well.
    ~WindowPinger() {
        stop();
        xcb_disconnect(_connection);
    }

    // May be called repeatedly, since a joined thread is no longer joinable; the timer, the test
    // and the destructor all do so. Once it returns, answers and waiting can be read without a
    // lock. Never call it from the pinging thread, which would be joining itself.
    void stop() {
        _stopped = true;
        if (_thread.joinable()) {
            _thread.join();
        }
    }

    //! Each answered ping's time in milliseconds, and how long the ping still waiting at the
    //! stop had waited (0 when none).
    std::vector<double> answers;
    double waiting = 0.0;

private:
    // Waits for the server's reply. Without one the result is XCB_ATOM_NONE, and free accepts the
    // null pointer.
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            _connection, xcb_intern_atom(_connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t out = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return out;
    }

    void run() {
        // The stamp is a counter rather than a time. It ties an answer to its ping, so a late
        // answer to ping 3 is not taken for one to ping 4.
        for (uint32_t stamp = 1; !_stopped; ++stamp) {
            xcb_client_message_event_t ping = {};
            ping.response_type = XCB_CLIENT_MESSAGE;
            ping.format = 32;
            ping.window = _window;
            ping.type = _protocols;
            ping.data.data32[0] = _ping;
            ping.data.data32[1] = stamp;
            ping.data.data32[2] = _window;
            // With an empty event mask the X server delivers the event to the client that created
            // the window, here the application under test.
            xcb_send_event(_connection, 0, _window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&ping));
            xcb_flush(_connection);
            const auto sent = std::chrono::steady_clock::now();
            bool answered = false;
            while (!answered && !_stopped) {
                // Polled rather than waited for, so that a stop is noticed even when no answer
                // comes. The 1 ms sleep limits how finely times are measured.
                xcb_generic_event_t* event = xcb_poll_for_event(_connection);
                if (!event) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                // Events sent by another client carry the top bit: a client message, 33, arrives
                // as 161, and 161 & 0x7F is 33 again.
                if (XCB_CLIENT_MESSAGE == (event->response_type & 0x7F)) {
                    const auto* reply = reinterpret_cast<xcb_client_message_event_t*>(event);
                    // An answer is the same message with its window changed to the root; other
                    // messages seen on the root are passed over.
                    answered = reply->window == _root && reply->data.data32[0] == _ping &&
                               reply->data.data32[1] == stamp;
                }
                std::free(event);
            }
            const double took =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                    .count();
            // Reached only by a stop during a wait. The time is kept apart from the answers, so a
            // window frozen until the stop still shows up.
            if (!answered) {
                waiting = took;
                break;
            }
            answers.push_back(took);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    xcb_window_t _window = XCB_WINDOW_NONE;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = XCB_WINDOW_NONE;
    xcb_atom_t _protocols = XCB_ATOM_NONE;
    xcb_atom_t _ping = XCB_ATOM_NONE;
    // Written by the stopping thread and read by the pinging one, hence atomic.
    std::atomic<bool> _stopped = false;
    std::thread _thread;
};

} // namespace

TEST_F(ColourWindow, TheWindowAnswersWhileAConfigOfManyColourSpacesIsRead) {
    const QString config = QDir(mirelo::apptest::testHome()).filePath("many.ocio");
    {
        // The inner scope closes the file, so its whole text is on disk before the dialog reads
        // it.
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ocio_profile_version: 2\nroles:\n  default: space0\n  scene_linear: space0\n"
                   "displays:\n  Main:\n    - !<View> {name: V, colorspace: space0}\n"
                   "colorspaces:\n");
        for (int i = 0; i < 5000; ++i) {
            file.write(QString("  - !<ColorSpace>\n    name: space%1\n").arg(i).toUtf8());
        }
    }
    window->menuAction("actionColour_Grading")->trigger();
    ColourGlueDialog* dialog = window->colourGlueDialog;
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    KVFileDialog::answerForTests = [&](const QString&, const QString&) {
        return QStringList{config};
    };
    // The pings of the first second of the read, which takes the library seconds.
    auto pinger = std::make_unique<WindowPinger>(window->windowHandle()->winId());
    QElapsedTimer clock;
    clock.start();
    // Fires only if events are handled while the click is still reading. If they were not, the
    // stop after the click would find a ping that had waited far too long.
    QTimer::singleShot(1000, [&] { pinger->stop(); });
    dialog->ui->pushButton_selctOcioConfig->click();
    KVFileDialog::answerForTests = nullptr;
    const qint64 took = clock.elapsed();
    pinger->stop();
    // Shows that the whole second of pings fell within the read and not in an idle time after it.
    EXPECT_GT(took, 1000);
    EXPECT_LT(pinger->waiting, 100.0);
    // Guards max_element against an empty list and a verdict on too few samples. With 20 ms
    // between pings a second has room for nearly 50.
    ASSERT_GE(pinger->answers.size(), 10U);
    EXPECT_LT(*std::max_element(pinger->answers.begin(), pinger->answers.end()), 100.0);
    EXPECT_EQ(5000U, GetOcioController()->inputColourSpaces.size());
    EXPECT_EQ(config.toStdString(), GetOcioController()->configPath);
    saveShot(dialog, "many-colour-spaces-dialog.png");
}
