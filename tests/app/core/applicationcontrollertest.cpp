/*
 * Exercises the application controller against the real file system, environment and event loop:
 * path mapping, the run's private temporary folder and its purges, custom URLs, guest control and
 * status text. Tests reach one shared controller through GetApplicationController() and put
 * lambdas in two hook tables to answer it and to record what it asks for. The service hooks,
 * environment variables, temporary folder and controller outlive a test body, so the fixture's
 * teardown resets them. The purge tests plant folders in the system's temporary directory and
 * expect exact counts.
 */
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>

#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using mirelo::test::TempDir;

QString qPath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

class ApplicationControllerTest : public testing::Test {
protected:
    // The service hooks go first, because their lambdas refer to locals of a test body that has
    // already returned. The temporary folder goes before the reset, while the controller that made
    // it is still current. The entries of GetApplicationHooks() are not reset here, so a test that
    // sets them has to clear them itself.
    void TearDown() override {
        GetServiceHooks() = ServiceHooks();
        for (const char* name : {"KV_OS_PATH_OSX", "KV_OS_PATH_LINUX", "KV_OS_PATH_WINDOWS"}) {
            qunsetenv(name);
        }
        GetApplicationController()->RemoveKorvalaTempFolder();
        ResetApplicationControllerForTests();
    }
};

} // namespace

TEST_F(ApplicationControllerTest, MapsOnlyTheLeadingPrefix) {
    struct Case {
        const char* osx;
        const char* linux;
        const char* windows;
        QString path;
        QString mapped;
    };
    // The first row turns X:/a/x:/b into /mnt/x/a/x:/b: the leading X: is replaced and the later
    // x: stays. The second matches without regard to case, although the variable lacks the leading
    // slash. An empty Linux value, as in the third, leaves the path alone. The fourth adds a
    // missing leading slash to the target and copes with trailing separators. In the sixth, the P:
    // that ends up behind the new prefix is not mapped in turn.
    const std::vector<Case> cases = {
        {"", "/mnt/x", "X:", "X:/a/x:/b", "/mnt/x/a/x:/b"},
        {"Volumes/Projects", "/mnt/projects", "", "/volumes/projects/a.mov", "/mnt/projects/a.mov"},
        {"Volumes/Projects", "", "", "/Volumes/Projects/a.mov", "/Volumes/Projects/a.mov"},
        {"", "mnt/projects/", "P:\\", "p:\\show\\shot.mov", "/mnt/projects/show/shot.mov"},
        {"", "", "", "C:\\a\\b.mov", "C:/a/b.mov"},
        {"/Volumes/P", "/mnt/p", "P:", "/Volumes/P/P:/x", "/mnt/p/P:/x"},
        {"", "/mnt/p", "P:", "/elsewhere/P:/x", "/elsewhere/P:/x"},
    };
    for (const auto& c : cases) {
        // The three are set for each row, empty ones included, so that no row inherits a prefix
        // from the row before.
        qputenv("KV_OS_PATH_OSX", c.osx);
        qputenv("KV_OS_PATH_LINUX", c.linux);
        qputenv("KV_OS_PATH_WINDOWS", c.windows);
        // The conversion changes its argument as well as returning the result, so it gets a copy;
        // the backslash check below looks at that copy.
        QString path = c.path;
        EXPECT_EQ(c.mapped, GetApplicationController()->ConvertPathViaEnvironmentVariables(path))
            << c.path.toStdString();
        EXPECT_FALSE(path.contains('\\'));
    }
}

TEST_F(ApplicationControllerTest, ResolvesHomeAndLinks) {
    auto* controller = GetApplicationController();
    QString path = "~/shots/a.mov";
    EXPECT_EQ(QDir::homePath() + "/shots/a.mov", controller->CheckAndResolveHomeDirectory(path));
    EXPECT_EQ(QDir::homePath() + "/shots/a.mov", path);
    // Only a leading ~/ stands for the home directory. A bare ~, a ~user/ and a ~ further along
    // the path pass through as they are.
    for (const QString& unchanged : {QString("~"), QString("~user/a"), QString("/a/~/b")}) {
        QString p = unchanged;
        EXPECT_EQ(unchanged, controller->CheckAndResolveHomeDirectory(p));
    }
    TempDir dir;
    std::ofstream(dir / "target.mov") << "x";
    std::filesystem::create_symlink(dir / "target.mov", dir / "link.mov");
    QString link = qPath(dir / "link.mov");
    QFileInfo info;
    // The second argument is left describing the file the link led to, which is why it no longer
    // reports a link afterwards.
    EXPECT_EQ(qPath(dir / "target.mov"), controller->CheckAndResolveSymLinks(link, info));
    EXPECT_FALSE(info.isSymLink());
    QString plain = qPath(dir / "target.mov");
    EXPECT_EQ(plain, controller->CheckAndResolveSymLinks(plain));
}

TEST_F(ApplicationControllerTest, TemporaryFolderIsPrivateAndFixedForTheRun) {
    auto* controller = GetApplicationController();
    const QString path = controller->GetKorvalaTempPath();
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(QDir::tempPath()) +
                                   "/rovevuvad[A-Za-z0-9]{6}$")
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    // lstat looks at the entry itself, so a symbolic link in the folder's place would not pass by
    // its target's mode.
    struct stat st = {};
    ASSERT_EQ(0, ::lstat(QFile::encodeName(path).constData(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    EXPECT_EQ(path, controller->GetKorvalaTempPath());
    // Deleting the folder behind the controller's back must not change the answer: the next call
    // returns the same path and makes the folder again.
    QDir(path).removeRecursively();
    EXPECT_EQ(path, controller->GetKorvalaTempPath());
    EXPECT_TRUE(QFileInfo(path).isDir());

    // The check needs the parent folder to be there: sub is created and counts as inside, though
    // a.otio does not exist, while a file under missing does not count.
    QDir(path).mkpath("sub");
    EXPECT_TRUE(controller->FilePathContainsKorvalaTempPath(path + "/a.otio"));
    EXPECT_TRUE(controller->FilePathContainsKorvalaTempPath(path + "/sub/a.otio"));
    // This sibling's path begins with the folder's full path, so a plain comparison of leading
    // text would wrongly take it for the inside.
    QDir().mkpath(path + "x");
    EXPECT_FALSE(controller->FilePathContainsKorvalaTempPath(path + "x/a.otio"));
    EXPECT_FALSE(controller->FilePathContainsKorvalaTempPath(path + "/missing/a.otio"));
    QDir(path + "x").removeRecursively();

    controller->RemoveKorvalaTempFolder();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// At start-up only the folders of runs that have ended go, however they ended: a killed or
// crashed run leaves its folder (and a sequence's timeline in it) with a lock file whose lock
// the system let go of; a running one's lock is held, and a folder without a lock file is taken
// as an ended run's only once it has not changed for an hour.
TEST_F(ApplicationControllerTest, StartUpPurgeTakesOnlyTheFoldersOfEndedRuns) {
    const QString temp = QDir::tempPath();
    ApplicationController* controller = GetApplicationController();
    const QString own = controller->GetKorvalaTempPath();
    EXPECT_TRUE(QFileInfo::exists(own + "/.run.lock"));
    for (const char* name :
         {"rovevuvadEnded1", "rovevuvadLive01", "rovevuvadFresh1", "rovevuvadStale1"}) {
        QDir(temp + "/" + name).removeRecursively();
        QDir().mkpath(temp + "/" + name);
        std::ofstream((temp + "/" + name + "/mirelo-media-x.otio").toStdString()) << "{}";
    }
    // A run that ended without closing left its lock file, which no process holds; a running
    // one holds its lock.
    std::ofstream((temp + "/rovevuvadEnded1/.run.lock").toStdString()) << "";
    const QByteArray liveLock = QFile::encodeName(temp + "/rovevuvadLive01/.run.lock");
    // A flock belongs to the open file, not to the process, so a lock taken through this
    // descriptor also turns away a second open of the same file here. That lets one process play
    // the other running program; the descriptor has to stay open until the checks are done.
    const int live = ::open(liveLock.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_LE(0, live);
    ASSERT_EQ(0, ::flock(live, LOCK_EX | LOCK_NB));
    const QByteArray stale = QFile::encodeName(temp + "/rovevuvadStale1");
    const struct timeval twoHoursAgo[2] = {{::time(nullptr) - 7200, 0},
                                           {::time(nullptr) - 7200, 0}};
    // Set last, since creating the file inside has just renewed the folder's change time. 7200
    // seconds is well past the hour that a folder without a lock file is given.
    ASSERT_EQ(0, ::utimes(stale.constData(), twoHoursAgo));
    // Folders whose names hold the mark but are not of the program's form (the mark and six
    // letters or digits) are the user's own, however old.
    const char* const others[] = {"x-rovevuvad-user-notes", "rovevuvadEnded12", "rovevuvad-a.b_"};
    // None fits the form: the first has text before the mark, Ended12 is seven characters long,
    // and -a.b_ holds signs other than letters and digits.
    for (const char* name : others) {
        QDir(temp + "/" + name).removeRecursively();
        QDir().mkpath(temp + "/" + name);
        std::ofstream((temp + "/" + name + "/notes.txt").toStdString()) << "mine";
        ASSERT_EQ(0, ::utimes(QFile::encodeName(temp + "/" + name).constData(), twoHoursAgo));
    }

    // Two go: Ended1, whose lock file nobody holds, and Stale1, which has none and is two hours
    // old. Live01 stays because its lock is held, Fresh1 because it was made a moment ago. These
    // last two make up the count of the unrestricted purge further down.
    EXPECT_EQ(2, controller->PurgeKorvalaTempFolders(true));
    EXPECT_FALSE(QFileInfo::exists(temp + "/rovevuvadEnded1"));
    EXPECT_FALSE(QFileInfo::exists(temp + "/rovevuvadStale1"));
    EXPECT_TRUE(QFileInfo::exists(temp + "/rovevuvadLive01/mirelo-media-x.otio"));
    EXPECT_TRUE(QFileInfo::exists(temp + "/rovevuvadFresh1/mirelo-media-x.otio"));
    EXPECT_TRUE(QFileInfo(own).isDir());

    // The menu's purge takes every other folder of the program, running or not.
    EXPECT_EQ(2, controller->PurgeKorvalaTempFolders());
    EXPECT_TRUE(QFileInfo(own).isDir());
    for (const char* name : others) {
        EXPECT_TRUE(QFileInfo::exists(temp + "/" + name + "/notes.txt")) << name;
        QDir(temp + "/" + name).removeRecursively();
    }
    ::close(live);
}

// The start-up's purge runs on a thread of its own (a crashed run's folder may be large): it
// takes what the purge of ended runs takes, once a run, and a controller that goes while it is
// under way stops it between two folders, each folder left gone or whole.
TEST_F(ApplicationControllerTest,
       TheStartUpPurgeTakesEndedRunsFoldersOnceARunAndStopsBetweenFoldersWithTheController) {
    const QString temp = QDir::tempPath();
    auto makeEnded = [&temp](const QString& name, int files) {
        QDir(temp + "/" + name).removeRecursively();
        QDir().mkpath(temp + "/" + name);
        std::ofstream((temp + "/" + name + "/.run.lock").toStdString()) << "";
        for (int i = 0; i < files; ++i) {
            std::ofstream(
                (temp + "/" + name + "/frame." + QString::number(i) + ".exr").toStdString())
                << "x";
        }
    };
    makeEnded("rovevuvadAside1", 50);
    QDir().mkpath(temp + "/rovevuvadAliveA");
    const QByteArray liveLock = QFile::encodeName(temp + "/rovevuvadAliveA/.run.lock");
    const int live = ::open(liveLock.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_LE(0, live);
    ASSERT_EQ(0, ::flock(live, LOCK_EX | LOCK_NB));

    ApplicationController* controller = GetApplicationController();
    controller->PurgeEndedRunsTempFoldersAside();
    // Asked for while the purge may still be running on its thread, so the folder made now must
    // not be taken for an ended run's.
    const QString own = controller->GetKorvalaTempPath();
    EXPECT_EQ(1, controller->WaitForTempFolderPurge());
    EXPECT_FALSE(QFileInfo::exists(temp + "/rovevuvadAside1"));
    EXPECT_TRUE(QFileInfo::exists(temp + "/rovevuvadAliveA/.run.lock"));
    EXPECT_TRUE(QFileInfo(own + "/.run.lock").isFile());
    // Once a run: a folder left by a run ended since is for the next start.
    makeEnded("rovevuvadAside2", 1);
    // This second call starts nothing, so the wait reports the 1 of the first purge again and
    // Aside2 stays.
    controller->PurgeEndedRunsTempFoldersAside();
    EXPECT_EQ(1, controller->WaitForTempFolderPurge());
    EXPECT_TRUE(QFileInfo::exists(temp + "/rovevuvadAside2"));
    QDir(temp + "/rovevuvadAside2").removeRecursively();

    const int count = 30;
    for (int i = 0; i < count; ++i) {
        // Padding the number to two digits gives the six characters the purge looks for, Stop00 to
        // Stop29; Stop1 would have five and be passed over.
        makeEnded(QString("rovevuvadStop%1").arg(i, 2, 10, QChar('0')), 40);
    }
    controller->RemoveKorvalaTempFolder();
    // The once-a-run mark goes with the controller, so a new one is needed before a purge can
    // start again.
    ResetApplicationControllerForTests();
    GetApplicationController()->PurgeEndedRunsTempFoldersAside();
    GetApplicationController()->RemoveKorvalaTempFolder();
    ResetApplicationControllerForTests();
    for (int i = 0; i < count; ++i) {
        const QString folder = temp + QString("/rovevuvadStop%1").arg(i, 2, 10, QChar('0'));
        SCOPED_TRACE(folder.toStdString());
        // How many folders are gone depends on timing, so that is not checked. One that is still
        // there must be whole: 40 frames and the lock file make 41, and QDir::Hidden is needed
        // because the lock file's name begins with a dot.
        if (QFileInfo::exists(folder)) {
            EXPECT_EQ(41u, QDir(folder).entryList(QDir::Files | QDir::Hidden).size());
            QDir(folder).removeRecursively();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(temp + "/rovevuvadAliveA/.run.lock"));
    ::close(live);
    QDir(temp + "/rovevuvadAliveA").removeRecursively();
}

TEST_F(ApplicationControllerTest, PurgeLeavesLinksAndTheirTargetsAlone) {
    const QString temp = QDir::tempPath();
    TempDir outside;
    std::ofstream(outside / "precious.txt") << "keep";
    std::filesystem::create_directories(outside / "dir");
    // The names of this folder and of the two links below fit the mark and six characters, so the
    // name alone would not spare them.
    QDir().mkpath(temp + "/rovevuvadOld123/inner");
    std::ofstream((temp + "/rovevuvadOld123/inner/f").toStdString()) << "x";
    // A link inside an old folder is removed as a link; what it points to stays.
    std::filesystem::create_symlink(outside / "dir",
                                    (temp + "/rovevuvadOld123/inner/l").toStdString());
    std::filesystem::create_symlink(outside.path(), (temp + "/rovevuvadLINK99").toStdString());
    std::filesystem::create_symlink(outside / "precious.txt",
                                    (temp + "/rovevuvadFILE99").toStdString());

    const QString own = GetApplicationController()->GetKorvalaTempPath();
    // Just the real folder Old123 counts. The two links are neither removed nor followed, although
    // one leads to a directory.
    EXPECT_EQ(1, GetApplicationController()->PurgeKorvalaTempFolders());
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_FALSE(QFileInfo::exists(temp + "/rovevuvadOld123"));
    EXPECT_TRUE(QFileInfo(temp + "/rovevuvadLINK99").isSymLink());
    EXPECT_TRUE(std::filesystem::exists(outside / "precious.txt"));
    EXPECT_TRUE(std::filesystem::exists(outside / "dir"));
    QFile::remove(temp + "/rovevuvadLINK99");
    QFile::remove(temp + "/rovevuvadFILE99");
}

TEST_F(ApplicationControllerTest, HandlesTheUrlForms) {
    std::vector<std::string> calls;
    bool signedIn = true;
    auto& hooks = GetServiceHooks();
    hooks.assetServiceSignedIn = [&] { return signedIn; };
    hooks.addAssets = [&](const QString& ids) { calls.push_back("add " + ids.toStdString()); };
    hooks.addAssetsAfterLogin = [&](const QString& ids) {
        calls.push_back("later " + ids.toStdString());
    };
    hooks.openShareLink = [&](const QString& url, const QString& password, bool outside) {
        calls.push_back("share " + url.toStdString() + (password.isEmpty() ? "" : " pw") +
                        (outside ? " outside" : ""));
    };
    const QString host = QUrl(QString::fromStdString(GetApplicationState()->mireloBaseUrl)).host();
    struct Case {
        QString url;
        bool signedIn;
        std::vector<std::string> calls;
    };
    // One bad id drops the whole request: a1,../../x adds nothing, not even a1. An empty list, a
    // trailing comma, another host, a slash after addasset and an unknown action also lead to no
    // call. In a share link the scheme becomes https while path and query are kept, so /u/abc?x=1
    // arrives whole.
    const std::vector<Case> cases = {
        {"duruvadezira://mirelo/addasset?asset_ids=a1,B_2-c", true, {"add a1,B_2-c"}},
        {"duruvadezira://mirelo/addasset?asset_ids=a1,B_2-c", false, {"later a1,B_2-c"}},
        {"duruvadezira://mirelo/addasset?asset_ids=a1,../../x", true, {}},
        {"duruvadezira://mirelo/addasset?asset_ids=a1%2F..%2Fx", true, {}},
        {"duruvadezira://mirelo/addasset?asset_ids=", true, {}},
        {"duruvadezira://mirelo/addasset?asset_ids=a1,", true, {}},
        {"duruvadezira://other/addasset?asset_ids=a1", true, {}},
        {"duruvadezira://mirelo/addasset/?asset_ids=a1", true, {}},
        {"duruvadezira://mirelo/addcollection?id=1", true, {}},
        {"duruvadezira://" + host + "/u/abc?x=1",
         true,
         {"share https://" + host.toStdString() + "/u/abc?x=1 outside"}},
        {"duruvadezira://" + host + "/p/review/share/xyz",
         true,
         {"share https://" + host.toStdString() + "/p/review/share/xyz outside"}},
        {"duruvadezira://evil.example/review/magic_link/share/xyz", true, {}},
        {"duruvadezira://evil.example/u/abc", true, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        signedIn = c.signedIn;
        QString url = c.url;
        GetApplicationController()->HandleUrl(url);
        // Share links open from the event loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.calls, calls) << c.url.toStdString();
    }
}

TEST_F(ApplicationControllerTest, EventPositionsAreRounded) {
    EXPECT_EQ(QPoint(0, 0), ApplicationController::EventGetPos(nullptr));
    QMouseEvent mouse(QEvent::MouseMove, QPointF(2.5, -1.5), QPointF(2.5, -1.5), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // Halves go away from zero: 2.5 becomes 3 and -1.5 becomes -2.
    EXPECT_EQ(QPoint(3, -2), ApplicationController::EventGetPos(&mouse));
    QEvent other(QEvent::Show);
    EXPECT_EQ(QPoint(0, 0), ApplicationController::EventGetPos(&other));
    EXPECT_EQ(":/scripts/v2/a.py", ApplicationController::FullPathForScript("a.py"));
}

TEST_F(ApplicationControllerTest, GuestsWithoutControlAreRefusedAndWarnedUntilTheyOptOut) {
    auto& session = GetApplicationHooks();
    bool inSession = false;
    bool host = false;
    session.inSession = [&] { return inSession; };
    session.isSessionHost = [&] { return host; };
    std::vector<std::string> shown;
    bool tick = false;
    bool fullScreen = false;
    auto& hooks = GetServiceHooks();
    hooks.showOnScreenMessage = [&](const QString& text, int id) {
        shown.push_back(text.toStdString() + " " + std::to_string(id));
    };
    hooks.mainWindowFullScreen = [&] { return fullScreen; };
    hooks.messageBoxWithCheckBox = [&](const QString& heading, const QString&, const QString& check,
                                       bool rich) {
        shown.push_back(heading.toStdString() + " / " + check.toStdString() +
                        (rich ? " rich" : ""));
        return tick;
    };
    auto* state = GetApplicationState();
    auto* controller = GetApplicationController();
    EXPECT_TRUE(controller->CheckUserCanControl(true));
    inSession = true;
    host = true;
    EXPECT_TRUE(controller->CheckUserCanControl(true));
    host = false;
    state->effectiveGuestPermissions = 3;
    EXPECT_TRUE(controller->CheckUserCanControl(false));
    state->effectiveGuestPermissions = 2;
    // Passing true, or a full-screen main window, leads to a short on-screen message instead of
    // the box with the tick.
    EXPECT_FALSE(controller->CheckUserCanControl(true));
    fullScreen = true;
    EXPECT_FALSE(controller->CheckUserCanControl(false));
    fullScreen = false;
    EXPECT_FALSE(controller->CheckUserCanControl(false));
    // The tick takes effect after the box in which it is given, so this call still shows one. The
    // two refusals that follow are silent, even the one that passes true: six refusals leave four
    // entries.
    tick = true;
    EXPECT_FALSE(controller->CheckUserCanControl(false));
    EXPECT_FALSE(controller->CheckUserCanControl(false));
    EXPECT_FALSE(controller->CheckUserCanControl(true));
    EXPECT_EQ((std::vector<std::string>{"Control disabled by the host. 2",
                                        "Control disabled by the host. 2",
                                        "Control Disabled By Host / Do not show again rich",
                                        "Control Disabled By Host / Do not show again rich"}),
              shown);
    // The teardown restores neither this value nor the two session hooks, and those hooks refer to
    // locals about to vanish.
    state->effectiveGuestPermissions = 3;
    session.inSession = nullptr;
    session.isSessionHost = nullptr;
}

TEST_F(ApplicationControllerTest, StatusTextFollowsTheCurrentItemAndIsPublishedOnChange) {
    auto& session = GetApplicationHooks();
    session.inSession = [] { return true; };
    int published = 0;
    int refreshed = 0;
    bool exists = true;
    bool downloading = true;
    bool located = false;
    auto& hooks = GetServiceHooks();
    hooks.currentMovieId = [] { return 3u; };
    hooks.movieStatus = [&](unsigned int id, bool& d, bool& l) {
        d = downloading;
        l = located;
        return exists && 3 == id;
    };
    hooks.refreshParticipants = [&] { ++refreshed; };
    hooks.sendUserData = [&] { ++published; };
    auto* controller = GetApplicationController();
    auto* state = GetApplicationState();
    state->statusText.clear();
    controller->UpdateStatus();
    // The repeated call finds the same text and must not publish again. Downloading is reported
    // although the media is also not located, so it takes precedence.
    controller->UpdateStatus();
    EXPECT_EQ("Downloading media", state->statusText);
    EXPECT_EQ(1, published);
    downloading = false;
    controller->UpdateStatus();
    EXPECT_EQ("Unlocated media", state->statusText);
    located = true;
    controller->UpdateStatus();
    EXPECT_EQ("Located media", state->statusText);
    std::string text = "Away";
    controller->UpdateStatus(text);
    controller->UpdateStatus(text);
    EXPECT_EQ("Away", state->statusText);
    exists = false;
    controller->UpdateStatus();
    EXPECT_EQ("", state->statusText);
    // Seven updates make five changes: downloading, unlocated, located, Away and empty.
    EXPECT_EQ(5, published);
    EXPECT_EQ(5, refreshed);
    session.inSession = nullptr;
}
