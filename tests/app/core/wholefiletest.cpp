// Files written whole or not at all: what a write leaves under the final name and beside it
// when the disk fills up part way, when the check refuses the file, and what the start-up's
// clean-up of interrupted saves removes.

#include "app/core/wholefile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString inDir(const mirelo::test::TempDir& dir, const char* name) {
    return QString::fromStdString((dir / name).string());
}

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
    if (::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0) {
        MIRELO_SKIP_MISSING() << "tmpfs could not be mounted: " << std::strerror(errno);
    }
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(path.toLocal8Bit().constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const QString target = QDir(mountPoint).filePath("review.mvs");
    ASSERT_TRUE(wholefile::write(target, "the earlier session"));

    // 200 KB into 64 KB: the write fails part way, the earlier file stays whole.
    const wholefile::Outcome outcome = wholefile::write(target, QByteArray(200 * 1024, 's'));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(QString::fromLocal8Bit(std::strerror(ENOSPC)), outcome.reason);
    EXPECT_EQ("the earlier session", readAll(target));
    EXPECT_EQ(QStringList{"review.mvs"}, QDir(mountPoint).entryList(QDir::Files | QDir::Hidden));
}

TEST(WholeFile, ACheckThatRefusesAndANameTakenMeanwhileKeepWhatIsThere) {
    mirelo::test::TempDir dir;
    const QString target = inDir(dir, "frame.png");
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
        ASSERT_TRUE(wholefile::write(target, "first"));
        const wholefile::Outcome outcome = wholefile::write(target, "second", c.check, c.existing);
        EXPECT_EQ(c.written, bool(outcome));
        EXPECT_EQ(c.reason, outcome.reason);
        EXPECT_EQ(c.left, readAll(target));
        EXPECT_EQ(QStringList{"frame.png"},
                  QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files));
    }
    // A folder that is not there: the system's words.
    const wholefile::Outcome missing = wholefile::write(inDir(dir, "gone/frame.png"), "x");
    EXPECT_EQ(QString::fromLocal8Bit(std::strerror(ENOENT)), missing.reason);
}

TEST(WholeFile, TheCopiesAnInterruptedSaveLeftAreRemovedAndNothingElse) {
    mirelo::test::TempDir dir;
    const QString session = inDir(dir, "review.mvs");
    const char* files[] = {
        "review.mvs",     "review.mvs.WTbUOi", "review.mvs.a1B2c3", "review.mvs.toolongname",
        "review.mvs.bak", "review.mvsXabcdef", "other.mvs.WTbUOi"};
    for (const char* name : files) {
        QFile file(inDir(dir, name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    QStringList removed = wholefile::removeLeftovers(session);
    removed.sort();
    EXPECT_EQ((QStringList{inDir(dir, "review.mvs.WTbUOi"), inDir(dir, "review.mvs.a1B2c3")}),
              removed);
    EXPECT_EQ((QStringList{"other.mvs.WTbUOi", "review.mvs", "review.mvs.bak",
                           "review.mvs.toolongname", "review.mvsXabcdef"}),
              QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files, QDir::Name));
    EXPECT_EQ("review.mvs", readAll(session));
}
