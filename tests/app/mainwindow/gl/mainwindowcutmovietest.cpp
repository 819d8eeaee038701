// A movie file cut short, played in the window: past its last readable frame the viewer shows
// the media's error, and the engine log names the first missing frame once.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"

#include "app/core/filelog.h"
#include <engine/timeline/Player.h>

#include <QFile>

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

TEST_F(CutMovie, PlayedPastItsLastReadableFrameItShowsInvalidFile) {
    MediaBase* back = GetMediaController()->currentMedia;
    ASSERT_TRUE(back);
    const QImage first = screenshot("cut-movie-start.png");
    EXPECT_FALSE(errorShown(first)) << "the first frames are in the file";

    press(QKeyCombination(Qt::Key_Space));
    // Played on, past the cut at about a third: the error shows while the clock runs.
    QImage shot;
    int frame = 0;
    const bool shown = waitFor(
        [&] {
            frame = back->Media_GetCurrentFrameIndex();
            if (frame < 120) {
                return false;
            }
            shot = screenshot("cut-movie-playing.png");
            return errorShown(shot);
        },
        30000);
    // What the player handed over last, for a failure.
    std::string handed;
    if (auto player = GetMediaController()->GetEnginePlayer()) {
        for (const auto& video : player->getCurrentVideo()) {
            handed += " frame " + std::to_string(static_cast<int>(video.time.value()));
            for (const auto& layer : video.layers) {
                handed += layer.image ? " with a picture" : " without a picture";
            }
        }
    }
    EXPECT_TRUE(shown) << "no error while playing, at frame " << frame << ";" << handed;
    // The engine log publishes its lines on its own tick.
    EXPECT_TRUE(waitFor([] { return decodeErrors() >= 1; }, 5000));
    EXPECT_EQ(1, decodeErrors()) << "the first missing frame, once";

    // Paused there, the error stays.
    press(QKeyCombination(Qt::Key_Space));
    EXPECT_TRUE(waitFor([&] { return errorShown(screenshot("cut-movie-paused.png")); }, 10000));
}

} // namespace mainwindowcutmovietest
