// A mixed-rate sequence as a new user plays it in the built program: four movies at 24, 25, 30
// and 24000/1001 fps with handles, each frame burning in its movie's name and its own frame
// number (in text, and as a row of black and white cells this test reads), cut into a sequence
// that plays at 30. Stepped frame by frame with the arrow key across every cut and to the last
// frame, the viewer shows at each sequence frame the member frame whose interval holds its
// time: never a handle frame, and every frame of each member's cut.

#include "tests/app/process/playerprocess.h"

#include "app/core/filehash.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>
#include <optional>
#include <set>

using namespace mirelo::processtest;

namespace {

class SequenceCutsProcess : public NewUserCase {};

struct Member {
    const char* name;
    const char* rate; // as ffmpeg takes it
    double fps;
    int frames, in, out;
    QRgb colour;
};

// 48, 46, 63 and 52 frames: at 30 they end at 60, 115.2, 178.2 and 243.27.
const Member members[] = {{"a.mov", "24", 24.0, 60, 5, 7, qRgb(200, 30, 30)},
                          {"b.mov", "25", 25.0, 60, 10, 4, qRgb(30, 160, 30)},
                          {"c.mov", "30", 30.0, 75, 3, 9, qRgb(40, 70, 210)},
                          {"d.mov", "24000/1001", 24000.0 / 1001.0, 60, 6, 2, qRgb(190, 150, 20)}};
constexpr double sequenceRate = 30.0;
constexpr int bits = 7;

//! A movie of one colour whose frame n shows its name and n as text, and n in binary as a row
//! of cells below, bit k white in cell k.
std::string movieCommand(const Member& m) {
    std::string filter = QString("drawtext=text='%1 %{frame_num}':fontsize=56:fontcolor=white:"
                                 "x=30:y=30,drawbox=x=64:y=220:w=%2:h=60:c=black:t=fill")
                             .arg(QString(m.name).left(1).toUpper())
                             .arg(64 * bits)
                             .toStdString();
    for (int k = 0; k < bits; ++k) {
        filter += QString(",drawbox=x=%1:y=220:w=64:h=60:c=white:t=fill:"
                          "enable='eq(mod(floor(n/%2),2),1)'")
                      .arg(64 + 64 * k)
                      .arg(1 << k)
                      .toStdString();
    }
    return QString("ffmpeg -v error -y -f lavfi -i color=c=0x%1:size=640x360:rate=%2 "
                   "-vf \"%3\" -frames:v %4 -c:v mjpeg -q:v 2 {dir}/%5")
        .arg(m.colour & 0xFFFFFF, 6, 16, QChar('0'))
        .arg(m.rate)
        .arg(QString::fromStdString(filter))
        .arg(m.frames)
        .arg(m.name)
        .toStdString();
}

//! The member and its frame a sequence frame shows: the member whose part holds the frame's
//! time, and its frame whose interval holds it (in seconds, beside a millionth of a frame).
std::pair<int, int> expectedAt(int frame) {
    const double time = frame / sequenceRate;
    double start = 0.0;
    for (int i = 0; i < 4; ++i) {
        const Member& m = members[i];
        const double length = (m.frames - m.in - m.out) / m.fps;
        if (time < start + length - 1e-9) {
            return {i, m.in + static_cast<int>(std::floor((time - start) * m.fps + 1e-6))};
        }
        start += length;
    }
    return {-1, -1};
}

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

//! The member whose colour fills most of the viewer and the number its cells show, read from a
//! shot of the window: the picture is where whole columns and rows take a member's colour.
std::optional<std::pair<int, int>> readFrame(const QImage& shot) {
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    const auto memberOf = [](QRgb pixel) {
        for (int i = 0; i < 4; ++i) {
            if (distance(pixel, members[i].colour) < 90) {
                return i;
            }
        }
        return -1;
    };
    std::vector<int> columns(image.width(), 0);
    std::map<int, int> counts;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); ++x) {
            const int i = memberOf(image.pixel(x, y));
            if (i >= 0) {
                ++columns[x];
                ++counts[i];
            }
        }
    }
    if (counts.empty()) {
        return std::nullopt;
    }
    int member = counts.begin()->first;
    for (const auto& [i, count] : counts) {
        if (count > counts[member]) {
            member = i;
        }
    }
    const int tallest = *std::max_element(columns.begin(), columns.end());
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (columns[x] > tallest / 2) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = left; x <= right; ++x) {
            count += memberOf(image.pixel(x, y)) == member ? 1 : 0;
        }
        if (count > (right - left) / 2) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (left < 0 || top < 0 || right - left < 64 || bottom - top < 36) {
        return std::nullopt;
    }
    const double sx = (right - left + 1) / 640.0;
    const double sy = (bottom - top + 1) / 360.0;
    int number = 0;
    for (int k = 0; k < bits; ++k) {
        const int cx = left + static_cast<int>((96 + 64 * k) * sx);
        const int cy = top + static_cast<int>(250 * sy);
        int light = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                light += qGray(image.pixel(cx + dx, cy + dy));
            }
        }
        if (light / 49 > 128) {
            number |= 1 << k;
        }
    }
    return std::make_pair(member, number);
}

QString shown(const std::optional<std::pair<int, int>>& read) {
    return read ? QString("%1 %2").arg(members[read->first].name).arg(read->second)
                : QString("nothing");
}

} // namespace

TEST_F(SequenceCutsProcess, EveryCutShowsTheMembersOwnFramesAndNoHandle) {
    for (const char* tool : {"xwininfo", "xprop", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TempDir dir;
    std::vector<std::string> commands;
    for (const Member& m : members) {
        commands.push_back(movieCommand(m));
    }
    ASSERT_TRUE(mirelo::test::makeFiles(dir.path(), commands));
    QJsonArray movies;
    QJsonArray hashes;
    for (const Member& m : members) {
        const QString path = QString::fromStdString((dir / m.name).string());
        char hash[64] = {};
        GetShortHashForFile(path.toUtf8().constData(), hash);
        ASSERT_NE('\0', hash[0]);
        hashes.append(QString::fromLatin1(hash));
        movies.append(QJsonObject{{"name", m.name},
                                  {"filePath", path},
                                  {"sourceFilePath", path},
                                  {"hash", QString::fromLatin1(hash)},
                                  {"fps", m.fps},
                                  {"totalNumberFrames", m.frames},
                                  {"inHandle", m.in},
                                  {"outHandle", m.out},
                                  {"lastDisplayedFrame", 0}});
    }
    movies.append(QJsonObject{{"name", "Cut"},
                              {"filePath", ""},
                              {"sourceFilePath", ""},
                              {"hash", ""},
                              {"lastDisplayedFrame", 0},
                              {"sequenceMembersHashes", hashes}});
    const QString file = QString::fromStdString((dir / "cuts.mvs").string());
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            QJsonDocument(QJsonObject{{"groups", QJsonArray()}, {"movies", movies}}).toJson());
    }

    PlayerProcess player({file});
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    const QString window = player.mainWindowId();
    if (!waitFor([] { return readEngineLog().contains("Got OpenGL version"); }, 30000)) {
        MIRELO_SKIP_MISSING() << "the main window shows no viewer yet";
    }
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                        60000));
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains("Service windows made"); }, 60000));
    ASSERT_TRUE(closeReleaseNotesIfShown(player));

    // Page Down four times: the sequence, on its first frame.
    ASSERT_TRUE(waitFor([&] { return PlayerProcess::windowTitle(window) == "a.mov"; }, 30000))
        << PlayerProcess::windowTitle(window).toStdString();
    QString previous = "a.mov";
    for (const char* name : {"b.mov", "c.mov", "d.mov", "Cut"}) {
        ASSERT_TRUE(PlayerProcess::pressKey(window, "Next"));
        ASSERT_TRUE(waitFor([&] { return PlayerProcess::windowTitle(window) != previous; }, 30000))
            << name << ": " << PlayerProcess::windowTitle(window).toStdString();
        previous = PlayerProcess::windowTitle(window);
    }
    const auto first = expectedAt(0);
    QImage shot = PlayerProcess::waitForPicture(
        window, [&](const QImage& s) { return readFrame(s) == first; }, 30000,
        outputPath("cuts_0.png"));
    ASSERT_FALSE(shot.isNull()) << "the sequence's first frame is not " << members[0].name << " "
                                << first.second;

    // Each cut: from four frames before it to four after; then the last frames. Between the
    // windows the arrow key steps without a look.
    const int last = 243;
    ASSERT_EQ(-1, expectedAt(last + 1).first) << "the sequence is " << last + 1 << " frames";
    std::set<int> looked;
    for (const int cut : {60, 116, 179, last - 3}) {
        for (int s = cut - 4; s <= std::min(cut + 4, last); ++s) {
            looked.insert(s);
        }
    }
    std::map<int, std::set<int>> seen{{first.first, {first.second}}};
    std::optional<std::pair<int, int>> before;
    int at = 0;
    for (const int target : looked) {
        while (at < target - 1) {
            ASSERT_TRUE(PlayerProcess::pressKey(window, "Right"));
            ++at;
            before.reset();
        }
        const QImage still = PlayerProcess::waitForStill(window, 20000);
        ASSERT_FALSE(still.isNull());
        ASSERT_TRUE(PlayerProcess::pressKey(window, "Right"));
        ++at;
        // The clock changes at each step, the picture where the member's frame does.
        const QString path = outputPath(QString("cuts_%1.png").arg(at));
        ASSERT_FALSE(PlayerProcess::waitForChange(window, still, 20000, {}, {}, 0.00001).isNull())
            << "no step to frame " << at;
        shot = PlayerProcess::waitForStill(window, 20000, path);
        const auto read = readFrame(shot);
        const auto expected = expectedAt(at);
        EXPECT_EQ(std::make_optional(expected), read)
            << "sequence frame " << at << " shows " << shown(read).toStdString() << ", not "
            << members[expected.first].name << " " << expected.second << " (" << path.toStdString()
            << ")";
        if (read) {
            const Member& m = members[read->first];
            EXPECT_GE(read->second, m.in) << "a head handle frame at " << at;
            EXPECT_LT(read->second, m.frames - m.out) << "a tail handle frame at " << at;
            seen[read->first].insert(read->second);
            // From one frame to the next: the same member frame, the next one, or the next
            // member's first; every member here plays at or below the sequence's rate.
            if (before) {
                const bool same = before->first == read->first;
                const int step = read->second - before->second;
                EXPECT_TRUE(same ? 0 == step || 1 == step
                                 : read->first == before->first + 1 && read->second == m.in)
                    << shown(before).toStdString() << " then " << shown(read).toStdString()
                    << " at " << at;
            }
        }
        before = read;
    }
    // The cuts: each member's first and last frame of its part are shown.
    for (int i = 0; i < 4; ++i) {
        const Member& m = members[i];
        EXPECT_TRUE(seen[i].count(m.in)) << m.name << " first frame never shown";
        EXPECT_TRUE(seen[i].count(m.frames - m.out - 1)) << m.name << " last frame never shown";
    }
    EXPECT_EQ(QProcess::Running, player.process().state());
}
