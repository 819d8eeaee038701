// A comment on a sequence as a new user makes it in the built program: a session of three
// movies at 24 and 25 fps with handles and their sequence, opened on the sequence's frame that
// shows the second movie's frame 19; a stroke drawn there and a comment typed and posted; Save.
// The session file holds the comment and its drawing on the second movie at its frame 19; on
// that movie the comment is listed, and a click on it goes to frame 19.

#include "tests/app/process/playerprocess.h"

#include "app/core/filehash.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace mirelo::processtest;

namespace {

class SequenceNotesProcess : public NewUserCase {};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject readJson(const QString& path) {
    return QJsonDocument::fromJson(readFile(path)).object();
}

//! The session file's object of the item named `name`.
QJsonObject itemNamed(const QJsonObject& session, const QString& name) {
    for (const QJsonValue& value : session.value("movies").toArray()) {
        if (value.toObject().value("name").toString() == name) {
            return value.toObject();
        }
    }
    return {};
}

//! Ctrl+S on a session opened from a file writes it there and says so in a box, closed here.
bool saveSession(PlayerProcess& player, const QString& window, const QString& file,
                 const QString& shot) {
    const QByteArray before = readFile(file);
    const QStringList shown = player.windowIds();
    if (!PlayerProcess::pressKeys(window, {"Control_L", "s"}) ||
        !waitFor([&] { return readFile(file) != before; }, 15000)) {
        return false;
    }
    // The viewer says it was saved; no box comes to take the keyboard.
    PlayerProcess::waitForStill(window, 5000, outputPath(shot));
    for (const QString& id : player.windowIds()) {
        if (!shown.contains(id)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(SequenceNotesProcess, ACommentOnASequenceIsStoredOnTheMemberAtItsOwnFrame) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TempDir dir;
    struct Member {
        const char* name;
        int rate, frames, in, out;
    };
    // In the sequence (at 25 fps, its highest rate) a.mov plays 25 frames at 24, 26.04 at 25;
    // b.mov's frame 19, 15 frames after its first, starts at 41.04: the sequence's frame 42
    // is the first to show it.
    const Member members[] = {
        {"a.mov", 24, 30, 2, 3}, {"b.mov", 25, 40, 4, 2}, {"c.mov", 24, 32, 1, 1}};
    const int sequenceFrame = 42;
    QJsonArray movies;
    QJsonArray hashes;
    for (const Member& member : members) {
        const QString path = QString::fromStdString((dir / member.name).string());
        ASSERT_EQ(0, QProcess::execute("ffmpeg",
                                       {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                        QString("testsrc2=size=640x360:rate=%1").arg(member.rate),
                                        "-frames:v", QString::number(member.frames), "-c:v",
                                        "mjpeg", "-q:v", "3", path}));
        char hash[64] = {};
        GetShortHashForFile(path.toUtf8().constData(), hash);
        ASSERT_NE('\0', hash[0]);
        hashes.append(QString::fromLatin1(hash));
        movies.append(QJsonObject{{"name", member.name},
                                  {"filePath", path},
                                  {"sourceFilePath", path},
                                  {"hash", QString::fromLatin1(hash)},
                                  {"fps", member.rate},
                                  {"totalNumberFrames", member.frames},
                                  {"inHandle", member.in},
                                  {"outHandle", member.out},
                                  {"lastDisplayedFrame", 0}});
    }
    movies.append(QJsonObject{{"name", "Cut"},
                              {"filePath", ""},
                              {"sourceFilePath", ""},
                              {"hash", ""},
                              {"lastDisplayedFrame", sequenceFrame},
                              {"sequenceMembersHashes", hashes}});
    const QString file = QString::fromStdString((dir / "review.mvs").string());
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
    // The release notes come once the service windows are made, after the first frame: on a
    // loaded machine that is long after the main window, and notes that showed while the keys
    // below were typed took them.
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains("Service windows made"); }, 60000));
    ASSERT_TRUE(closeReleaseNotesIfShown(player));

    // Page Down three times: the sequence (the window is titled after a movie, not after a
    // sequence), on the frame it was left at.
    ASSERT_TRUE(waitFor([&] { return PlayerProcess::windowTitle(window) == "a.mov"; }, 30000))
        << PlayerProcess::windowTitle(window).toStdString();
    QString previous = "a.mov";
    for (const char* name : {"b.mov", "c.mov", "Cut"}) {
        ASSERT_TRUE(PlayerProcess::pressKey(window, "Next"));
        const bool left =
            waitFor([&] { return PlayerProcess::windowTitle(window) != previous; }, 30000);
        PlayerProcess::screenshot(window, outputPath(QString("seq_item_%1.png").arg(name)));
        ASSERT_TRUE(left) << name << ": " << PlayerProcess::windowTitle(window).toStdString();
        if (QString(name) != "Cut") {
            ASSERT_EQ(name, PlayerProcess::windowTitle(window).toStdString());
        }
        previous = PlayerProcess::windowTitle(window);
    }

    // A stroke across the picture, then "Show Comments", the comment typed and posted.
    const QImage before = PlayerProcess::waitForStill(window, 20000, outputPath("seq_before.png"));
    ASSERT_FALSE(before.isNull());
    const QRect viewer(before.width() / 8, before.height() / 4, before.width() / 4,
                       before.height() / 4);
    ASSERT_TRUE(PlayerProcess::drag(window, QPoint(before.width() / 8, before.height() * 3 / 8),
                                    QPoint(before.width() * 3 / 8, before.height() * 3 / 8)));
    ASSERT_FALSE(
        PlayerProcess::waitForChange(window, before, 10000, outputPath("seq_drawn.png"), viewer)
            .isNull())
        << "no stroke on the viewer";
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "n"}));
    const QRect list(before.width() * 6 / 10, before.height() * 2 / 10, before.width() * 38 / 100,
                     before.height() / 2);
    const QImage comments =
        PlayerProcess::waitForChange(window, before, 10000, outputPath("seq_comments.png"), list);
    ASSERT_FALSE(comments.isNull()) << "no comments shown";
    ASSERT_TRUE(
        PlayerProcess::click(window, QPoint(before.width() - 300, before.height() * 81 / 100)));
    ASSERT_TRUE(typeKeys(window, "Darker on b"));
    PlayerProcess::waitForStill(window, 10000, outputPath("seq_typed.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(window, "Return"));
    const QImage posted =
        PlayerProcess::waitForChange(window, comments, 10000, outputPath("seq_posted.png"), list);
    ASSERT_FALSE(posted.isNull()) << "the comment is not listed";

    // The session file: the comment and its drawing are b.mov's, at its frame 19.
    ASSERT_TRUE(saveSession(player, window, file, "seq_saved.png")) << "not saved";
    const QJsonObject saved = readJson(file);
    const QJsonArray notes = itemNamed(saved, "b.mov").value("notes").toArray();
    ASSERT_EQ(1, notes.size()) << QJsonDocument(saved).toJson().toStdString();
    const QJsonObject note = notes.at(0).toObject();
    EXPECT_EQ("Darker on b", note.value("note2").toString().toStdString());
    EXPECT_EQ(19, note.value("frameNumber").toInt(-1));
    EXPECT_FALSE(note.value("mireloAnnotations").toArray().isEmpty()) << "no drawing with it";
    for (const char* other : {"a.mov", "c.mov", "Cut"}) {
        EXPECT_TRUE(itemNamed(saved, other).value("notes").toArray().isEmpty()) << other;
    }

    // On b.mov (Page Up twice) the comment is listed; a click on it goes to its frame 19,
    // which the next save records as the movie's frame.
    for (const char* name : {"c.mov", "b.mov"}) {
        ASSERT_TRUE(PlayerProcess::pressKey(window, "Prior"));
        ASSERT_TRUE(waitFor([&] { return PlayerProcess::windowTitle(window) == name; }, 30000))
            << name;
    }
    // The list follows the item within its refresh's second.
    const QRect firstCell(list.left(), list.top(), list.width(), 60);
    const QImage member = PlayerProcess::waitForPicture(
        window, [&](const QImage& shot) { return lightPixels(shot, firstCell) > 20; }, 20000,
        outputPath("seq_member.png"));
    ASSERT_FALSE(member.isNull()) << "no comment listed on the member";
    ASSERT_TRUE(
        PlayerProcess::click(window, QPoint(list.left() + list.width() / 2, list.top() + 45)));
    PlayerProcess::waitForStill(window, 10000, outputPath("seq_member_clicked.png"));
    ASSERT_TRUE(saveSession(player, window, file, "seq_saved_again_box.png")) << "not saved";
    EXPECT_EQ(19, itemNamed(readJson(file), "b.mov").value("lastDisplayedFrame").toInt(-1));
    EXPECT_EQ(QProcess::Running, player.process().state());
}
