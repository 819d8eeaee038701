// A movie file cut short, played in the window: playback stops on its last readable frame and
// says where the file ends, the engine log names the first missing frame once, and a frame past
// the end, gone to while paused, shows the media's error.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"

#include "app/core/filelog.h"
#include <engine/timeline/Player.h>

#include <QFile>
#include <QRegularExpression>

namespace mainwindowcutmovietest {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

//! The demo movie the build makes beside the program (10 s of 1080p with sound, its index
//! first), of which the first 30 % of the bytes are kept.
class CutMovie : public MovieLoadedWindow {
protected:
    QString makeMovie() override {
        const QString cut = QDir(mirelo::apptest::testHome()).filePath("cut-at-30.mov");
        QFile in(QStringLiteral(MIRELO_DEMO_MOVIE));
        QFile out(cut);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            return QString();
        }
        out.write(in.read(in.size() * 3 / 10));
        return cut;
    }

    //! The viewer, upper part of the window, black but for the error's white letters.
    static bool errorShown(const QImage& shot) {
        int white = 0;
        int black = 0;
        for (int y = shot.height() / 8; y < shot.height() * 3 / 5; ++y) {
            for (int x = shot.width() / 4; x < shot.width() * 3 / 4; ++x) {
                const QColor c = shot.pixelColor(x, y);
                white += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
                black += c.red() < 20 && c.green() < 20 && c.blue() < 20 ? 1 : 0;
            }
        }
        const int area = (shot.height() * 3 / 5 - shot.height() / 8) * (shot.width() / 2);
        return white > 50 && black > area * 3 / 4;
    }

    //! How often the engine log file names a frame of the movie the reader could not decode.
    static int decodeErrors() {
        QFile file(FileLog::GetLogFolder() + "/Mirelo Player/log.txt");
        if (!file.open(QIODevice::ReadOnly)) {
            return -1;
        }
        return QString::fromUtf8(file.readAll()).count("cut-at-30.mov: Cannot decode frame");
    }
};

TEST_F(CutMovie, PlayedToItsLastReadableFrameItStopsThereAndSaysWhereTheFileEnds) {
    MediaController* media = GetMediaController();
    MediaBase* back = media->currentMedia;
    ASSERT_TRUE(back);
    const QImage first = screenshot("cut-movie-start.png");
    EXPECT_FALSE(errorShown(first)) << "the first frames are in the file";

    press(QKeyCombination(Qt::Key_Space));
    // Played on to the cut at about a third: playback stops on the last frame that decodes,
    // which the log names, numbered as the clock counts.
    ASSERT_TRUE(waitFor([&] { return media->IsMediaPlaying(); }, 10000));
    const QRegularExpression ends(
        QString("The file ends at frame (\\d+) of %1")
            .arg(media->FirstShownFrameNumber() + media->GetNumberOfFrames() - 1));
    const auto log = [] {
        QFile file(FileLog::GetLogFolder() + "/Mirelo Player/log.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QRegularExpressionMatch said;
    ASSERT_TRUE(waitFor(
        [&] {
            said = ends.match(log());
            return said.hasMatch();
        },
        30000))
        << "still playing at frame " << back->Media_GetCurrentFrameIndex();
    const int frame = said.captured(1).toInt() - media->FirstShownFrameNumber();
    EXPECT_GT(frame, 0);
    EXPECT_LT(frame, media->GetNumberOfFrames() / 2);
    EXPECT_TRUE(waitFor([&] { return frame == back->Media_GetCurrentFrameIndex(); }, 5000))
        << back->Media_GetCurrentFrameIndex();
    EXPECT_FALSE(media->IsMediaPlaying());
    // The engine log publishes its lines on its own tick.
    EXPECT_TRUE(waitFor([] { return decodeErrors() >= 1; }, 5000));
    EXPECT_EQ(1, decodeErrors()) << "the first missing frame, once";

    // Its picture stays on the viewer, and the clock on it.
    settle(500);
    EXPECT_FALSE(errorShown(screenshot("cut-movie-stopped.png")))
        << "the error instead of the last picture";
    EXPECT_EQ(frame, back->Media_GetCurrentFrameIndex());

    // Played again, it stays there.
    press(QKeyCombination(Qt::Key_Space));
    settle(1000);
    EXPECT_TRUE(waitFor([&] { return !media->IsMediaPlaying(); }, 10000));
    EXPECT_EQ(frame, back->Media_GetCurrentFrameIndex());

    // A frame past the end, gone to while paused, shows the media's error.
    media->SendSetPlayState(0.0, frame + 10, true);
    EXPECT_TRUE(waitFor([&] { return errorShown(screenshot("cut-movie-past-end.png")); }, 10000));
}

} // namespace mainwindowcutmovietest
