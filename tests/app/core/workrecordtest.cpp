// The runs' records on one home: what a start takes from the runs that ended without their
// own close (their copies in progress, their work, newest first), what it leaves to a run that
// still lives, what this run notes of its own copies, and whose work a file is.

#include "app/core/workrecord.h"

#include "app/core/wholefile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString besideSettings(const QString& name) {
    return QFileInfo(workrecord::settingsFile()).absoluteDir().filePath(name);
}

//! A run that began `minutesAgo` minutes ago, of a process id no run of the test has.
QString pastRun(int minutesAgo, int pid) {
    return QString::number(
               QDateTime::currentDateTime().addSecs(-60 * minutesAgo).toMSecsSinceEpoch(), 36) +
           "-" + QString::number(pid);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeRecord(const QString& run, const QJsonObject& record) {
    writeFile(besideSettings("DuruvaDezira." + run + ".run"), QJsonDocument(record).toJson());
}

QJsonObject readRecord(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST(WorkRecord, AStartTakesTheEndedRunsWorkNewestFirstAndLeavesALiveRunAlone) {
    mirelo::test::TempDir dir;
    const QString killed = pastRun(30, 900001);
    const QString crashed = pastRun(20, 900002);
    const QString live = pastRun(10, 900003);
    const QString session = QString::fromStdString((dir / "review.mvs").string());
    const QString copy = wholefile::copyName(session, killed, 7);
    const QString liveCopy = wholefile::copyName(session, live, 1);
    for (const QString& file : {session, copy, liveCopy, session + ".backup"}) {
        writeFile(file, "bytes");
    }
    const QString older = QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODateWithMs);
    const QString newer = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs);
    writeRecord(killed, {{"run", killed},
                         {"work", "/work/killed.mvs"},
                         {"writtenAt", older},
                         {"copies", QJsonArray{copy, session + ".backup"}}});
    writeRecord(crashed, {{"run", crashed}, {"work", "/work/crashed.mvs"}, {"writtenAt", newer}});
    // The live run holds its lock; the crashed one left its lock file, which nobody holds.
    writeRecord(live, {{"run", live},
                       {"work", "/work/live.mvs"},
                       {"writtenAt", newer},
                       {"copies", QJsonArray{liveCopy}}});
    writeFile(besideSettings("DuruvaDezira." + crashed + ".lock"), "");
    writeFile(besideSettings("DuruvaDezira." + live + ".lock"), "");
    const int liveLock =
        ::open(besideSettings("DuruvaDezira." + live + ".lock").toLocal8Bit(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(liveLock, 0);
    ASSERT_EQ(0, ::flock(liveLock, LOCK_EX | LOCK_NB));
    // The record of the crashed run left a copy of its own being written.
    const QString recordCopy =
        wholefile::copyName(besideSettings("DuruvaDezira." + crashed + ".run"), crashed, 1);
    writeFile(recordCopy, "{");
    // A person's file of a like name.
    writeFile(besideSettings("DuruvaDezira.mine.run"), "mine");

    const std::vector<workrecord::Record> ended = workrecord::begin();
    ASSERT_EQ(2U, ended.size());
    EXPECT_EQ("/work/crashed.mvs", ended[0].work);
    EXPECT_EQ(crashed, ended[0].run);
    EXPECT_EQ("/work/killed.mvs", ended[1].work);
    EXPECT_EQ(QStringList{copy}, ended[1].copies);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(recordCopy));
    for (const QString& stays :
         {session, session + ".backup", liveCopy, besideSettings("DuruvaDezira.mine.run"),
          besideSettings("DuruvaDezira." + live + ".run"),
          besideSettings("DuruvaDezira." + live + ".lock")}) {
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    }
    for (const QString& run : {killed, crashed}) {
        EXPECT_FALSE(QFileInfo::exists(besideSettings("DuruvaDezira." + run + ".run")));
        EXPECT_FALSE(QFileInfo::exists(besideSettings("DuruvaDezira." + run + ".lock")));
    }

    // This run's copies are noted while they are in progress; its close takes only its own.
    wholefile::Pending pending(QString::fromStdString((dir / "frame.png").string()));
    ASSERT_TRUE(pending.create());
    EXPECT_EQ(QStringList{pending.temporaryPath()}, workrecord::current().copies);
    EXPECT_EQ(QJsonArray{pending.temporaryPath()},
              readRecord(workrecord::recordFile()).value("copies").toArray());
    ASSERT_TRUE(pending.commit());
    EXPECT_TRUE(readRecord(workrecord::recordFile()).value("copies").toArray().isEmpty());
    // A file another run keeps its work in is that run's; this run's own is not.
    workrecord::noteWork("/work/own.mvs", QDateTime::currentDateTime());
    EXPECT_TRUE(workrecord::isAnotherRunsWork("/work/live.mvs"));
    EXPECT_FALSE(workrecord::isAnotherRunsWork("/work/own.mvs"));
    EXPECT_FALSE(workrecord::isAnotherRunsWork("/work/killed.mvs"));
    workrecord::end();
    EXPECT_FALSE(QFileInfo::exists(workrecord::recordFile()));
    EXPECT_EQ("/work/live.mvs",
              readRecord(besideSettings("DuruvaDezira." + live + ".run")).value("work").toString());
    ::close(liveLock);
    QFile::remove(besideSettings("DuruvaDezira." + live + ".run"));
    QFile::remove(besideSettings("DuruvaDezira." + live + ".lock"));
    QFile::remove(besideSettings("DuruvaDezira.mine.run"));
}
