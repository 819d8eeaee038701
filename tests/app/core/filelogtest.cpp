/*
 * Writes through the process-wide log object and reads the files back with Qt, both for a full
 * path and for a bare name that lands under the log folder. A second test checks the aligned
 * allocation pair.
 */
#include "app/core/filelog.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cstdint>
#include <cstring>

TEST(FileLog, AppendsStampedLinesAndMakesTheFolder) {
    mirelo::test::TempDir dir;
    QString path = QString::fromStdString((dir / "new/folder/log.txt").string());
    FileLog::Get()->LogToNamedFile(path, "first");
    FileLog::Get()->LogToNamedFile(path, "second \"line\"");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // One pattern spans both lines from the start of the text, so a second write that replaced the
    // first, or a missing stamp or line break, fails the match.
    static const QRegularExpression line(
        "^\\[\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d\\] first\n\\[\\d\\d\\.\\d\\d\\.\\d\\d "
        "\\d\\d:\\d\\d\\] second \"line\"\n$");
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();

    // Named files live in "Mirelo Player" in the documents folder.
    FileLog::Get()->LogToNamedFile("network.txt", std::string("hello"));
    QFile named(FileLog::GetLogFolder() + "/Mirelo Player/network.txt");
    ASSERT_TRUE(named.open(QIODevice::ReadOnly));
    EXPECT_TRUE(named.readAll().endsWith("] hello\n"));
    FileLog::Get()->LogToFile(QString("general"));
    EXPECT_TRUE(QFile::exists(FileLog::GetLogFolder() + "/Mirelo Player/duruvadeziralog.txt"));
}

TEST(FileLog, AlignedBlocks) {
    for (const size_t alignment : {size_t(1), size_t(8), size_t(64), size_t(4096)}) {
        void* block = malloc_aligned(1000, alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        std::memset(block, 0xab, 1000);
        free_aligned(block);
    }
    // An alignment of zero gives null rather than a block, so there is nothing to free here.
    EXPECT_EQ(nullptr, malloc_aligned(10, 0));
}
