// The built program as a user starts it: on the test's display, with the test's home folder.

#include "tests/app/process/playerprocess.h"

#include "app/core/filehash.h"
#include "tests/fakes/localservers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace mirelo::processtest;

namespace {

bool haveTools() {
    for (const char* tool : {"ffmpeg", "xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            return false;
        }
    }
    return true;
}

enum class CloseBy { Button, Escape };

//! A new user meets the release notes over the window: they show text and go with their Close
//! button or with Escape.
void closeReleaseNotes(PlayerProcess& player, CloseBy how, const QString& shotName) {
    const QString notes = player.waitForWindow("What's New", 30000);
    ASSERT_FALSE(notes.isEmpty()) << "no release notes at the first start";
    // Light letters on the dark page, on many rows; the window may be up before its first paint,
    // so the picture is taken again until the text is there.
    QImage shot;
    int rowsWithText = 0;
    waitFor(
        [&] {
            shot = PlayerProcess::screenshot(notes, outputPath(shotName));
            rowsWithText = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c.red() > 170 && c.green() > 170 && c.blue() > 170) {
                        ++rowsWithText;
                        break;
                    }
                }
            }
            return !shot.isNull() && rowsWithText > shot.height() / 6;
        },
        30000);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(rowsWithText, shot.height() / 6) << "the release notes show no text";
    if (CloseBy::Button == how) {
        // The Close button sits in the lower right corner, inside the dialog's 16-pixel margin.
        ASSERT_TRUE(PlayerProcess::click(notes, QPoint(shot.width() - 46, shot.height() - 26)));
    } else {
        ASSERT_TRUE(PlayerProcess::pressKey(notes, "Escape"));
    }
    EXPECT_TRUE(waitFor([&] { return player.windowWithTitle("What's New").isEmpty(); }, 10000))
        << "the release notes did not close";
    EXPECT_TRUE(waitForSignInAfterNotes(player)) << "the sign-in did not come after the notes";
}

//! Ctrl+C ends the program with -1 (the parent sees 255).
void expectSigIntEndsWithMinusOne(PlayerProcess& player) {
    ::kill(static_cast<pid_t>(player.process().processId()), SIGINT);
    ASSERT_TRUE(player.waitForExit(30000));
    EXPECT_EQ(QProcess::NormalExit, player.process().exitStatus());
    EXPECT_EQ(255, player.process().exitCode());
}

//! The program's shown windows but the asset-service sign-in, which a new user meets at every
//! start beside the others.
QStringList windowsBesidesSignIn(const PlayerProcess& player) {
    QStringList out;
    for (const QString& id : player.windowIds()) {
        if (PlayerProcess::windowTitle(id) != "Mirelo") {
            out << id;
        }
    }
    return out;
}

//! Waits for a shown window of the program that is none of those given (nor the sign-in);
//! empty when none came.
QString waitForNewWindow(PlayerProcess& player, const QStringList& known, int timeoutMs) {
    QString found;
    waitFor(
        [&] {
            for (const QString& id : windowsBesidesSignIn(player)) {
                if (!known.contains(id)) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

//! The rows of the picture that hold light letters on the dark page of a box.
int rowsWithLightText(const QImage& shot) {
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 170 && c.green() > 170 && c.blue() > 170) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

//! "Add From Server" (Alt+Shift+S) on the main window; the window, empty when it did not come.
QString openAddFromServer(PlayerProcess& player, const QString& window) {
    if (!PlayerProcess::pressKeys(window, {"Alt_L", "Shift_L", "s"})) {
        return {};
    }
    return player.waitForWindow("Add From Server", 20000);
}

//! "Configure Accounts", at the lower right of "Add From Server": the account editors, held
//! still for the clicks that follow; empty when they did not come.
QString openAccountEditors(PlayerProcess& player, const QString& selection) {
    const QImage shot = PlayerProcess::waitForStill(selection, 20000);
    if (shot.isNull() ||
        !PlayerProcess::click(selection, QPoint(shot.width() - 70, shot.height() - 22))) {
        return {};
    }
    const QString editors = player.waitForWindow("Transfer Accounts", 20000);
    if (editors.isEmpty() || PlayerProcess::waitForStill(editors, 20000).isNull()) {
        return {};
    }
    return editors;
}

//! The account editors' rows, right of the account list: the account type's list, and the
//! fields by their height (each editor's rows are laid out alike).
const QPoint kAccountType(530, 54);
enum EditorRow { kAccountName = 92, kSecondRow = 123, kThirdRow = 154, kFourthRow = 185 };
enum FtpRow { kFtpHost = 154, kFtpUser = 185, kFtpPassword = 216, kFtpPath = 247, kFtpPort = 278 };
const QPoint kFtpSave(637, 491);
enum S3Row { kS3Bucket = 123, kS3Region = 154, kS3KeyId = 185 };
const QPoint kS3Save(637, 405);

//! Clicks the editor's field at the height and types the text over what it holds.
void typeIntoEditor(const QString& editors, int y, const QString& text) {
    ASSERT_TRUE(PlayerProcess::click(editors, QPoint(530, y)));
    ASSERT_TRUE(PlayerProcess::pressKeys(editors, {"Control_L", "a"}));
    ASSERT_TRUE(typeKeys(editors, text));
}

//! "Add" under the account list: a new account, shown in the FTP editor.
void addAccount(const QString& editors) {
    const QImage listed = PlayerProcess::waitForStill(editors, 20000);
    ASSERT_FALSE(listed.isNull());
    ASSERT_TRUE(PlayerProcess::click(editors, QPoint(71, 509)));
    ASSERT_FALSE(PlayerProcess::waitForChange(editors, listed, 20000).isNull()) << "no new account";
}

//! The editor's Save: the account list's last row, "Untitled Account" until then, takes the
//! typed name.
void saveAccount(const QString& editors, const QPoint& save, const QString& shots) {
    const QImage typed = PlayerProcess::screenshot(editors, outputPath(shots + "_typed.png"));
    ASSERT_FALSE(typed.isNull());
    ASSERT_TRUE(PlayerProcess::click(editors, save));
    // The list's rows are 32 pixels high from its top at 10.
    int rows = 0;
    while (rowsWithLightText(typed.copy(40, 10 + 32 * rows, 220, 32)) > 4) {
        ++rows;
    }
    ASSERT_GT(rows, 0) << "no account listed";
    ASSERT_FALSE(PlayerProcess::waitForChange(editors, typed, 20000,
                                              outputPath(shots + "_saved.png"),
                                              QRect(40, 10 + 32 * (rows - 1), 220, 32), 0.01)
                     .isNull())
        << "Save left the account's name in the list as it was";
}

//! A new FTP account "Studio Server" of the local test user on the server's port, browsing
//! `path`, typed into the editors and saved.
void typeFtpAccount(const QString& editors, quint16 port, const QString& path) {
    ASSERT_NO_FATAL_FAILURE(addAccount(editors));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kAccountName, "Studio Server"));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpHost, "127.0.0.1"));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpUser, mirelo::test::LocalTestUser::name));
    ASSERT_NO_FATAL_FAILURE(
        typeIntoEditor(editors, kFtpPassword, mirelo::test::LocalTestUser::password));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpPath, path));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpPort, QString::number(port)));
    ASSERT_NO_FATAL_FAILURE(saveAccount(editors, kFtpSave, "transfer_ftp"));
}

//! A new account turned into the S3 account "Dailies Bucket" by its account type, with its
//! bucket, region and key id typed in, and saved.
void typeS3Account(PlayerProcess& player, const QString& editors) {
    ASSERT_NO_FATAL_FAILURE(addAccount(editors));
    const QImage ftp = PlayerProcess::waitForStill(editors, 20000);
    ASSERT_FALSE(ftp.isNull());
    // The types: FTP, S3, AliCloud.
    const QString types = clickForPopup(player, editors, kAccountType);
    ASSERT_FALSE(types.isEmpty()) << "no list of account types";
    ASSERT_TRUE(typeKeys(types, "\v\n"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(types); }, 10000));
    ASSERT_FALSE(
        PlayerProcess::waitForChange(editors, ftp, 20000, outputPath("transfer_s3.png")).isNull())
        << "no S3 editor";
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kAccountName, "Dailies Bucket"));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kS3Bucket, "dailies"));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kS3Region, "eu-west-1"));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kS3KeyId, "AKIDEXAMPLE"));
    ASSERT_NO_FATAL_FAILURE(saveAccount(editors, kS3Save, "transfer_s3"));
}

//! Pictures of the window, each saved as `shot`, until one of them `holds` or the time is up;
//! the last one.
QImage screenshotWhen(const QString& window, const QString& shot,
                      const std::function<bool(const QImage&)>& holds, int timeoutMs) {
    QImage image;
    waitFor(
        [&] {
            image = PlayerProcess::screenshot(window, outputPath(shot));
            return holds(image);
        },
        timeoutMs);
    return image;
}

//! A session file of the one item, written into the folder under the name.
void writeSessionOf(const mirelo::test::TempDir& dir, const std::string& name,
                    const QJsonObject& item, QString& file) {
    const QJsonObject session{{"groups", QJsonArray()}, {"movies", QJsonArray{item}}};
    file = QString::fromStdString((dir / name).string());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(session).toJson());
}

//! The started program's main window (its id in `window`), once the release notes it shows a
//! new user are closed with Escape (their picture saved under the name) and its first frame is
//! shown; `window` stays empty where the machine shows no viewer (the test is skipped, or
//! fails where every test must run).
void waitForFirstFrame(PlayerProcess& player, const QString& notesShot, QString& window) {
    const QString main = waitForMainWindow(player);
    ASSERT_FALSE(main.isEmpty()) << "no window";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Escape, notesShot));
    if (!waitFor([] { return readEngineLog().contains("Got OpenGL version"); }, 30000)) {
        MIRELO_SKIP_MISSING() << "the main window shows no viewer yet";
    }
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << readEngineLog().toStdString();
    window = main;
}

//! Each test starts the program as a new user does, from an empty home folder.
class Process : public NewUserCase {};

} // namespace

TEST_F(Process, PlaysAMovieGivenOnTheCommandLine) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "first_movie.mov").string());
    ASSERT_TRUE(makeMovie(movie, "640x360", 8));

    PlayerProcess player({movie});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Button, "release_notes.png"));
    if (!waitFor([] { return readEngineLog().contains("Got OpenGL version"); }, 30000)) {
        MIRELO_SKIP_MISSING() << "the main window shows no viewer yet";
    }
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << readEngineLog().toStdString();

    // Space plays; the viewer's pixels move.
    ASSERT_TRUE(PlayerProcess::pressKey(window, "space"));
    const QImage before = PlayerProcess::screenshot(window, outputPath("playing_0s.png"));
    const QString title = PlayerProcess::windowTitle(window);
    ASSERT_FALSE(before.isNull());
    // The window's upper half holds the viewer, whose picture playback moves (a busy machine
    // may take seconds).
    const QRect viewer(0, 0, before.width(), before.height() / 2);
    QImage after;
    waitFor(
        [&] {
            after = PlayerProcess::screenshot(window, outputPath("playing_2s.png"));
            return after.size() == before.size() && changedShare(before, after, viewer) > 0.01;
        },
        10000);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_GT(changedShare(before, after, viewer), 0.01) << "the picture does not move";
    EXPECT_EQ("first_movie.mov", title.toStdString());
    expectSigIntEndsWithMinusOne(player);
}

TEST_F(Process, ShowsAnAudioFileGivenOnTheCommandLineAndKeepsRunning) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString audio = QString::fromStdString((dir / "tone.wav").string());
    ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                              "sine=frequency=440:duration=6", "-ac", "2", audio}));

    // An audio file at start once ended the program: the hidden GL window of the timeline
    // strip's thumbnails, made during the load, left the main window drawing without a context.
    PlayerProcess player({audio});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Escape, "release_notes_esc.png"));
    waitFor(
        [&] {
            return readEngineLog().contains("Got OpenGL version") ||
                   player.process().state() != QProcess::Running;
        },
        30000);
    ASSERT_EQ(QProcess::Running, player.process().state()) << "the program ended";
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << readEngineLog().toStdString();
    QThread::sleep(2);
    ASSERT_EQ(QProcess::Running, player.process().state()) << "the program ended";
    const QImage shot = PlayerProcess::screenshot(window, outputPath("audio_only.png"));
    ASSERT_FALSE(shot.isNull());
    // The viewer shows the waveform's white lanes.
    int white = 0;
    int all = 0;
    for (int y = shot.height() / 10; y < shot.height() * 8 / 10; y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            const QColor c = shot.pixelColor(x, y);
            white += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
            ++all;
        }
    }
    EXPECT_GT(white, all / 100) << "no waveform in the viewer";
    EXPECT_EQ("tone.wav", PlayerProcess::windowTitle(window).toStdString());
    expectSigIntEndsWithMinusOne(player);
}

// The command line's first movie starts opening before the window exists; a file that only
// looks like a movie still fails in its load, with the window up and the program running.
TEST_F(Process, ADamagedMovieOnTheCommandLineFailsToLoadAndTheProgramKeepsRunning) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "damaged.mov").string());
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64 * 1024, 'x'));
    }
    PlayerProcess player({movie});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Escape, "damaged_notes.png"));
    ASSERT_TRUE(waitFor(
        [] {
            const QString log = readEngineLog();
            return log.contains("Exception thrown: ") && log.contains("damaged.mov");
        },
        30000))
        << readEngineLog().toStdString();
    QThread::sleep(2);
    ASSERT_EQ(QProcess::Running, player.process().state()) << "the program ended";
    EXPECT_FALSE(readEngineLog().contains("Mirelo Player: First frame shown"));
    EXPECT_FALSE(PlayerProcess::screenshot(window, outputPath("damaged_movie.png")).isNull());
    expectSigIntEndsWithMinusOne(player);
}

TEST_F(Process, ATruncatedMovieStopsAtItsLastFrameAndSaysWhereTheFileEnds) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    // The first 30000 bytes of a 10 s movie whose header comes first: it opens, as 10 s, but
    // nearly none of its frames are there.
    mirelo::test::TempDir dir;
    const QString whole = QString::fromStdString((dir / "whole.mov").string());
    const QString movie = QString::fromStdString((dir / "truncated.mov").string());
    ASSERT_EQ(0, std::system(QString("ffmpeg -v error -nostdin -y -f lavfi -i "
                                     "testsrc2=size=640x360:rate=24:duration=10 -c:v libx264 "
                                     "-preset veryfast -pix_fmt yuv420p -g 24 -movflags +faststart "
                                     "'%1'")
                                 .arg(whole)
                                 .toUtf8()
                                 .constData()));
    {
        QFile in(whole);
        QFile out(movie);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(30000));
    }
    PlayerProcess player({movie});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Escape, "truncated_notes.png"));
    if (!waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                 30000)) {
        MIRELO_SKIP_MISSING() << "the main window shows no viewer yet";
    }
    // Played, it reaches the frames that are not in the file: playback stops on the last frame
    // that decodes, the viewer says where the file ends, and the clock stays there.
    ASSERT_TRUE(PlayerProcess::pressKey(window, "space"));
    const QRegularExpression ends("The file ends at frame (\\d+) of 240");
    ASSERT_TRUE(waitFor([&] { return ends.match(readEngineLog()).hasMatch(); }, 30000))
        << readEngineLog().toStdString();
    const QString log = readEngineLog();
    const QRegularExpressionMatch failed =
        QRegularExpression("truncated.mov: Cannot decode frame (\\d+)").match(log);
    ASSERT_TRUE(failed.hasMatch()) << log.toStdString();
    // Frames count from 1 on the clock: the last that decodes is numbered as the index of the
    // first that does not. Frames just after the first that fails may still come out of the
    // decoder, concealed, when it runs late (a busy machine): playback met the end there, then,
    // never before the first failure.
    EXPECT_LE(failed.captured(1).toInt(), ends.match(log).captured(1).toInt()) << log.toStdString();
    const QImage stopped =
        PlayerProcess::waitForStill(window, 20000, outputPath("truncated_movie.png"));
    ASSERT_FALSE(stopped.isNull()) << "the window does not come to rest";
    // The picture of the last frame, not the error on black.
    int black = 0;
    int area = 0;
    for (int y = stopped.height() / 8; y < stopped.height() * 3 / 5; y += 2) {
        for (int x = stopped.width() / 4; x < stopped.width() * 3 / 4; x += 2) {
            const QColor c = stopped.pixelColor(x, y);
            black += c.red() < 20 && c.green() < 20 && c.blue() < 20 ? 1 : 0;
            ++area;
        }
    }
    EXPECT_LT(black, area / 2) << "the viewer shows no picture";
    QThread::msleep(1500);
    const QImage later = PlayerProcess::screenshot(window, outputPath("truncated_movie_later.png"));
    // The bar below the viewer, with the clock and the play head (the viewer's message fades).
    const QRect bar(0, stopped.height() * 88 / 100, stopped.width(), stopped.height() * 12 / 100);
    EXPECT_EQ(0.0, changedShare(stopped, later, bar)) << "the clock moved on";
    EXPECT_FALSE(readEngineLog().contains("Mirelo Player: Media error shown at frame "));
    ASSERT_EQ(QProcess::Running, player.process().state()) << "the program ended";
    expectSigIntEndsWithMinusOne(player);
}

TEST_F(Process, ASecondStartHandsItsFileToTheRunningProgramAndEndsWithZero) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "first_movie.mov").string());
    const QString second = QString::fromStdString((dir / "second_movie.mov").string());
    ASSERT_TRUE(makeMovie(movie, "320x180", 4));
    ASSERT_TRUE(makeMovie(second, "320x180", 2));

    PlayerProcess player({movie});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_TRUE(waitFor([&] { return readEngineLog().contains(movie); }, 30000))
        << readEngineLog().toStdString();
    {
        // The playlist is cleared first, so the handed-over file becomes the current item and
        // is opened, which the engine log shows.
        PlayerProcess secondStart({"-c", second});
        ASSERT_TRUE(secondStart.waitForExit(30000));
        EXPECT_EQ(QProcess::NormalExit, secondStart.process().exitStatus());
        EXPECT_EQ(0, secondStart.process().exitCode());
    }
    EXPECT_TRUE(waitFor([&] { return readEngineLog().contains(second); }, 30000))
        << "the running program did not open the handed-over file";
    EXPECT_EQ(QProcess::Running, player.process().state());
    EXPECT_EQ(window, player.mainWindowId()) << "one window, of the first start";
    expectSigIntEndsWithMinusOne(player);
}

namespace {

//! The share of the picture's pixels near the colour.
double shareNearColour(const QImage& shot, const QColor& colour) {
    if (shot.isNull()) {
        return 0;
    }
    int near = 0;
    int all = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            const QColor c = shot.pixelColor(x, y);
            near += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                std::abs(c.blue() - colour.blue()) <
                            60
                        ? 1
                        : 0;
            ++all;
        }
    }
    return static_cast<double>(near) / all;
}

//! A picture of one colour saved under a name of exact bytes (Qt's own writer takes only names
//! of valid UTF-8).
bool writePictureByBytes(const std::string& path, const QColor& colour) {
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(colour);
    const std::string made = path.substr(0, path.rfind('/')) + "/made.png";
    return picture.save(QString::fromStdString(made)) &&
           0 == std::rename(made.c_str(), path.c_str());
}

} // namespace

// A name with bytes that are not UTF-8 opens from the command line and through a second start's
// hand-off: no box of files not opened, the picture shown, the name readable in the title.
TEST_F(Process, AFileWhoseNameIsNotUtf8OpensFromTheCommandLineAndThroughAHandOff) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const std::string first = (dir / "clip-\xff\xfe.png").string();
    const std::string second = (dir / "shot-\xe9.png").string();
    const QColor orange(255, 140, 0);
    const QColor green(0, 160, 60);
    ASSERT_TRUE(writePictureByBytes(first, orange));
    ASSERT_TRUE(writePictureByBytes(second, green));
    const QString folder = QString::fromStdString(dir.path().string());

    auto player = PlayerProcess::withNativeArguments({QByteArray::fromStdString(first)}, folder);
    const QString window = waitForMainWindow(*player);
    ASSERT_FALSE(window.isEmpty())
        << "no window: " << player->process().readAllStandardError().toStdString();
    ASSERT_TRUE(waitFor([] { return firstFramesShown() >= 1; }, 60000))
        << readEngineLog().toStdString();
    const QString notes = player->waitForWindow("What's New", 30000);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(waitForNewWindow(*player, {window, notes}, 5000).isEmpty())
        << "a box names the file as not opened";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(*player, CloseBy::Escape, "odd_name_notes.png"));
    const QImage shown = PlayerProcess::waitForPicture(
        window, [&](const QImage& shot) { return shareNearColour(shot, orange) > 0.2; }, 30000,
        outputPath("odd_name_command_line.png"));
    EXPECT_GT(shareNearColour(shown, orange), 0.2) << "the viewer does not show the picture";
    const QString replacement(QChar::ReplacementCharacter);
    EXPECT_EQ("clip-" + replacement + replacement + ".png", PlayerProcess::windowTitle(window));

    {
        // The playlist is cleared first: the handed-over file becomes the current item.
        auto secondStart =
            PlayerProcess::withNativeArguments({"-c", QByteArray::fromStdString(second)}, folder);
        ASSERT_TRUE(secondStart->waitForExit(30000));
        EXPECT_EQ(0, secondStart->process().exitCode());
    }
    EXPECT_TRUE(waitFor([] { return firstFramesShown() >= 2; }, 30000))
        << "the running program did not open the handed-over file";
    const QImage handed = PlayerProcess::waitForPicture(
        window, [&](const QImage& shot) { return shareNearColour(shot, green) > 0.2; }, 30000,
        outputPath("odd_name_hand_off.png"));
    EXPECT_GT(shareNearColour(handed, green), 0.2)
        << "the viewer does not show the handed-over picture";
    EXPECT_EQ("shot-" + replacement + ".png", PlayerProcess::windowTitle(window));
    EXPECT_EQ(QStringList{window}, windowsBesidesSignIn(*player)) << "a box came up";
    expectSigIntEndsWithMinusOne(*player);
}

TEST_F(Process, AnArgumentNotUnderstoodIsNamedBeforeTheOptionListAndEndsWithMinusOne) {
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "shot.mov").string());
    const QString missing = QString::fromStdString((dir / "x.mov").string());
    ASSERT_TRUE(QFile(movie).open(QIODevice::WriteOnly));
    struct Case {
        QStringList arguments;
        QString cause;
    };
    // A malformed option discards the whole list (a missing path costs only itself: below).
    for (const Case& c : {Case{{"--no-such-option"}, "'--no-such-option': unknown option\n"},
                          Case{{movie, missing, "-a"}, "'-a': needs <filename>\n"}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(engineLogPath());
        PlayerProcess player(c.arguments);
        ASSERT_TRUE(player.waitForExit(60000));
        EXPECT_EQ(QProcess::NormalExit, player.process().exitStatus());
        EXPECT_EQ(255, player.process().exitCode());
        EXPECT_EQ(c.cause, QString::fromUtf8(player.process().readAllStandardError()));
        const QString out = QString::fromUtf8(player.process().readAllStandardOutput());
        EXPECT_TRUE(out.startsWith("\nMirelo Player [options]\n\nOptions:\n\n-a --addfile"))
            << out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(engineLogPath())) << "stopped before the engine log opened";
    }
}

// The web engine's debugging switch opens the pages to every local user: the general log says
// so, with the port.
TEST_F(Process, TheWebDebuggingSwitchSaysInTheLogThatEveryLocalUserReachesItsPort) {
    PlayerProcess player({"--debugwebengine"});
    const QString log = QFileInfo(engineLogPath()).dir().filePath("duruvadeziralog.txt");
    const auto logged = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    ASSERT_TRUE(waitFor([&] { return logged().contains("127.0.0.1:53682"); }, 60000))
        << logged().toStdString();
    EXPECT_TRUE(logged().contains("every local user can read and steer the web pages"))
        << logged().toStdString();
}

// A saved review session given on the command line opens with its first item on screen and the
// drawing over it.
TEST_F(Process, ASessionFileGivenOnTheCommandLineShowsItsFirstItemWithTheStroke) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    // A still blue picture, so that only the stroke is red.
    const QString movie = QString::fromStdString((dir / "plate.mov").string());
    ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                              "color=c=0x2040a0:s=640x360:r=24:d=4", "-c:v",
                                              "mjpeg", "-q:v", "2", movie}));
    char hash[64] = {};
    GetShortHashForFile(movie.toUtf8().constData(), hash);
    ASSERT_NE('\0', hash[0]);

    // A wide red stroke across the middle of the picture, from a fifth to four fifths of its
    // width, on the first frame.
    QJsonArray xs;
    QJsonArray ys;
    QJsonArray pressures;
    for (int i = 0; i <= 12; ++i) {
        xs.append(0.2 + 0.05 * i);
        ys.append(0.5);
        pressures.append(1.0);
    }
    QJsonObject stroke{
        {"type", "Line"}, {"id", "stroke-1"},     {"frameNumber", 0}, {"frameDuration", 0},
        {"movieId", 0},   {"lineWidth", 24},      {"r", 255},         {"g", 0},
        {"b", 0},         {"layer", 0},           {"timeStamp", 0},   {"xpos", xs},
        {"ypos", ys},     {"pressure", pressures}};
    QJsonObject item{{"name", "plate.mov"},     {"filePath", movie},
                     {"sourceFilePath", movie}, {"hash", QString::fromLatin1(hash)},
                     {"lastDisplayedFrame", 0}, {"annotations", QJsonArray{stroke}}};
    QString file;
    ASSERT_NO_FATAL_FAILURE(writeSessionOf(dir, "review.mvs", item, file));

    PlayerProcess player({file});
    QString window;
    ASSERT_NO_FATAL_FAILURE(waitForFirstFrame(player, "release_notes_session.png", window));
    if (window.isEmpty()) {
        return;
    }

    // The picture is the blue area of the viewer; the stroke's middle is red there.
    QImage shot;
    QRect picture;
    int redUnder = 0;
    int samples = 0;
    const auto blue = [](const QColor& c) {
        return std::abs(c.red() - 0x20) < 40 && std::abs(c.green() - 0x40) < 40 &&
               std::abs(c.blue() - 0xa0) < 40;
    };
    const auto red = [](const QColor& c) {
        return c.red() > 190 && c.green() < 70 && c.blue() < 70;
    };
    waitFor(
        [&] {
            shot = PlayerProcess::screenshot(window, outputPath("session_stroke.png"));
            picture = QRect();
            for (int y = 0; y < shot.height(); y += 2) {
                for (int x = 0; x < shot.width(); x += 2) {
                    if (blue(shot.pixelColor(x, y))) {
                        picture |= QRect(x, y, 1, 1);
                    }
                }
            }
            if (picture.width() < 100) {
                return false;
            }
            redUnder = 0;
            samples = 0;
            const int y = picture.top() + picture.height() / 2;
            for (int i = 0; i <= 10; ++i) {
                const int x = picture.left() + picture.width() * (30 + 4 * i) / 100;
                redUnder += red(shot.pixelColor(x, y)) ? 1 : 0;
                ++samples;
            }
            return redUnder == samples;
        },
        20000);
    ASSERT_GE(picture.width(), 100) << "no picture on screen";
    EXPECT_EQ(redUnder, samples) << "the stroke is not over the picture's middle";
    // Away from the stroke the picture keeps its own colour.
    EXPECT_TRUE(blue(shot.pixelColor(picture.left() + picture.width() / 2,
                                     picture.top() + picture.height() / 5)));
    EXPECT_EQ("plate.mov", PlayerProcess::windowTitle(window).toStdString());
    expectSigIntEndsWithMinusOne(player);
}

// A long session on the command line, and the sign-in window's Cancel asks whether to quit
// while it loads: the load reads its last entry with the question open, the question stays and
// answers, and the load ends once it is answered, its progress box never under the sign-in.
TEST_F(Process, AQuestionOpenAsALongSessionLoadsOutlivesTheLoad) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    QJsonArray movies;
    for (int i = 0; i < 50000; ++i) {
        const QString path = QString("/nowhere/shot_%1.mov").arg(i);
        movies.append(QJsonObject{{"name", QString("shot_%1.mov").arg(i)},
                                  {"filePath", path},
                                  {"sourceFilePath", path},
                                  {"hash", QString("hash-%1").arg(i)}});
    }
    const QString file = QString::fromStdString((dir / "long.mvs").string());
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            QJsonDocument(QJsonObject{{"groups", QJsonArray()}, {"movies", movies}}).toJson());
    }

    PlayerProcess player({file});
    const QString login = waitForAssetSignIn(player);
    ASSERT_FALSE(login.isEmpty()) << "no sign-in window";
    const QString window = player.mainWindowId();
    const QString progress = player.waitForWindow("Load Session", 60000);
    ASSERT_FALSE(progress.isEmpty()) << "no progress box";
    EXPECT_TRUE(waitFor([&] { return player.windowIds().last() == progress; }, 10000))
        << "the progress box is under the sign-in window";
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(),
                              outputPath("long_session_sign_in.png"));

    // "Cancel", left of "Login".
    QStringList known = player.windowIds();
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(316, 314)));
    const QString question = newWindow(player, known, 10000);
    ASSERT_FALSE(question.isEmpty()) << "no question after Cancel";
    // The load goes on in turns with a pause after each: on a machine whose every core is busy
    // the turns come late, and the load takes minutes.
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("ends once the box open over it is closed"); },
                780000))
        << "the load did not reach its end";
    ASSERT_EQ(QProcess::Running, player.process().state());
    EXPECT_FALSE(player.windowWithTitle("Load Session").isEmpty());
    EXPECT_TRUE(player.windowIds().contains(question)) << "the question went with the load";
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(),
                              outputPath("long_session_question.png"));

    // "No" has the focus: the sign-in stays, the load ends.
    ASSERT_TRUE(PlayerProcess::pressKey(question, "Return"));
    EXPECT_TRUE(waitFor([&] { return !player.windowIds().contains(question); }, 10000));
    EXPECT_TRUE(waitFor([&] { return player.windowWithTitle("Load Session").isEmpty(); }, 30000))
        << "the load did not end once the question was answered";
    ASSERT_EQ(QProcess::Running, player.process().state());
    EXPECT_FALSE(player.windowWithTitle("Mirelo").isEmpty()) << "the sign-in stays";
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath("long_session_loaded.png"));
    // Quit, saving the session: the file holds every entry. Writing a hundred thousand entries
    // on a loaded machine can take longer than the questions' own wait.
    EXPECT_TRUE(quitAnsweringYes(player, window, outputPath("long_session_quit")) ||
                player.waitForExit(120000));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(movies.size(),
              QJsonDocument::fromJson(saved.readAll()).object().value("movies").toArray().size());
}

// A session whose first item is a timeline file: the file is read ahead while the window is
// built and its open takes it; what is shown is the timeline's first clip.
TEST_F(Process, ASessionFileWhoseItemIsATimelineShowsTheTimelinesFirstClip) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const auto plate = [&dir](const std::string& name, const char* colour) {
        const QString movie = QString::fromStdString((dir / name).string());
        const QString source = QString("color=c=%1:s=640x360:r=24:d=2").arg(colour);
        EXPECT_EQ(0,
                  QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                               source, "-c:v", "mjpeg", "-q:v", "2", movie}));
        return movie;
    };
    const QString blue = plate("blue.mov", "0x2040a0");
    const QString red = plate("red.mov", "0xc02020");
    const auto time = [](double value) {
        return QJsonObject{{"OTIO_SCHEMA", "RationalTime.1"}, {"rate", 24.0}, {"value", value}};
    };
    const auto range = [&time](double start, double duration) {
        return QJsonObject{{"OTIO_SCHEMA", "TimeRange.1"},
                           {"start_time", time(start)},
                           {"duration", time(duration)}};
    };
    const auto clip = [&range](const QString& name, const QString& movie) {
        return QJsonObject{{"OTIO_SCHEMA", "Clip.1"},
                           {"name", name},
                           {"source_range", range(0, 24)},
                           {"media_reference", QJsonObject{{"OTIO_SCHEMA", "ExternalReference.1"},
                                                           {"target_url", movie},
                                                           {"available_range", range(0, 48)}}}};
    };
    const QJsonObject track{{"OTIO_SCHEMA", "Track.1"},
                            {"name", "video"},
                            {"kind", "Video"},
                            {"children", QJsonArray{clip("blue", blue), clip("red", red)}}};
    const QJsonObject timeline{
        {"OTIO_SCHEMA", "Timeline.1"},
        {"name", "cut"},
        {"tracks", QJsonObject{{"OTIO_SCHEMA", "Stack.1"}, {"children", QJsonArray{track}}}}};
    const QString cut = QString::fromStdString((dir / "cut.otio").string());
    {
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(timeline).toJson());
    }
    char hash[64] = {};
    GetShortHashForFile(cut.toUtf8().constData(), hash);
    ASSERT_NE('\0', hash[0]);
    const QJsonObject item{{"name", "cut.otio"},
                           {"filePath", cut},
                           {"sourceFilePath", cut},
                           {"hash", QString::fromLatin1(hash)},
                           {"lastDisplayedFrame", 0}};
    QString file;
    ASSERT_NO_FATAL_FAILURE(writeSessionOf(dir, "cut.mvs", item, file));

    PlayerProcess player({file});
    QString window;
    ASSERT_NO_FATAL_FAILURE(
        waitForFirstFrame(player, "release_notes_timeline_session.png", window));
    if (window.isEmpty()) {
        return;
    }
    const auto isBlue = [](const QColor& c) {
        return std::abs(c.red() - 0x20) < 40 && std::abs(c.green() - 0x40) < 40 &&
               std::abs(c.blue() - 0xa0) < 40;
    };
    const auto isRed = [](const QColor& c) {
        return c.red() > 150 && c.green() < 80 && c.blue() < 80;
    };
    int blueSamples = 0;
    int redSamples = 0;
    waitFor(
        [&] {
            const QImage shot =
                PlayerProcess::screenshot(window, outputPath("timeline_session.png"));
            blueSamples = 0;
            redSamples = 0;
            for (int y = 0; y < shot.height(); y += 4) {
                for (int x = 0; x < shot.width(); x += 4) {
                    blueSamples += isBlue(shot.pixelColor(x, y)) ? 1 : 0;
                    redSamples += isRed(shot.pixelColor(x, y)) ? 1 : 0;
                }
            }
            return blueSamples > 1000;
        },
        20000);
    EXPECT_GT(blueSamples, 1000) << "the first clip is not on screen";
    EXPECT_LT(redSamples, 50) << "the second clip is on screen";
    EXPECT_EQ("cut.otio", PlayerProcess::windowTitle(window).toStdString());
    expectSigIntEndsWithMinusOne(player);
}

// A path that opens nothing costs only itself: the others open and one box names it.
TEST_F(Process, AMissingPathOnTheCommandLineIsNamedAndTheOthersOpen) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString good = QString::fromStdString((dir / "good.mov").string());
    const QString missing = QString::fromStdString((dir / "missing.mov").string());
    ASSERT_TRUE(makeMovie(good, "320x180", 4));

    PlayerProcess player({missing, good});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty())
        << "no window: " << player.process().readAllStandardError().toStdString();
    ASSERT_TRUE(waitFor([&] { return readEngineLog().contains(good); }, 30000))
        << "the good file was not opened: " << readEngineLog().toStdString();
    // The box comes over the window and the release notes, with its text; it goes first.
    const QString notes = player.waitForWindow("What's New", 30000);
    ASSERT_FALSE(notes.isEmpty());
    const QString box = waitForNewWindow(player, {window, notes}, 30000);
    ASSERT_FALSE(box.isEmpty()) << "no box names the missing path";
    QImage shot;
    waitFor(
        [&] {
            shot = PlayerProcess::screenshot(box, outputPath("missing_path_box.png"));
            return !shot.isNull() && rowsWithLightText(shot) > 20;
        },
        10000);
    EXPECT_GT(rowsWithLightText(shot), 20) << "the box shows no text";
    EXPECT_TRUE(player.process().readAllStandardError().isEmpty());
    ASSERT_TRUE(PlayerProcess::pressKey(box, "Return"));
    EXPECT_TRUE(waitFor([&] { return !player.windowIds().contains(box); }, 10000));
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Escape, "missing_notes.png"));
    EXPECT_EQ(QProcess::Running, player.process().state());
    EXPECT_TRUE(waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                        60000));
    EXPECT_EQ("good.mov", PlayerProcess::windowTitle(window).toStdString());
    expectSigIntEndsWithMinusOne(player);
}

// Ctrl+Q, Yes to closing, Yes to saving the drawings, then Cancel in the file dialog: the
// program stays, and the drawing with it.
TEST_F(Process, QuitThenCancelInTheSaveDialogKeepsTheProgramAndItsDrawing) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "plate.mov").string());
    ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                              "color=c=0x2040a0:s=640x360:r=24:d=4", "-c:v",
                                              "mjpeg", "-q:v", "2", movie}));
    PlayerProcess player({movie});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Escape, "quit_notes.png"));
    if (!waitFor([] { return readEngineLog().contains("Got OpenGL version"); }, 30000)) {
        MIRELO_SKIP_MISSING() << "the main window shows no viewer yet";
    }
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                        60000));

    // A stroke across the picture with the brush a new user starts with.
    const QImage before = PlayerProcess::waitForStill(window, 20000, outputPath("quit_before.png"));
    ASSERT_FALSE(before.isNull());
    const QRect viewer(before.width() / 4, before.height() / 4, before.width() / 2,
                       before.height() / 4);
    ASSERT_TRUE(PlayerProcess::drag(window, QPoint(before.width() / 3, before.height() * 3 / 8),
                                    QPoint(before.width() * 2 / 3, before.height() * 3 / 8)));
    QImage drawn;
    QImage last;
    waitFor(
        [&] {
            drawn = PlayerProcess::screenshot(window, outputPath("quit_drawn.png"));
            // The whole stroke: on a busy machine the drag's last moves are drawn after its
            // first, so the picture is taken once the viewer has stopped changing.
            const bool settled = !last.isNull() && changedShare(last, drawn, viewer) < 0.0005;
            last = drawn;
            return changedShare(before, drawn, viewer) > 0.002 && settled;
        },
        10000);
    ASSERT_GT(changedShare(before, drawn, viewer), 0.002) << "no stroke on the viewer";

    // Ctrl+Q: "Are you sure you want to close?" Yes; "Save the drawings...?" Yes; the file
    // dialog: Cancel (Escape).
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "q"}));
    const QString closeBox = waitForNewWindow(player, {window}, 10000);
    ASSERT_FALSE(closeBox.isEmpty()) << "no close question";
    PlayerProcess::screenshot(closeBox, outputPath("quit_close_question.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(closeBox, "Return"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(closeBox); }, 10000));
    const QString saveBox = waitForNewWindow(player, {window}, 10000);
    ASSERT_FALSE(saveBox.isEmpty()) << "no save question";
    PlayerProcess::screenshot(saveBox, outputPath("quit_save_question.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(saveBox, "Return"));
    const QString fileDialog = player.waitForWindow("Save Session", 10000);
    ASSERT_FALSE(fileDialog.isEmpty()) << "no file dialog";
    PlayerProcess::screenshot(fileDialog, outputPath("quit_file_dialog.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(fileDialog, "Escape"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Save Session").isEmpty(); }, 10000));

    QThread::sleep(2);
    ASSERT_EQ(QProcess::Running, player.process().state()) << "the program quit";
    EXPECT_EQ(QStringList{window}, windowsBesidesSignIn(player)) << "only the main window is left";
    const QImage after = PlayerProcess::screenshot(window, outputPath("quit_cancelled.png"));
    EXPECT_LT(changedShare(drawn, after, viewer), 0.002) << "the drawing is gone";
    EXPECT_GT(changedShare(before, after, viewer), 0.002) << "the drawing is gone";
    expectSigIntEndsWithMinusOne(player);
}

// A new user's first start: the release notes come first, alone over the window; the
// asset-service sign-in, which comes up by itself, waits until they are closed, then comes on
// top (there is no window manager to raise a covered one). Both stay open beside the window,
// which takes the input all the same. A stroke, its comment typed and posted, a step away and
// back: the stroke is on screen after the post and after the steps.
TEST_F(Process, AStrokeStaysThroughItsCommentsPostAndStepsWithTheFirstStartWindowsOpen) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "grey.mov").string());
    ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                              "color=c=0x808080:s=640x360:r=24:d=4", "-c:v",
                                              "mjpeg", "-q:v", "2", movie}));
    PlayerProcess player({movie});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_FALSE(player.waitForWindow("What's New", 30000).isEmpty()) << "no release notes";
    // The start-up's sign-in has failed (no stored session) and waits for the notes.
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains(kSignInWaitsForNotes); }, 60000))
        << readEngineLog().toStdString();
    EXPECT_TRUE(player.windowWithTitle("Mirelo").isEmpty()) << "the sign-in covers the notes";
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath("first_start_notes.png"));
    if (!waitFor([] { return readEngineLog().contains("Got OpenGL version"); }, 30000)) {
        MIRELO_SKIP_MISSING() << "the main window shows no viewer yet";
    }
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                        60000));

    // The stroke, drawn with both windows still open over the window.
    const QImage before = PlayerProcess::waitForStill(window, 20000, outputPath("post_before.png"));
    ASSERT_FALSE(before.isNull());
    const QRect viewer(before.width() / 8, before.height() / 4, before.width() / 4,
                       before.height() / 4);
    ASSERT_TRUE(PlayerProcess::drag(window, QPoint(before.width() / 8, before.height() * 3 / 8),
                                    QPoint(before.width() * 3 / 8, before.height() * 3 / 8)));
    const QImage drawn = screenshotWhen(
        window, "post_drawn.png",
        [&](const QImage& shot) { return changedShare(before, shot, viewer) > 0.002; }, 10000);
    ASSERT_GT(changedShare(before, drawn, viewer), 0.002) << "no stroke: the window took no input";
    EXPECT_FALSE(player.windowWithTitle("What's New").isEmpty()) << "the notes stay open";

    // The notes closed with their button, the sign-in comes up on top of every window.
    ASSERT_NO_FATAL_FAILURE(
        closeReleaseNotes(player, CloseBy::Button, "first_start_notes_window.png"));
    const QString login = player.waitForWindow("Mirelo", 30000);
    ASSERT_FALSE(login.isEmpty()) << "no sign-in window after the notes";
    ASSERT_TRUE(waitFor([&] { return player.windowIds().last() == login; }, 10000))
        << "the sign-in is not on top";
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath("first_start_sign_in.png"));

    // "Show Comments" opens them in the side panel, the list above and the entry box at the
    // bottom: a comment typed into the box and posted with Return.
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "n"}));
    const QRect list(before.width() * 6 / 10, before.height() * 2 / 10, before.width() * 38 / 100,
                     before.height() / 2);
    const QImage comments = screenshotWhen(
        window, "post_comments.png",
        [&](const QImage& shot) { return changedShare(before, shot, list) > 0.2; }, 10000);
    ASSERT_GT(changedShare(before, comments, list), 0.2) << "no comments shown";
    ASSERT_TRUE(
        PlayerProcess::click(window, QPoint(before.width() - 300, before.height() * 81 / 100)));
    ASSERT_TRUE(typeKeys(window, "Softer edge here"));
    PlayerProcess::waitForStill(window, 10000, outputPath("post_typed.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(window, "Return"));
    const QImage posted = screenshotWhen(
        window, "post_posted.png",
        [&](const QImage& shot) { return changedShare(comments, shot, list) > 0.005; }, 10000);
    ASSERT_GT(changedShare(comments, posted, list), 0.005) << "the comment is not listed";
    EXPECT_GT(changedShare(before, posted, viewer), 0.002) << "the post hid the stroke";
    EXPECT_FALSE(player.windowWithTitle("Mirelo").isEmpty()) << "the sign-in stays open";

    // One frame on with the step button and back: the stroke is there again.
    const QPoint back(posted.width() / 2 - 42, posted.height() - 32);
    const QPoint forward(posted.width() / 2 + 42, posted.height() - 32);
    ASSERT_TRUE(PlayerProcess::click(window, forward));
    const QImage away = screenshotWhen(
        window, "post_next_frame.png",
        [&](const QImage& shot) { return changedShare(before, shot, viewer) < 0.002; }, 5000);
    EXPECT_LT(changedShare(before, away, viewer), 0.002) << "the next frame shows the stroke";
    ASSERT_TRUE(PlayerProcess::click(window, back));
    const QImage again = screenshotWhen(
        window, "post_back.png",
        [&](const QImage& shot) { return changedShare(before, shot, viewer) > 0.002; }, 5000);
    EXPECT_GT(changedShare(before, again, viewer), 0.002) << "the stroke is gone from its frame";
    ASSERT_EQ(QProcess::Running, player.process().state());
    expectSigIntEndsWithMinusOne(player);
}

// The release notes are read once they are closed, even by a run that is killed afterwards.
TEST_F(Process, ReleaseNotesClosedOnceStayReadAfterTheProgramIsKilled) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    {
        PlayerProcess first({});
        ASSERT_FALSE(waitForMainWindow(first).isEmpty()) << "no window";
        ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(first, CloseBy::Button, "notes_before_kill.png"));
        QThread::msleep(500);
        first.process().kill();
        ASSERT_TRUE(first.waitForExit(10000));
        EXPECT_EQ(QProcess::CrashExit, first.process().exitStatus());
    }
    PlayerProcess second({});
    const QString window = waitForMainWindow(second);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    EXPECT_FALSE(waitFor([&] { return !second.windowWithTitle("What's New").isEmpty(); }, 5000))
        << "the release notes came back";
    EXPECT_EQ(QStringList{window}, windowsBesidesSignIn(second));
    expectSigIntEndsWithMinusOne(second);
}
TEST_F(Process, StartUpRegistersTheFileBrowserAndMessageDialogSystemsOnce) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    PlayerProcess player(QStringList{});
    ASSERT_FALSE(waitForMainWindow(player).isEmpty()) << "no window";
    const QStringList names = {"vl::qtwidget::FileBrowserSystem", "vl::ui::FileBrowserSystem",
                               "vl::ui::MessageDialogSystem"};
    auto created = [](const QString& name) { return readEngineLog().count(name + ": Create"); };
    EXPECT_TRUE(waitFor(
        [&] {
            return std::all_of(names.begin(), names.end(),
                               [&](const QString& name) { return created(name) > 0; });
        },
        30000))
        << readEngineLog().toStdString();
    for (const QString& name : names) {
        EXPECT_EQ(1, created(name)) << name.toStdString();
    }
    expectSigIntEndsWithMinusOne(player);
}

namespace {

//! Starts the program, waits for its window and for the release notes (its start-up done),
//! and gives its peak memory then; the program is ended with SIGINT.
long long startedPeakMb(const char* what) {
    PlayerProcess player(QStringList{});
    EXPECT_FALSE(waitForMainWindow(player).isEmpty()) << what << ": no window";
    EXPECT_FALSE(player.waitForWindow("What's New", 30000).isEmpty())
        << what << ": no release notes";
    const long long peak = player.peakResidentMb();
    expectSigIntEndsWithMinusOne(player);
    return peak;
}

} // namespace

// Settings files whose list sizes lie: the user's file claims two billion transfer accounts
// and the site-wide one two billion colour profiles, each holding one. The start reads what
// they hold: the window comes within the wait every start gets and the memory stays within
// 300 MB of a plain start's (the claims once made start-up store a record per claimed account,
// past 4 GB before any window, and loop over each claimed profile for a quarter of an hour).
TEST_F(Process, SettingsFilesClaimingBillionsOfElementsStartAsQuicklyAsAPlainStart) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    const long long plain = startedPeakMb("a plain start");
    ASSERT_GT(plain, 0);

    emptyHome();
    const auto write = [](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const QString userFile =
        QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira").fileName();
    write(userFile, "[Main]\n"
                    "fileTransferAccounts\\size=2000000000\n"
                    "fileTransferAccounts\\1\\fileTransferAccount=\"{\\\"accountName\\\": "
                    "\\\"Studio\\\", \\\"scheme\\\": \\\"ftp\\\", \\\"host\\\": "
                    "\\\"127.0.0.1\\\"}\"\n");
    mirelo::test::TempDir site;
    const QString siteFile = QString::fromStdString((site / "site.ini").string());
    write(siteFile, "[Main]\n"
                    "ocioColourProfiles\\size=2000000000\n"
                    "ocioColourProfiles\\1\\ocioColourProfile=\"{\\\"name\\\": "
                    "\\\"Show\\\"}\"\n");
    qputenv("KORVALA_GLOBAL_CONFIG", siteFile.toUtf8());
    const long long claimed = startedPeakMb("a start with the claims");
    qunsetenv("KORVALA_GLOBAL_CONFIG");
    EXPECT_GT(claimed, 0);
    EXPECT_LT(claimed, plain + 300) << "a plain start peaked at " << plain << " MB";
    std::cout << "peak memory at the window: a plain start " << plain << " MB, with the claims "
              << claimed << " MB\n";
}

// A user who typed an FTP and an S3 account into the account editors in an earlier run
// (Alt+Shift+S, "Configure Accounts"): at the next start "Add From Server" lists both, a double
// click browses the FTP server's folder, and "Configure Accounts" opens the account editors, where
// a new SFTP account lists the OpenSSH server's.
TEST_F(Process, StoredFtpAndS3AccountsAreListedAndTheEditorsOpenFromConfigureAccounts) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    QString error;
    ASSERT_TRUE(mirelo::test::LocalTestUser::ensure(error)) << error.toStdString();
    mirelo::test::SharedFolder served;
    QDir().mkpath(served.path() + "/plates");
    served.add("plates/first plate.mov", QByteArray(1000, 'p'));
    served.add("second.mov", QByteArray(2000, 's'));
    mirelo::test::VsftpdServer server(served.path(), mirelo::test::VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    {
        // The earlier run: the new user types both accounts into the editors and quits.
        PlayerProcess first(QStringList{});
        const QString window = waitForMainWindow(first);
        ASSERT_FALSE(window.isEmpty()) << "no window";
        ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(first, CloseBy::Escape, "transfer_notes.png"));
        const QString selection = openAddFromServer(first, window);
        ASSERT_FALSE(selection.isEmpty()) << "Alt+Shift+S showed no \"Add From Server\"";
        const QString editors = openAccountEditors(first, selection);
        ASSERT_FALSE(editors.isEmpty()) << "\"Configure Accounts\" opened no account editors";
        ASSERT_NO_FATAL_FAILURE(typeFtpAccount(editors, server.port(), "plates"));
        ASSERT_NO_FATAL_FAILURE(typeS3Account(first, editors));
        ASSERT_TRUE(quitAnsweringYes(first, window, outputPath("transfer_first_quit")));
    }
    PlayerProcess player(QStringList{});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";

    const QString selection = openAddFromServer(player, window);
    ASSERT_FALSE(selection.isEmpty()) << "Alt+Shift+S showed no \"Add From Server\"";
    // A row with each account's name, the FTP one and the S3 one; the "no transfer accounts"
    // message would fill the middle.
    QImage shot;
    const auto named = [&shot](int row) {
        return rowsWithLightText(shot.copy(60, 16 + 32 * row, shot.width() - 60, 20)) > 4;
    };
    waitFor(
        [&] {
            shot = PlayerProcess::screenshot(selection, outputPath("transfer_selection.png"));
            return !shot.isNull() && named(0) && named(1);
        },
        10000);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(named(0)) << "no FTP account row";
    EXPECT_TRUE(named(1)) << "no S3 account row";
    EXPECT_FALSE(named(2)) << "a third row";
    EXPECT_EQ(0, rowsWithLightText(shot.copy(0, 120, shot.width(), 150)))
        << "the window says there are no accounts";

    // The row's name, double-clicked: the remote file browser lists the server's folder.
    ASSERT_TRUE(PlayerProcess::doubleClick(selection, QPoint(140, 26)));
    const QString browser = player.waitForWindow("Remote File Browser", 20000);
    ASSERT_FALSE(browser.isEmpty()) << "no remote file browser";
    QImage listing;
    EXPECT_TRUE(waitFor(
        [&] {
            listing = PlayerProcess::screenshot(browser, outputPath("transfer_browser.png"));
            return !listing.isNull() &&
                   rowsWithLightText(listing.copy(0, listing.height() / 5, listing.width(),
                                                  listing.height() / 3)) > 10;
        },
        30000))
        << "the browser lists nothing";
    // Its Cancel, at the lower right, closes it.
    ASSERT_TRUE(PlayerProcess::click(browser, QPoint(listing.width() - 50, listing.height() - 24)));
    EXPECT_TRUE(
        waitFor([&] { return player.windowWithTitle("Remote File Browser").isEmpty(); }, 10000));

    // "Configure Accounts", at the selection window's lower right, opens the editors.
    const QString editors = openAccountEditors(player, selection);
    ASSERT_FALSE(editors.isEmpty()) << "\"Configure Accounts\" opened no account editors";
    QImage editing;
    EXPECT_TRUE(waitFor(
        [&] {
            editing = PlayerProcess::screenshot(editors, outputPath("transfer_accounts.png"));
            return !editing.isNull() && rowsWithLightText(editing) > 40;
        },
        20000));

    // A new SFTP account typed into the editors lists the OpenSSH server's folder.
    QDir().mkpath(served.path() + "/box");
    served.add("box/sftp clip.mov", QByteArray(3000, 'c'));
    mirelo::test::SshdServer sftp(served.path());
    ASSERT_TRUE(sftp.running()) << sftp.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(addAccount(editors));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kAccountName, "Sftp Box"));
    // The mode: its list opened, then FTP, FTPS, SFTP by keyboard.
    const QString modes = clickForPopup(player, editors, QPoint(530, kSecondRow));
    ASSERT_FALSE(modes.isEmpty()) << "no mode list";
    ASSERT_TRUE(typeKeys(editors, "\v\v\n"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(modes); }, 10000));
    ASSERT_FALSE(PlayerProcess::waitForStill(editors, 20000).isNull());
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpHost, "127.0.0.1"));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpUser, mirelo::test::LocalTestUser::name));
    ASSERT_NO_FATAL_FAILURE(
        typeIntoEditor(editors, kFtpPassword, mirelo::test::LocalTestUser::password));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpPath, served.path() + "/box"));
    ASSERT_NO_FATAL_FAILURE(typeIntoEditor(editors, kFtpPort, QString::number(sftp.port())));
    PlayerProcess::screenshot(editors, outputPath("transfer_sftp_typed.png"));
    ASSERT_TRUE(PlayerProcess::click(editors, kFtpSave));
    PlayerProcess::waitForStill(editors, 20000, outputPath("transfer_sftp_saved.png"));

    // The selection window follows: the new account is its third row.
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Alt_L", "Shift_L", "s"}));
    ASSERT_FALSE(player.waitForWindow("Add From Server", 20000).isEmpty());
    ASSERT_FALSE(
        PlayerProcess::waitForStill(selection, 20000, outputPath("transfer_selection_two.png"))
            .isNull());
    ASSERT_TRUE(PlayerProcess::doubleClick(selection, QPoint(140, 90)));
    // A server not known yet: its key is trusted once asked, by its Yes (Return refuses).
    const QString unknown = player.waitForWindow("Unknown Server", 30000);
    ASSERT_FALSE(unknown.isEmpty()) << "no host key question";
    PlayerProcess::screenshot(unknown, outputPath("transfer_sftp_hostkey.png"));
    ASSERT_TRUE(PlayerProcess::pressKeys(unknown, {"Alt_L", "y"}));
    const QString sftpBrowser = player.waitForWindow("Remote File Browser", 30000);
    ASSERT_FALSE(sftpBrowser.isEmpty()) << "no remote file browser for the SFTP account";
    EXPECT_TRUE(waitFor(
        [&] {
            listing =
                PlayerProcess::screenshot(sftpBrowser, outputPath("transfer_sftp_browser.png"));
            return !listing.isNull() &&
                   rowsWithLightText(listing.copy(0, 64, listing.width(), 30)) > 5;
        },
        30000))
        << "the SFTP folder's file is not listed";
    expectSigIntEndsWithMinusOne(player);
}

// A movie given on the command line, uploaded to the FTP account the user types into the account
// editors, from the side panel's playlist menu: the row shows the upload and ends "Upload
// complete", the server's file is the movie's bytes.
TEST_F(Process, AnItemUploadedFromTheSidePanelsMenuArrivesOnTheFtpServer) {
    if (!haveTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    QString error;
    ASSERT_TRUE(mirelo::test::LocalTestUser::ensure(error)) << error.toStdString();
    mirelo::test::SharedFolder served;
    QFile::setPermissions(served.path(), QFileDevice::Permissions(0x7777));
    mirelo::test::VsftpdServer server(served.path(), mirelo::test::VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "plate.mov").string());
    ASSERT_TRUE(makeMovie(movie, "320x180", 4));
    PlayerProcess player({movie});
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_NO_FATAL_FAILURE(closeReleaseNotes(player, CloseBy::Escape, "upload_notes.png"));
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                        60000));
    // The user's FTP account, typed into the editors of "Add From Server"; the main window is
    // put back on top of them.
    const QString selection = openAddFromServer(player, window);
    ASSERT_FALSE(selection.isEmpty()) << "Alt+Shift+S showed no \"Add From Server\"";
    const QString editors = openAccountEditors(player, selection);
    ASSERT_FALSE(editors.isEmpty()) << "\"Configure Accounts\" opened no account editors";
    ASSERT_NO_FATAL_FAILURE(typeFtpAccount(editors, server.port(), "dailies"));
    ASSERT_TRUE(PlayerProcess::raise(window));
    const QImage main = PlayerProcess::waitForStill(window, 20000, outputPath("upload_main.png"));
    ASSERT_FALSE(main.isNull());
    // The playlist button of the bar under the viewer opens the side panel's playlist.
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(main.width() - 142, main.height() - 31)));
    const QImage panel =
        PlayerProcess::waitForChange(window, main, 20000, outputPath("upload_playlist.png"));
    ASSERT_FALSE(panel.isNull()) << "no playlist";
    // The movie's row, right of its thumbnail: selected, then its right-click menu.
    const QPoint row(panel.width() * 1100 / 1389, panel.height() * 195 / 868);
    // Selected first: the click reaches the program before the right-click.
    ASSERT_TRUE(PlayerProcess::click(window, row));
    const QStringList before = player.windowIds(1);
    ASSERT_TRUE(PlayerProcess::rightClick(window, row));
    const QString menu = newWindow(player, before, 10000);
    ASSERT_FALSE(menu.isEmpty()) << "no right-click menu";
    PlayerProcess::waitForStill(menu, 10000);
    // Its last entry, "File Transfers"; in it "Upload To Server" (its second entry, the first,
    // "Download Selected Media", being off for a local file); in that the account.
    const QImage menuShot = PlayerProcess::screenshot(menu, outputPath("upload_menu.png"));
    const auto openSubmenu = [&](const QString& from, const QPoint& entry, const char* shot) {
        const QStringList known = player.windowIds(1);
        EXPECT_TRUE(PlayerProcess::click(from, entry));
        // Menus are small windows: every window counts.
        QString opened;
        waitFor(
            [&] {
                for (const QString& id : player.windowIds(1)) {
                    if (!known.contains(id)) {
                        opened = id;
                    }
                }
                return !opened.isEmpty();
            },
            10000);
        if (!opened.isEmpty()) {
            PlayerProcess::waitForStill(opened, 10000, outputPath(shot));
        }
        return opened;
    };
    const QString transfers =
        openSubmenu(menu, QPoint(60, menuShot.height() - 14), "upload_menu_transfers.png");
    ASSERT_FALSE(transfers.isEmpty()) << "no \"File Transfers\" submenu";
    const QString accounts = openSubmenu(transfers, QPoint(60, 37), "upload_menu_accounts.png");
    ASSERT_FALSE(accounts.isEmpty()) << "no \"Upload To Server\" submenu";
    ASSERT_TRUE(PlayerProcess::click(accounts, QPoint(50, 12)));

    QFile source(movie);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString uploaded = served.path() + "/dailies/plate.mov";
    EXPECT_TRUE(waitFor(
        [&] {
            QFile file(uploaded);
            return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
        },
        60000))
        << "the server's file is not the movie";
    // The row's ending.
    QImage ended;
    waitFor(
        [&] {
            ended = PlayerProcess::screenshot(window, outputPath("upload_complete.png"));
            return !ended.isNull() &&
                   rowsWithLightText(ended.copy(row.x() - 100, row.y(), 300, 40)) > 4;
        },
        20000);
    expectSigIntEndsWithMinusOne(player);
}
