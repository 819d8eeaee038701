/*
 * Exercises the crash handler, the dump's text formatter, the memory and clock helpers and the
 * heap setting. Crash tests fork: the child installs the handler and dies, while the parent waits,
 * reads the dump from disk and checks the signal and text. The formatter is also called directly,
 * with buffers of chosen sizes and made-up frame addresses. The heap test forks as well and
 * reports through its exit code, because a failed expectation inside a child would not reach the
 * parent's test result.
 */
#include "app/core/platform.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct CrashResult {
    int signal = 0;
    QString name;
    QByteArray text;
};

// Puts depth + 1 frames of its own on the stack before the write through null faults: a depth of 3
// gives 4 frames, 64 gives 65. The pointee is volatile, so the compiler may not drop the faulting
// store.
__attribute__((noinline)) int recurseAndFault(int depth, volatile int* null) {
    // A frame of its own on every level: no tail call, no loop.
    volatile int frame[4] = {depth, 0, 0, 0};
    if (depth > 0) {
        frame[1] = recurseAndFault(depth - 1, null);
        return frame[0] + frame[1];
    }
    *null = 1;
    return *null + frame[0];
}

// Runs the crash in a child process and returns how it ended and the one dump it wrote.
template <typename F>
CrashResult crashInChild(const std::string& documents, F crash) {
    CrashResult result;
    std::filesystem::create_directories(documents);
    const pid_t pid = ::fork();
    // The handler is installed in the child alone, so the test runner keeps its own signal
    // handling. Should crash() return, _exit(0) ends the child without running the runner's exit
    // code, and the caller sees signal 0.
    if (0 == pid) {
        InstallExceptionHandler(documents);
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const QDir dir(QString::fromStdString(crashDumpFolder(documents)));
    const QStringList files = dir.entryList(QDir::Files);
    // Name and text stay empty unless exactly one file is found, so a missing dump and a surplus
    // one both fail the callers' checks. Each call therefore needs a documents folder without
    // earlier dumps.
    if (1 == files.size()) {
        result.name = files[0];
        QFile file(dir.filePath(files[0]));
        if (file.open(QIODevice::ReadOnly)) {
            result.text = file.readAll();
        }
    }
    return result;
}

} // namespace

TEST(CrashDump, SegmentationFaultWritesTheDumpAndMarksItForTheNextStart) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "in a sanitizer build the sanitizers take the faults before the crash handler";
#endif
    mirelo::test::TempDir docs;
    const auto crash = crashInChild(docs.path().string(), [] {
        volatile int* null = nullptr;
        recurseAndFault(3, null);
    });
    // The child must still die of the original signal after the dump is written; a handler that
    // exited normally would give 0 here.
    EXPECT_EQ(SIGSEGV, crash.signal);
    EXPECT_TRUE(QRegularExpression("^DuruvaDezira_crashDump\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_"
                                   "\\d\\d\\.txt$")
                    .match(crash.name)
                    .hasMatch())
        << crash.name.toStdString();
    const QString text = QString::fromUtf8(crash.text);
    EXPECT_TRUE(text.startsWith("DuruvaDezira v1.0.5\nSIGNAL: 11\nPC: 0x")) << text.toStdString();
    EXPECT_TRUE(QRegularExpression("\nMODULE: 0x[0-9a-f]+\n\nBACKTRACE:\n#00: .+\n#01: ")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_LE(crash.text.size(), 8192);
    // Asked in the parent, so the mark has to outlive the crashed process. The first call uses it
    // up and the second finds nothing pending.
    EXPECT_TRUE(takePendingCrashDump(docs.path().string()));
    EXPECT_FALSE(takePendingCrashDump(docs.path().string()));
}

TEST(CrashDump, AbortAndDeepStacks) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "in a sanitizer build the sanitizers take the faults before the crash handler";
#endif
    mirelo::test::TempDir docs;
    const auto aborted = crashInChild((docs / "a").string(), [] { std::abort(); });
    EXPECT_EQ(SIGABRT, aborted.signal);
    EXPECT_TRUE(aborted.text.startsWith("DuruvaDezira v1.0.5\nSIGNAL: 6\n"));

    // 65 recursive frames exceed the 32 a dump lists: entries run from #00 to #31, and a closing
    // "..." line stands for the rest. The folder differs from the abort's, so each holds a single
    // dump.
    const auto deep = crashInChild((docs / "b").string(), [] {
        volatile int* null = nullptr;
        recurseAndFault(64, null);
    });
    EXPECT_EQ(SIGSEGV, deep.signal);
    EXPECT_TRUE(deep.text.endsWith("\n...\n")) << deep.text.toStdString();
    EXPECT_TRUE(deep.text.contains("\n#31: ")) << deep.text.toStdString();
    EXPECT_FALSE(deep.text.contains("\n#32: "));
    EXPECT_LE(deep.text.size(), 8192);
}

TEST(CrashDump, FormattingStaysInsideItsBuffer) {
    void* frames[32];
    for (int i = 0; i < 32; ++i) {
        frames[i] = reinterpret_cast<void*>(0x1000 + i);
    }
    // Size 8 cannot even hold the 20-character title line, 40 and 100 are far too small for 32
    // frames, and 8193 is the 8192-character limit plus the terminator.
    for (const size_t size : {size_t(8), size_t(40), size_t(100), size_t(8193)}) {
        // The 16 extra bytes are a guard zone: the formatter is told only about size, so a changed
        // '#' there reveals an overrun.
        std::vector<char> buffer(size + 16, '#');
        const size_t length =
            formatCrashDump(buffer.data(), size, 11, nullptr, frames, 32, nullptr);
        // The returned length leaves out the terminator, so it stays below size even when the text
        // is cut: at most 7 for a buffer of 8.
        EXPECT_LT(length, size);
        EXPECT_EQ(0, buffer[length]);
        for (size_t i = size; i < buffer.size(); ++i) {
            ASSERT_EQ('#', buffer[i]) << "written past the end at " << i;
        }
    }
    char text[8193];
    formatCrashDump(text, sizeof(text), 4, nullptr, frames, 1, nullptr);
    EXPECT_STREQ("DuruvaDezira v1.0.5\nSIGNAL: 4\nPC: 0x1000\nMODULE: (nil)\n\nBACKTRACE:\n"
                 "#00: 0x1000\nno information\n",
                 text);
    // With no frames, the signal, PC and module lines are left out too, not just the backtrace.
    formatCrashDump(text, sizeof(text), 4, nullptr, frames, 0, nullptr);
    EXPECT_STREQ("DuruvaDezira v1.0.5\nno information\n", text);
}

TEST(Platform, MemorySizeAndClock) {
    mirelo::test::TempDir dir;
    {
        std::ofstream(dir / "meminfo") << "Buffers: 12 kB\nMemTotal:       16318512 kB\n";
        std::ofstream(dir / "other") << "MemFree: 12 kB\n";
    }
    // The kB figure is turned into bytes: 16318512 * 1024 = 16710156288, which does not fit in 32
    // bits. MemTotal is found although it is not the first line.
    EXPECT_EQ(16318512L * 1024, GetAvailableRam((dir / "meminfo").c_str()));
    EXPECT_EQ(-1, GetAvailableRam((dir / "other").c_str()));
    EXPECT_EQ(-1, GetAvailableRam((dir / "missing").c_str()));
    EXPECT_GT(GetAvailableRam(), 0);

    EXPECT_EQ(1500, timeOfDayInMicroseconds(1, 500000));
    const double before = timeOfDayInSeconds();
    sleepUSecs(20000);
    // 20000 microseconds are 0.020 s; the bound leaves 1 ms for clock differences. There is no
    // upper bound, as a busy machine may wake the sleeper late.
    EXPECT_GE(timeOfDayInSeconds() - before, 0.019);
}

TEST(Platform, BlocksOfAMiBAndMoreAreMappedOnTheirOwnEvenAfterALargerOneWasFreed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "in a sanitizer build the sanitizer's allocator stands in for the C library's";
#endif
    // In a child of its own: the allocator's setting holds for the whole process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (0 == child) {
        boundHeapRetention();
        // A larger mapped block let go of first, as a decoder's or an image's.
        void* large = std::malloc(16u << 20);
        // By default glibc raises its mapping threshold when a mapped block is freed, so after
        // these 16 MiB a 2 MiB block would come from the heap. The order of large block first,
        // packet second is what brings that out.
        std::memset(large, 1, 16u << 20);
        std::free(large);
        const size_t mappedBefore = mallinfo2().hblkhd;
        void* packet = std::malloc(2u << 20);
        std::memset(packet, 1, 2u << 20);
        // hblkhd counts the bytes in mapped blocks. The comparison is "at least" because a mapping
        // also holds a header and is rounded up to whole pages.
        const bool mapped = mallinfo2().hblkhd >= mappedBefore + (2u << 20);
        std::free(packet);
        const bool givenBack = mallinfo2().hblkhd == mappedBefore;
        _exit(mapped && givenBack ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
