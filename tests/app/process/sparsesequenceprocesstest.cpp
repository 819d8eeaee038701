// A sparse image sequence as a new user opens it in the built program: frames 1 and 999,999,999
// of tiny PNG files, a sequence of 999,999,999 frames whose cache window of small frames holds
// more than a million of them. Paused on a missing frame, the program shows it as missing and
// rests: little processor time, flat memory, a log that grows by the periodic reports alone and
// names the run of missing frames once with its range; Ctrl+Q ends it at once.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

using namespace mirelo::processtest;

namespace {

class SparseSequenceProcess : public NewUserCase {};

//! Processor seconds the process has used, user and system.
double cpuSeconds(qint64 pid) {
    QFile file(QString("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1.0;
    }
    const QString text = QString::fromLatin1(file.readAll());
    // The fields after the program's name, which is in parentheses and may hold spaces.
    const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return -1.0;
    }
    return (fields[11].toDouble() + fields[12].toDouble()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

//! The resident memory of the process in megabytes.
double residentMb(qint64 pid) {
    QFile file(QString("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1.0;
    }
    for (const QString& line : QString::fromLatin1(file.readAll()).split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1.0;
}

//! The share of the area's pixels that are mostly red.
double redShare(const QImage& image, const QRect& area) {
    int red = 0;
    int all = 0;
    for (int y = area.top(); y < area.bottom(); y += 2) {
        for (int x = area.left(); x < area.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
            ++all;
        }
    }
    return all > 0 ? static_cast<double>(red) / all : 0.0;
}

} // namespace

TEST_F(SparseSequenceProcess, PausedOnAMissingFrameTheProgramShowsItAndRests) {
    for (const char* tool : {"ffmpeg", "xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TempDir dir;
    const QString first = QString::fromStdString((dir / "shot.000000001.png").string());
    const QString last = QString::fromStdString((dir / "shot.999999999.png").string());
    for (const auto& [file, colour] : {std::pair{first, "red"}, std::pair{last, "blue"}}) {
        ASSERT_EQ(0, std::system(QString("ffmpeg -v error -nostdin -y -f lavfi -i "
                                         "color=c=%1:size=64x36 -frames:v 1 '%2'")
                                     .arg(colour)
                                     .arg(file)
                                     .toUtf8()
                                     .constData()));
    }

    PlayerProcess player({first});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    if (!waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                 60000)) {
        MIRELO_SKIP_MISSING() << "the main window shows no viewer yet";
    }
    // Frame 1 is there, red; the window's upper half holds the viewer.
    const QImage shown = PlayerProcess::waitForShot(
        window,
        [](const QImage& shot) {
            return redShare(shot, QRect(0, 0, shot.width(), shot.height() / 2)) > 0.05;
        },
        20000, outputPath("sparse_sequence_first.png"));
    ASSERT_FALSE(shown.isNull());
    const QRect viewer(0, 0, shown.width(), shown.height() / 2);
    ASSERT_GT(redShare(shown, viewer), 0.05) << "frame 1 is not shown";

    // One step on: frame 2, missing, shown as missing instead of frame 1's picture.
    ASSERT_TRUE(PlayerProcess::pressKey(window, "Right"));
    const QImage missing = PlayerProcess::waitForShot(
        window, [&](const QImage& shot) { return redShare(shot, viewer) < 0.01; }, 20000,
        outputPath("sparse_sequence_missing_frame.png"));
    ASSERT_FALSE(missing.isNull());
    EXPECT_LT(redShare(missing, viewer), 0.01) << "frame 1's picture stands in for frame 2";

    // Paused there, it rests: measured over 20 s once what the step started (the viewer's message
    // fading in) has settled.
    QThread::msleep(5000);
    const qint64 pid = player.process().processId();
    const double cpu0 = cpuSeconds(pid);
    const double rss0 = residentMb(pid);
    const qsizetype lines0 = readEngineLog().count('\n');
    QElapsedTimer timer;
    timer.start();
    double rssMax = rss0;
    while (timer.elapsed() < 20000) {
        QThread::msleep(500);
        rssMax = std::max(rssMax, residentMb(pid));
    }
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    const double cpu = (cpuSeconds(pid) - cpu0) / seconds;
    const QString log = readEngineLog();
    const qsizetype lines = log.count('\n') - lines0;
    ASSERT_GE(cpu0, 0.0);
    EXPECT_LT(cpu, 0.2) << "share of a core used while paused";
    EXPECT_LT(rssMax - rss0, 50.0) << "MB grown while paused, from " << rss0 << " MB";
    // The player's, the timeline's and the reader's reports every 10 s, some 30 lines each time.
    EXPECT_LT(lines, 150) << "log lines written while paused";
    EXPECT_EQ(0, log.count("Cannot open")) << "a missing frame logged on its own";
    EXPECT_EQ(1, log.count("shot.000000001.png: frames 2 to 999999998 are missing"))
        << log.toStdString();
    std::cout << "paused on the missing frame for " << seconds << " s: " << cpu * 100.0
              << " % of a core, " << rss0 << " MB to at most " << rssMax << " MB, " << lines
              << " log lines\n";

    // Ctrl+Q: "Are you sure you want to close?" Yes, and No to saving the session; the program
    // then ends at once.
    QStringList known = player.windowIds() << window;
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "q"}));
    const QString close = newWindow(player, known, 10000);
    ASSERT_FALSE(close.isEmpty()) << "no close question";
    known << close;
    ASSERT_TRUE(PlayerProcess::pressKey(close, "Return"));
    QElapsedTimer quit;
    quit.start();
    const QString save = newWindow(player, known, 5000);
    if (!save.isEmpty()) {
        const QImage box =
            PlayerProcess::waitForStill(save, 10000, outputPath("sparse_sequence_save.png"));
        ASSERT_FALSE(box.isNull());
        // "No", the right-hand button of the two in the lower right corner.
        ASSERT_TRUE(PlayerProcess::click(save, QPoint(box.width() - 52, box.height() - 16)));
        quit.restart();
    }
    EXPECT_TRUE(player.waitForExit(5000)) << "still running 5 s after the last answer";
    EXPECT_LT(quit.elapsed(), 5000);
}
