// Unsaved work through the ways a run ends without its own close, from an empty home as a new
// user meets it: the system's SIGTERM, a kill with the auto-save on (of one run, and of one of
// two runs on one home), an auto-save folder on a full disk, and kills at the renames of a
// session save and a saved frame.

#include "tests/app/process/playerprocess.h"

#include "app/core/filehash.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace mirelo::processtest;

namespace {

bool haveWorkTools() {
    for (const char* tool : {"ffmpeg", "xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            return false;
        }
    }
    return true;
}

// Places of the preferences window at its size on the "General" tab, and on the "Save" tab.
const QPoint kSaveTab(403, 26);
const QPoint kAutoSaveMode(437, 284);
const QPoint kAutoSaveInterval(280, 346);

QString greyMovie(const mirelo::test::TempDir& dir) {
    const QString movie = QString::fromStdString((dir / "grey.mov").string());
    if (0 != QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                          "color=c=0x808080:s=640x360:r=24:d=4", "-c:v", "mjpeg",
                                          "-q:v", "2", movie})) {
        return QString();
    }
    return movie;
}

QString settingsPath() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira")
        .fileName();
}

//! The run records beside the user's settings, the latest first.
QJsonObject runRecord() {
    const QDir folder = QFileInfo(settingsPath()).absoluteDir();
    for (const QFileInfo& entry :
         folder.entryInfoList({"DuruvaDezira.*.run"}, QDir::Files, QDir::Time)) {
        QFile file(entry.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            return QJsonDocument::fromJson(file.readAll()).object();
        }
    }
    return {};
}

//! The copies in progress of the program's form below `folder`.
QStringList copiesBelow(const QString& folder) {
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (QFileInfo(path).fileName().contains(".~mirelo-")) {
            found << path;
        }
    }
    return found;
}

//! The rename that would give a copy its name is answered with SIGKILL: the `when`th call
//! from now of the system call `call` (strace counts each call apart; a session takes its name
//! with the second `rename`, after the one of the run's record that notes its copy, a frame
//! with the first `renameat2`; strace's path filter does not take a process it attached to).
//! False when strace did not attach.
bool killAtRename(PlayerProcess& player, QProcess& strace, const QString& call, int when) {
    strace.setProcessChannelMode(QProcess::MergedChannels);
    strace.start("strace", {"-p", QString::number(player.process().processId()), "-e",
                            "trace=rename,renameat,renameat2", "-e",
                            QString("inject=%1:signal=KILL:when=%2").arg(call).arg(when)});
    return waitFor(
        [&] {
            strace.waitForReadyRead(50);
            return strace.peek(4096).contains("attached");
        },
        20000);
}

//! Files of the user's own whose names begin with those of the program's files.
QMap<QString, QByteArray> placeUsersOwnFiles(const QStringList& paths) {
    QMap<QString, QByteArray> placed;
    for (const QString& path : paths) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            placed[path] = "the user's own " + path.toUtf8();
            file.write(placed[path]);
        }
    }
    return placed;
}

void expectUntouched(const QMap<QString, QByteArray>& placed) {
    for (auto i = placed.begin(); i != placed.end(); ++i) {
        QFile file(i.key());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == i.value())
            << i.key().toStdString() << " was changed or removed";
    }
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

//! The window, the movie's first frame on it and the release notes closed; empty on failure.
QString startWithMovie(PlayerProcess& player) {
    const QString window = waitForMainWindow(player);
    if (window.isEmpty() || !closeReleaseNotesIfShown(player) ||
        !waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); },
                 60000)) {
        return QString();
    }
    return window;
}

//! The auto-save switched on as a user does it: "Edit" → "Preferences...", the "Save" tab,
//! "Mode" "On" and "Interval" one minute (which restarts the auto-save timer), then Escape,
//! which closes the window and stores the preferences.
void switchAutoSaveOnInThePreferences(PlayerProcess& player) {
    const QString preferences = openPreferences(player);
    ASSERT_FALSE(preferences.isEmpty()) << "no preferences window";
    const QImage general =
        PlayerProcess::screenshot(preferences, outputPath("autosave_preferences.png"));
    ASSERT_TRUE(PlayerProcess::click(preferences, kSaveTab));
    const QImage save = PlayerProcess::waitForChange(preferences, general, 10000,
                                                     outputPath("autosave_save_tab.png"));
    ASSERT_FALSE(save.isNull()) << "the \"Save\" tab did not show";
    const QString modes = clickForPopup(player, preferences, kAutoSaveMode);
    ASSERT_FALSE(modes.isEmpty()) << "no list of auto-save modes";
    ASSERT_TRUE(typeKeys(modes, "\v\n"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(modes); }, 10000));
    // "On" enables the rows below it.
    const QImage on =
        PlayerProcess::waitForChange(preferences, save, 10000, outputPath("autosave_on.png"));
    ASSERT_FALSE(on.isNull()) << "\"Mode\" did not become \"On\"";
    ASSERT_TRUE(PlayerProcess::click(preferences, kAutoSaveInterval));
    ASSERT_TRUE(typeKeys(preferences, "^a1"));
    // "1 Minute".
    ASSERT_FALSE(PlayerProcess::waitForChange(
                     preferences, on, 10000, outputPath("autosave_one_minute.png"),
                     QRect(kAutoSaveInterval - QPoint(20, 12), QSize(120, 24)), 0.01)
                     .isNull())
        << "the interval did not change";
    ASSERT_TRUE(PlayerProcess::pressKey(preferences, "Escape"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Preferences").isEmpty(); }, 10000))
        << "Escape left the preferences open";
}

//! The part of the window the viewer takes, wherever the side panel is.
QRect viewerArea(const QImage& shot) {
    return QRect(shot.width() / 16, shot.height() / 8, shot.width() / 2, shot.height() / 2);
}

//! A stroke across the viewer, then its comment typed into the side panel's box and posted.
void drawAndComment(const QString& window, const QString& comment, const QString& shots) {
    const QImage before =
        PlayerProcess::waitForStill(window, 20000, outputPath(shots + "_before.png"));
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(PlayerProcess::drag(window, QPoint(before.width() / 8, before.height() * 3 / 8),
                                    QPoint(before.width() * 3 / 8, before.height() * 3 / 8)));
    const QImage drawn = PlayerProcess::waitForChange(
        window, before, 10000, outputPath(shots + "_drawn.png"), viewerArea(before), 0.002);
    ASSERT_FALSE(drawn.isNull()) << "no stroke on the viewer";
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "n"}));
    const QImage comments = PlayerProcess::waitForChange(window, drawn, 10000);
    ASSERT_FALSE(comments.isNull()) << "no comments shown";
    ASSERT_TRUE(
        PlayerProcess::click(window, QPoint(before.width() - 300, before.height() * 81 / 100)));
    ASSERT_TRUE(typeKeys(window, comment));
    ASSERT_TRUE(PlayerProcess::pressKey(window, "Return"));
    const QImage commented =
        PlayerProcess::waitForChange(window, comments, 10000, outputPath(shots + "_commented.png"));
    ASSERT_FALSE(commented.isNull()) << "the comment is not listed";
    // The posted comment holds the first stroke (shown again when it is picked); a second
    // stroke after it stays a drawing of the frame.
    ASSERT_TRUE(PlayerProcess::drag(window, QPoint(before.width() / 8, before.height() / 2),
                                    QPoint(before.width() * 3 / 8, before.height() / 2)));
    ASSERT_FALSE(PlayerProcess::waitForChange(window, commented, 10000,
                                              outputPath(shots + "_second_stroke.png"),
                                              viewerArea(before), 0.002)
                     .isNull())
        << "no second stroke on the viewer";
}

//! The next start offers the work back; Yes opens it, and the stroke is on its frame (the
//! picture changes when a frame step takes it away).
void expectWorkOfferedBackWithTheStroke(const QString& shots) {
    PlayerProcess again({});
    const QString window = waitForMainWindow(again);
    ASSERT_FALSE(window.isEmpty()) << "no window at the next start";
    // The question, a box without a title of its own, over the window (the asset service's
    // sign-in comes up at every start beside it).
    QString offer;
    waitFor(
        [&] {
            for (const QString& id : again.windowIds()) {
                if (id != window && PlayerProcess::windowTitle(id) != "Mirelo") {
                    offer = id;
                    return true;
                }
            }
            return false;
        },
        30000);
    ASSERT_FALSE(offer.isEmpty()) << "the work is not offered back";
    PlayerProcess::screenshot(offer, outputPath(shots + "_offer.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(offer, "Return"));
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << "the work did not open";
    const QImage opened =
        PlayerProcess::waitForStill(window, 20000, outputPath(shots + "_reopened.png"));
    ASSERT_FALSE(opened.isNull());
    const QPoint forward(opened.width() / 2 + 42, opened.height() - 32);
    ASSERT_TRUE(PlayerProcess::click(window, forward));
    const QImage away = PlayerProcess::waitForChange(
        window, opened, 10000, outputPath(shots + "_next_frame.png"), viewerArea(opened), 0.002);
    EXPECT_FALSE(away.isNull()) << "the reopened frame shows no stroke";
    ::kill(static_cast<pid_t>(again.process().processId()), SIGINT);
    EXPECT_TRUE(again.waitForExit(30000));
}

class UnsavedWork : public NewUserCase {};

} // namespace

// A desktop's log-out sends SIGTERM: the drawing and comment go to the auto-save folder, the
// settings are written, and the next start offers them back.
TEST_F(UnsavedWork, SigTermKeepsTheDrawingAndCommentWhichTheNextStartOffersBack) {
    if (!haveWorkTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    {
        PlayerProcess player({movie});
        const QString window = startWithMovie(player);
        ASSERT_FALSE(window.isEmpty()) << "no window with the movie";
        ASSERT_NO_FATAL_FAILURE(drawAndComment(window, "Softer edge here", "sigterm"));
        ::kill(static_cast<pid_t>(player.process().processId()), SIGTERM);
        ASSERT_TRUE(player.waitForExit(30000)) << "SIGTERM did not end the program";
        EXPECT_EQ(QProcess::CrashExit, player.process().exitStatus()) << "not ended by SIGTERM";
    }
    const QJsonObject record = runRecord();
    EXPECT_EQ("SIGTERM", record.value("endedBy").toString());
    const QString work = record.value("work").toString();
    ASSERT_TRUE(QFileInfo(work).isFile()) << work.toStdString();
    const QByteArray saved = fileBytes(work);
    EXPECT_TRUE(saved.contains("Softer edge here")) << "the comment is not in the saved work";
    // The comment's stroke in the comment, the later one among the frame's drawings.
    EXPECT_TRUE(saved.contains("\"points\"") && saved.contains("\"xpos\""))
        << "the strokes are not in the saved work:\n"
        << saved.toStdString();
    EXPECT_TRUE(
        QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira")
                      .fileName())
            .isFile())
        << "the settings were not written";
    ASSERT_NO_FATAL_FAILURE(expectWorkOfferedBackWithTheStroke("sigterm"));
}

// A new user switches the auto-save on in the preferences (one minute): a run that is killed
// leaves its auto-saved work, which the next start offers back.
TEST_F(UnsavedWork, AKilledRunsAutoSavedWorkIsOfferedBack) {
    if (!haveWorkTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    {
        PlayerProcess player({movie});
        const QString window = startWithMovie(player);
        ASSERT_FALSE(window.isEmpty()) << "no window with the movie";
        ASSERT_NO_FATAL_FAILURE(switchAutoSaveOnInThePreferences(player));
        ASSERT_NO_FATAL_FAILURE(drawAndComment(window, "Warmer sky", "autosave"));
        ASSERT_TRUE(waitFor(
            [] {
                const QString work = runRecord().value("work").toString();
                return QFileInfo(work).isFile() && fileBytes(work).contains("Warmer sky");
            },
            150000))
            << "no auto-save within two and a half minutes";
        player.process().kill();
        ASSERT_TRUE(player.waitForExit(10000));
    }
    ASSERT_NO_FATAL_FAILURE(expectWorkOfferedBackWithTheStroke("autosave"));
}

// A session save killed between writing its copy and renaming it over the file: the file is
// the one saved before, the next start removes the copy, and the user's files whose names
// begin with the session's or the settings' stay as they were.
TEST_F(UnsavedWork, ASaveKilledAtItsRenameLeavesTheFileWholeAndTheNextStartRemovesTheCopy) {
    if (!haveWorkTools() || !mirelo::test::haveProgram("strace")) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop, ImageMagick's import or strace missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    const QString session = QString::fromStdString((dir / "review.mvs").string());
    {
        // The session as an earlier save left it.
        char hash[64] = {};
        GetShortHashForFile(movie.toUtf8().constData(), hash);
        QFile out(session);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QJsonObject item{{"name", "grey.mov"},      {"filePath", movie},
                               {"sourceFilePath", movie}, {"hash", QString::fromLatin1(hash)},
                               {"lastDisplayedFrame", 0}, {"annotations", QJsonArray()}};
        out.write(QJsonDocument(QJsonObject{{"groups", QJsonArray()},
                                            {"movies", QJsonArray{QJsonValue(item)}}})
                      .toJson());
    }
    const QByteArray before = fileBytes(session);
    // The user's own files beside the session and the settings: a load, a save and two starts
    // leave them as they are.
    const QMap<QString, QByteArray> users =
        placeUsersOwnFiles({session + ".backup", session + ".200101", session + ".README",
                            settingsPath() + ".backup", settingsPath() + ".before"});
    {
        PlayerProcess player({session});
        const QString window = startWithMovie(player);
        ASSERT_FALSE(window.isEmpty()) << "the session did not open";
        const QImage still = PlayerProcess::waitForStill(window, 20000);
        ASSERT_TRUE(PlayerProcess::drag(window, QPoint(still.width() / 8, still.height() * 3 / 8),
                                        QPoint(still.width() * 3 / 8, still.height() * 3 / 8)));
        QProcess strace;
        ASSERT_TRUE(killAtRename(player, strace, "rename", 2)) << strace.readAll().toStdString();
        ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "s"}));
        ASSERT_TRUE(player.waitForExit(30000)) << "the save was not stopped at its rename";
        strace.waitForFinished(10000);
    }
    const QString folder = QString::fromStdString(dir.path().string());
    const QStringList copies = copiesBelow(folder);
    ASSERT_EQ(1, copies.size()) << "the kill came before the copy was written";
    EXPECT_EQ(before, fileBytes(session)) << "the session file changed";
    {
        PlayerProcess next({session});
        ASSERT_FALSE(startWithMovie(next).isEmpty()) << "the session did not open";
        EXPECT_TRUE(copiesBelow(folder).isEmpty()) << "the copy stays";
        EXPECT_EQ(before, fileBytes(session));
        ::kill(static_cast<pid_t>(next.process().processId()), SIGINT);
        EXPECT_TRUE(next.waitForExit(30000));
    }
    expectUntouched(users);
}

// A frame saved with Alt+A and killed at its rename: the next start removes its copy, and the
// user's files beside the frames stay.
TEST_F(UnsavedWork, AFrameKilledAtItsRenameLeavesACopyThatTheNextStartRemoves) {
    if (!haveWorkTools() || !mirelo::test::haveProgram("strace")) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop, ImageMagick's import or strace missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    {
        PlayerProcess player({movie});
        const QString window = startWithMovie(player);
        ASSERT_FALSE(window.isEmpty()) << "no window with the movie";
        ASSERT_FALSE(PlayerProcess::waitForStill(window, 20000).isNull());
        QProcess strace;
        ASSERT_TRUE(killAtRename(player, strace, "renameat2", 1)) << strace.readAll().toStdString();
        ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Alt_L", "a"}));
        ASSERT_TRUE(player.waitForExit(30000)) << "the frame was not stopped at its rename";
        strace.waitForFinished(10000);
    }
    const QStringList copies = copiesBelow(documents);
    ASSERT_EQ(1, copies.size()) << "the kill came before the frame's copy was written";
    const QString copy = copies.first();
    const QString frame = copy.left(copy.indexOf(".~mirelo-"));
    const QMap<QString, QByteArray> users =
        placeUsersOwnFiles({frame + ".backup", frame + ".200101"});
    {
        PlayerProcess next({});
        ASSERT_FALSE(waitForMainWindow(next).isEmpty());
        EXPECT_TRUE(copiesBelow(documents).isEmpty()) << "the frame's copy stays";
        ::kill(static_cast<pid_t>(next.process().processId()), SIGINT);
        EXPECT_TRUE(next.waitForExit(30000));
    }
    expectUntouched(users);
}
namespace {

//! Every run record beside the user's settings, by file name.
QMap<QString, QJsonObject> runRecords() {
    QMap<QString, QJsonObject> records;
    const QDir folder = QFileInfo(settingsPath()).absoluteDir();
    for (const QFileInfo& entry : folder.entryInfoList({"DuruvaDezira.*.run"}, QDir::Files)) {
        QFile file(entry.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            records[entry.fileName()] = QJsonDocument::fromJson(file.readAll()).object();
        }
    }
    return records;
}

//! The window that the program's close brings up next, once the one before is gone.
QString nextQuestion(PlayerProcess& player, const QStringList& known, const QString& gone) {
    if (!gone.isEmpty() && !waitFor([&] { return !player.windowIds().contains(gone); }, 10000)) {
        return QString();
    }
    return newWindow(player, known, 10000);
}

} // namespace

// Two runs of one user on one home (each with its runtime folder, as from two sessions), both
// drawing with the auto-save on: the one killed is offered back at the next start; the one that
// closed through its own close took away only its own record.
TEST_F(UnsavedWork, OfTwoRunsOnOneHomeTheKilledOnesWorkIsOfferedBack) {
    if (!haveWorkTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    {
        PlayerProcess first({movie});
        const QString firstWindow = startWithMovie(first);
        ASSERT_FALSE(firstWindow.isEmpty()) << "no window with the movie";
        ASSERT_NO_FATAL_FAILURE(switchAutoSaveOnInThePreferences(first));
        // The second run reads the preferences the first stored: the auto-save is on in both.
        PlayerProcess second({movie}, {}, QDir::homePath() + "/second-session-runtime");
        const QString secondWindow = waitForMainWindow(second);
        ASSERT_FALSE(secondWindow.isEmpty()) << "the second run has no window";
        ASSERT_TRUE(closeReleaseNotesIfShown(second));
        ASSERT_NO_FATAL_FAILURE(drawAndComment(firstWindow, "Killed runs note", "two_first"));
        ASSERT_NO_FATAL_FAILURE(drawAndComment(secondWindow, "Closed runs note", "two_second"));
        ASSERT_TRUE(waitFor(
            [] {
                int saved = 0;
                for (const QJsonObject& record : runRecords()) {
                    const QByteArray work = fileBytes(record.value("work").toString());
                    saved += work.contains("Killed runs note") || work.contains("Closed runs note");
                }
                return 2 == saved;
            },
            150000))
            << "the two runs did not both auto-save within two and a half minutes";
        first.process().kill();
        ASSERT_TRUE(first.waitForExit(10000));
        // The second closes through its own close: "Are you sure...?" Yes, the unsaved work's
        // question No (Escape).
        const QStringList known = second.windowIds();
        ASSERT_TRUE(PlayerProcess::pressKeys(secondWindow, {"Control_L", "q"}));
        const QString closeBox = nextQuestion(second, known, {});
        ASSERT_FALSE(closeBox.isEmpty()) << "no close question";
        ASSERT_TRUE(PlayerProcess::pressKey(closeBox, "Return"));
        const QString saveBox = nextQuestion(second, known, closeBox);
        ASSERT_FALSE(saveBox.isEmpty()) << "no question about the unsaved work";
        ASSERT_TRUE(PlayerProcess::pressKey(saveBox, "Escape"));
        ASSERT_TRUE(second.waitForExit(30000)) << "the second run did not close";
        EXPECT_EQ(0, second.process().exitCode());
    }
    const QMap<QString, QJsonObject> left = runRecords();
    ASSERT_EQ(1, left.size()) << QStringList(left.keys()).join(" ").toStdString();
    EXPECT_TRUE(fileBytes(left.first().value("work").toString()).contains("Killed runs note"))
        << QJsonDocument(left.first()).toJson().toStdString()
        << fileBytes(left.first().value("work").toString()).left(2000).toStdString();
    ASSERT_NO_FATAL_FAILURE(expectWorkOfferedBackWithTheStroke("two_runs"));
}

// An auto-save folder on a full disk: the person is told, in a box naming the folder and the
// system's reason, and SIGTERM's work goes to the run's own folder in the user's data folder,
// which the next start offers back.
TEST_F(UnsavedWork, AFullAutoSaveFolderIsToldAndTheNextStartOffersSigTermsWorkBack) {
    if (!haveWorkTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop or ImageMagick's import missing";
    }
    if (::geteuid() != 0) {
        MIRELO_SKIP_MISSING() << "a small file system of the test's own needs root";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    const QString autoSave = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                             "/Mirelo Player/Autosave";
    ASSERT_TRUE(QDir().mkpath(autoSave));
    if (::mount("tmpfs", autoSave.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0) {
        MIRELO_SKIP_MISSING() << "tmpfs could not be mounted: " << std::strerror(errno);
    }
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(path.toLocal8Bit().constData(), MNT_DETACH); }
    } unmount{autoSave};
    {
        QFile filler(autoSave + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
    }
    {
        PlayerProcess player({movie});
        const QString window = startWithMovie(player);
        ASSERT_FALSE(window.isEmpty()) << "no window with the movie";
        ASSERT_NO_FATAL_FAILURE(switchAutoSaveOnInThePreferences(player));
        ASSERT_NO_FATAL_FAILURE(drawAndComment(window, "Kept beside a full disk", "full"));
        const QString told = newWindow(player, player.windowIds(), 150000);
        ASSERT_FALSE(told.isEmpty()) << "nobody was told within two and a half minutes";
        EXPECT_FALSE(PlayerProcess::waitForStill(told, 20000, outputPath("full_autosave_told.png"))
                         .isNull());
        ::kill(static_cast<pid_t>(player.process().processId()), SIGTERM);
        ASSERT_TRUE(player.waitForExit(30000)) << "SIGTERM did not end the program";
    }
    const QJsonObject record = runRecord();
    EXPECT_EQ("SIGTERM", record.value("endedBy").toString());
    const QString work = record.value("work").toString();
    EXPECT_TRUE(
        work.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)))
        << work.toStdString();
    EXPECT_TRUE(fileBytes(work).contains("Kept beside a full disk")) << work.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectWorkOfferedBackWithTheStroke("full"));
}

// A session saved under a new name (Ctrl+Shift+S, a name typed into the file dialog) and killed
// at its rename: no file takes the name, and the next start, which knows nothing of the name,
// removes the copy and leaves the user's file beside it.
TEST_F(UnsavedWork, ASessionSavedAsANewNameAndKilledAtItsRenameLeavesACopyTheNextStartRemoves) {
    if (!haveWorkTools() || !mirelo::test::haveProgram("strace")) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop, ImageMagick's import or strace missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    const QString folder = QString::fromStdString(dir.path().string());
    const QString session = QDir(folder).filePath("renamed.mvs");
    const QMap<QString, QByteArray> users = placeUsersOwnFiles({session + ".backup"});
    {
        PlayerProcess player({movie});
        const QString window = startWithMovie(player);
        ASSERT_FALSE(window.isEmpty()) << "no window with the movie";
        const QImage still = PlayerProcess::waitForStill(window, 20000);
        ASSERT_TRUE(PlayerProcess::drag(window, QPoint(still.width() / 8, still.height() * 3 / 8),
                                        QPoint(still.width() * 3 / 8, still.height() * 3 / 8)));
        ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "Shift_L", "s"}));
        const QString dialog = player.waitForWindow("Save Session", 10000);
        ASSERT_FALSE(dialog.isEmpty()) << "no file dialog";
        ASSERT_FALSE(PlayerProcess::waitForStill(dialog, 20000).isNull());
        QProcess strace;
        ASSERT_TRUE(killAtRename(player, strace, "rename", 2)) << strace.readAll().toStdString();
        ASSERT_TRUE(typeKeys(dialog, session + "\n"));
        ASSERT_TRUE(player.waitForExit(30000)) << "the save was not stopped at its rename";
        strace.waitForFinished(10000);
    }
    ASSERT_EQ(1, copiesBelow(folder).size()) << "the kill came before the copy was written";
    EXPECT_FALSE(QFileInfo::exists(session));
    {
        PlayerProcess next({});
        ASSERT_FALSE(waitForMainWindow(next).isEmpty());
        EXPECT_TRUE(copiesBelow(folder).isEmpty()) << "the copy stays";
        ::kill(static_cast<pid_t>(next.process().processId()), SIGINT);
        EXPECT_TRUE(next.waitForExit(30000));
    }
    EXPECT_FALSE(QFileInfo::exists(session));
    expectUntouched(users);
}

// A notes PDF ("Annotations" > "Export Notes To PDF" > "Notes Only", by keyboard) killed at its
// rename: the next start removes its copy and leaves the user's file beside it.
TEST_F(UnsavedWork, ANotesPdfKilledAtItsRenameLeavesACopyThatTheNextStartRemoves) {
    if (!haveWorkTools() || !mirelo::test::haveProgram("strace")) {
        MIRELO_SKIP_MISSING() << "ffmpeg, xwininfo, xprop, ImageMagick's import or strace missing";
    }
    mirelo::test::TempDir dir;
    const QString movie = greyMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    {
        PlayerProcess player({movie});
        const QString window = startWithMovie(player);
        ASSERT_FALSE(window.isEmpty()) << "no window with the movie";
        ASSERT_NO_FATAL_FAILURE(drawAndComment(window, "Into the notes", "notes_pdf"));
        QProcess strace;
        ASSERT_TRUE(killAtRename(player, strace, "renameat2", 1)) << strace.readAll().toStdString();
        // "Session", "Playlist", "Edit", then "Annotations": "Clear Current Frame", "Save
        // Current Frame", "Export Notes To PDF", whose "Notes and Annotations" comes before
        // "Notes Only".
        ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Alt_L"}));
        int step = 0;
        for (const QString& key :
             {"Right", "Right", "Right", ">Down", "Down", "Down", ">Right", "Down", "Return"}) {
            const bool opens = key.startsWith('>');
            const QStringList before = opens ? popupIds(player) : QStringList();
            ASSERT_TRUE(PlayerProcess::pressKeys(window, {opens ? key.mid(1) : key}));
            if (opens) {
                const QString menu = waitForPopup(player, before, 5000);
                ASSERT_FALSE(menu.isEmpty()) << "no menu at step " << step;
                PlayerProcess::waitForStill(menu, 5000,
                                            outputPath(QString("notes_pdf_menu_%1.png").arg(step)));
            }
            ++step;
        }
        ASSERT_TRUE(player.waitForExit(60000)) << "the PDF was not stopped at its rename";
        strace.waitForFinished(10000);
    }
    const QStringList copies = copiesBelow(documents);
    ASSERT_EQ(1, copies.size()) << "the kill came before the PDF's copy was written";
    const QString pdf = copies.first().left(copies.first().indexOf(".~mirelo-"));
    EXPECT_TRUE(pdf.endsWith("notes.pdf")) << pdf.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    const QMap<QString, QByteArray> users = placeUsersOwnFiles({pdf + ".backup"});
    {
        PlayerProcess next({});
        ASSERT_FALSE(waitForMainWindow(next).isEmpty());
        EXPECT_TRUE(copiesBelow(documents).isEmpty()) << "the PDF's copy stays";
        ::kill(static_cast<pid_t>(next.process().processId()), SIGINT);
        EXPECT_TRUE(next.waitForExit(30000));
    }
    expectUntouched(users);
}
