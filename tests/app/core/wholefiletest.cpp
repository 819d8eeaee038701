// Files written whole or not at all: what a write leaves under the final name and beside it
// when the disk fills up part way, when the check refuses the file, what the copy ledger is
// told, and which copies the clean-up after an ended run removes.

#include "app/core/wholefile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

QString inDir(const mirelo::test::TempDir& dir, const char* name) {
    return QString::fromStdString((dir / name).string());
}

// The result of the open is not looked at: a file that is not there reads as empty bytes, so a
// comparison with the expected text fails and shows it.
QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(WholeFile, AWriteTheDiskCannotHoldLeavesTheOldFileAndNoCopyAndSaysWhy) {
    if (::geteuid() != 0) {
        MIRELO_SKIP_MISSING() << "a small file system of the test's own needs root";
    }
    mirelo::test::TempDir dir;
    const QString mountPoint = inDir(dir, "small");
    QDir().mkpath(mountPoint);
    // The 64 KB limit belongs to this mount alone, so the test meets a full disk without filling
    // the machine's own.
    if (::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0) {
        MIRELO_SKIP_MISSING() << "tmpfs could not be mounted: " << std::strerror(errno);
    }
    // Unmounts on each way out of the test, a failed ASSERT included. It is declared after the
    // temporary folder and so destroyed before it, which takes the mount away while the folder is
    // still there. MNT_DETACH lets the unmount go through even if something still holds the mount
    // busy.
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(path.toLocal8Bit().constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const QString target = QDir(mountPoint).filePath("review.mvs");
    // The few bytes of the first write fit, which gives the failing write an earlier file to
    // preserve. Without it the checks below would prove nothing, hence the ASSERT.
    ASSERT_TRUE(wholefile::write(target, "the earlier session"));

    // 200 KB into 64 KB: the write fails part way, the earlier file stays whole.
    const wholefile::Outcome outcome = wholefile::write(target, QByteArray(200 * 1024, 's'));
    EXPECT_FALSE(outcome);
    // The expected words come from strerror instead of a literal, so the comparison holds whatever
    // the language of the system's messages.
    EXPECT_EQ(QString::fromLocal8Bit(std::strerror(ENOSPC)), outcome.reason);
    EXPECT_EQ("the earlier session", readAll(target));
    // Hidden files are listed too, so a left-over copy whose name starts with a dot would also
    // fail this.
    EXPECT_EQ(QStringList{"review.mvs"}, QDir(mountPoint).entryList(QDir::Files | QDir::Hidden));
}

TEST(WholeFile, ACheckThatRefusesAndANameTakenMeanwhileKeepWhatIsThere) {
    mirelo::test::TempDir dir;
    const QString target = inDir(dir, "frame.png");
    // One attempt to write "second" over "first": the check and the rule for an existing name go
    // in, and `written`, `left` and `reason` are what must come out. An empty check refuses
    // nothing, as the last row shows.
    struct Case {
        const char* what;
        wholefile::Check check;
        wholefile::Existing existing;
        bool written;
        QByteArray left;
        QString reason;
    } cases[] = {
        {"a check that refuses",
         [](const QString&) { return QString("the image does not decode"); },
         wholefile::Existing::Replace, false, "first", "the image does not decode"},
        {"a name taken, kept",
         {},
         wholefile::Existing::Keep,
         false,
         "first",
         "another file took the name meanwhile"},
        {"a name taken, replaced", {}, wholefile::Existing::Replace, true, "second", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts "first" back before each case, so no row depends on what the one before it left.
        // From the second round on the name is already taken, so this also needs the default to be
        // replacing.
        ASSERT_TRUE(wholefile::write(target, "first"));
        const wholefile::Outcome outcome = wholefile::write(target, "second", c.check, c.existing);
        EXPECT_EQ(c.written, bool(outcome));
        EXPECT_EQ(c.reason, outcome.reason);
        // The content tells the outcomes apart: "first" where the write was refused, "second"
        // where it went through.
        EXPECT_EQ(c.left, readAll(target));
        EXPECT_EQ(QStringList{"frame.png"},
                  QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files));
    }
    // A folder that is not there: the system's words.
    const wholefile::Outcome missing = wholefile::write(inDir(dir, "gone/frame.png"), "x");
    // The folder "gone" is not made by the write; the attempt ends with the reason for ENOENT.
    EXPECT_EQ(QString::fromLocal8Bit(std::strerror(ENOENT)), missing.reason);
}

TEST(WholeFile, ACopyInProgressIsToldBeforeItIsMadeAndOnceItTookItsName) {
    mirelo::test::TempDir dir;
    const QString target = inDir(dir, "review.mvs");
    // One call of the ledger, with whether the copy was on disk at that very moment. That has to
    // be looked up inside the call, since the copy is gone by the time the test checks.
    struct Told {
        QString copy;
        bool inProgress;
        bool existed;
    };
    std::vector<Told> told;
    // The ledger stays set after this statement and holds a reference to `told`, so it must be
    // cleared before the test's locals go.
    wholefile::setCopyLedger([&](const QString& copy, bool inProgress) {
        told.push_back({copy, inProgress, QFileInfo::exists(copy)});
    });
    const bool written = bool(wholefile::write(target, "session"));
    // A copy of a check that refuses is removed and told as well.
    const bool refused =
        bool(wholefile::write(target, "other", [](const QString&) { return QString("no"); }));
    // Cleared ahead of the first ASSERT, which could leave the test early with the ledger still
    // pointing at `told`.
    wholefile::setCopyLedger({});
    EXPECT_TRUE(written);
    EXPECT_FALSE(refused);
    // Two writes with two calls each, one before the copy is made and one after it is gone:
    // entries 0 and 1 are the accepted write, 2 and 3 the refused one.
    ASSERT_EQ(4U, told.size());
    for (std::size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i % 2 == 0, told[i].inProgress);
        // False for both kinds of call: at the even entries the copy is not made yet, at the odd
        // ones it has been renamed or removed.
        EXPECT_FALSE(told[i].existed);
        EXPECT_EQ(wholefile::runName(), wholefile::copyRun(told[i].copy));
        EXPECT_TRUE(QFileInfo(told[i].copy).fileName().startsWith("review.mvs.~mirelo-"));
    }
    // Both calls of one write name the same copy, while the next write to the same target gets a
    // new name.
    EXPECT_EQ(told[0].copy, told[1].copy);
    EXPECT_NE(told[0].copy, told[2].copy);
    EXPECT_EQ("session", readAll(target));
    EXPECT_EQ(QStringList{"review.mvs"},
              QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files));
}

TEST(WholeFile, OnlyTheCopiesOfTheProgramsFormThatAnEndedRunMadeAreRemoved) {
    mirelo::test::TempDir dir;
    const QString session = inDir(dir, "review.mvs");
    // The run is set a minute back, so the files this test writes now are younger than its start
    // and can count as its copies.
    const QDateTime began = QDateTime::currentDateTime().addSecs(-60);
    // A run's name is its start in milliseconds in base 36, a dash and a number. The two runs here
    // share the start and differ in the number alone, so a match on the time would not be enough
    // to tell them apart.
    const QString run = QString::number(began.toMSecsSinceEpoch(), 36) + "-4811";
    const QString other = QString::number(began.toMSecsSinceEpoch(), 36) + "-4812";
    ASSERT_EQ(began.toMSecsSinceEpoch(), wholefile::runStart(run).toMSecsSinceEpoch());
    const QString copy = wholefile::copyName(session, run, 1);
    const QString older = wholefile::copyName(session, run, 2);
    // The user's own files, the form an earlier version left, another run's copy.
    const QStringList kept = {session,
                              inDir(dir, "review.mvs.backup"),
                              inDir(dir, "review.mvs.200101"),
                              inDir(dir, "review.mvs.WTbUOi"),
                              inDir(dir, "review.mvs.~mirelo-notes"),
                              wholefile::copyName(session, other, 1),
                              older};
    // Each file holds its own path as content, so a later read shows that it is still the same
    // file and not just one of that name.
    for (const QString& name : kept + QStringList{copy}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    // A file of that name written before the run began is no copy of it.
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // An hour before the run's start, so 61 minutes ago. The name matches the run in full,
        // which leaves the time as the one thing that keeps this file.
        ASSERT_TRUE(file.setFileTime(began.addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // A link and a folder of the form are no copies either.
    const QString link = wholefile::copyName(session, run, 3);
    ASSERT_TRUE(QFile::link(session, link));
    const QString folder = wholefile::copyName(session, run, 4);
    ASSERT_TRUE(QDir().mkpath(folder));

    EXPECT_FALSE(wholefile::removeUnfinishedCopy(inDir(dir, "review.mvs.backup"), run));
    // The copy has the right form but belongs to the first run, so asking on behalf of the other
    // run must leave it.
    EXPECT_FALSE(wholefile::removeUnfinishedCopy(copy, other));
    EXPECT_FALSE(wholefile::removeUnfinishedCopy(link, run));
    // Of all the files beside the session just one is taken, and its path is returned.
    EXPECT_EQ(QStringList{copy}, wholefile::removeUnfinishedCopiesBeside(session, run));
    for (const QString& name : kept + QStringList{link, folder}) {
        // exists() follows a link to its target, so the link itself is asked for as well.
        EXPECT_TRUE(QFileInfo::exists(name) || QFileInfo(name).isSymLink()) << name.toStdString();
    }
    EXPECT_EQ(session.toUtf8(), readAll(session));
    EXPECT_EQ(inDir(dir, "review.mvs.backup").toUtf8(), readAll(inDir(dir, "review.mvs.backup")));
    // One already gone counts as removed.
    EXPECT_TRUE(wholefile::removeUnfinishedCopy(copy, run));
}
