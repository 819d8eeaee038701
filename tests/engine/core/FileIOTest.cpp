/*
 * Checks file reading and writing against real files, pipes, devices and memory blocks. Many
 * checks run the same bytes through three sources, a descriptor, a mapping and a caller's memory
 * block, because these must agree on results and positions. Error checks compare the whole
 * message: the file name, what failed and, where a system call was refused, the system's text. A
 * refused operation is expected to leave the position where it was, so the object can be used
 * again. Some checks change process-wide state such as signal handlers, limits or the environment,
 * and put it back before they judge the result.
 */
#include "engine/core/FileIO.h"

#include "engine/core/Error.h"
#include "engine/core/FileInfo.h"
#include "engine/core/OS.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vl::file;

namespace {

void writeFile(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes can be read by the
    // time the function returns.
    std::ofstream(name, std::ios::binary) << bytes;
}

// Goes through the standard streams, so a mistake in FileIO cannot cancel itself out in the
// comparison.
std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Catches only std::runtime_error; an exception of another kind passes through and fails the
// calling test. Success gives a fixed text, so one comparison covers both a missing error and a
// wrong one.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

std::string systemText(int error) {
    return std::strerror(error);
}

// The ways of reading the same bytes: through the descriptor, from a mapping, from memory.
struct Source {
    std::string name;
    // Only the memory source uses the bytes, while the other two open the file by name. The caller
    // must write the same bytes to the file first for the three to be comparable.
    std::function<std::shared_ptr<FileIO>(const std::string& file, const std::string& bytes)> open;
};

const std::vector<Source>& sources() {
    static const std::vector<Source> out = {
        {"Normal",
         [](const std::string& file, const std::string&) {
             return FileIO::create(file, Mode::Read, ReadType::Normal);
         }},
        {"MemoryMapped",
         [](const std::string& file, const std::string&) {
             return FileIO::create(file, Mode::Read, ReadType::MemoryMapped);
         }},
        {"MemoryRead",
         [](const std::string& file, const std::string& bytes) {
             return FileIO::create(
                 file, MemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
         }},
    };
    return out;
}

bool littleEndianHost() {
    const uint16_t value = 1;
    uint8_t first = 0;
    // Copies the byte at the lowest address: the value 1 is stored as 01 00 on a little-endian
    // host, so that byte is 1.
    std::memcpy(&first, &value, 1);
    return 1 == first;
}

} // namespace

TEST(FileIO, ReadsWordsInFileOrderOrByteSwapped) {
    // The expected numbers below hold only on a little-endian host.
    ASSERT_TRUE(littleEndianHost());
    mirelo::test::TempDir dir;
    const std::string file = dir / "words.bin";
    // The length is given because the data ends in zero bytes, where construction from a plain
    // literal would stop.
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x3f\x80\x00\x00", 12);
    writeFile(file, bytes);
    for (const auto& source : sources()) {
        SCOPED_TRACE(source.name);
        for (bool conversion : {false, true}) {
            auto io = source.open(file, bytes);
            io->setEndianConversion(conversion);
            EXPECT_EQ(io->hasEndianConversion(), conversion);
            uint8_t u8 = 0;
            io->readU8(&u8);
            EXPECT_EQ(u8, 0x01);
            // Goes back so that the 16-bit words start at the first byte again and not at the
            // second.
            io->setPos(0);
            uint16_t u16[2] = {};
            io->readU16(u16, 2);
            // The bytes 01 02 read as 0x0201 on this host, and as 0x0102 once swapped.
            EXPECT_EQ(u16[0], conversion ? 0x0102 : 0x0201);
            EXPECT_EQ(u16[1], conversion ? 0x0304 : 0x0403);
            int32_t i32 = 0;
            io->read32(&i32);
            EXPECT_EQ(i32, conversion ? 0x05060708 : 0x08070605);
            EXPECT_EQ(io->getPos(), 8u);
            // The last four bytes, 3f 80 00 00, are 1.0 in big-endian order, so they are read as a
            // float only when swapping is on.
            if (conversion) {
                float f = 0.F;
                io->readF32(&f);
                EXPECT_EQ(f, 1.F);
                EXPECT_TRUE(io->isEOF());
            }
        }
    }
}

TEST(FileIO, WritesWordsInHostOrderOrByteSwapped) {
    ASSERT_TRUE(littleEndianHost());
    mirelo::test::TempDir dir;
    const std::string file = dir / "out.bin";
    for (bool conversion : {false, true}) {
        auto io = FileIO::create(file, Mode::Write);
        io->setEndianConversion(conversion);
        io->writeU32(0x01020304U);
        const uint16_t words[2] = {0x0a0b, 0x0c0d};
        io->writeU16(words, 2);
        io->writeU8(0xff);
        io->write("ab");
        io->writeF32(1.F);
        // 4 + 2 * 2 + 1 + 2 + 4 = 15 bytes.
        EXPECT_EQ(io->getPos(), 15u);
        EXPECT_EQ(io->getSize(), 15u);
        io->close();
        // The caller's words are never swapped in place.
        EXPECT_EQ(words[0], 0x0a0b);
        // Each literal is split after \xff because a hex escape runs on through a and b, which are
        // hex digits too. The length 15 keeps the zero bytes. Single bytes and text are the same
        // in both orders.
        const std::string expected = conversion ? std::string("\x01\x02\x03\x04\x0a\x0b\x0c\x0d\xff"
                                                              "ab\x3f\x80\x00\x00",
                                                              15)
                                                : std::string("\x04\x03\x02\x01\x0b\x0a\x0d\x0c\xff"
                                                              "ab\x00\x00\x80\x3f",
                                                              15);
        EXPECT_EQ(readFile(file), expected) << conversion;
    }
}

TEST(FileIO, FailsWithMessagesNamingTheFile) {
    mirelo::test::TempDir dir;
    const std::string missing = dir / "missing.exr";
    const std::string empty = dir / "empty.bin";
    const std::string four = dir / "four.bin";
    writeFile(empty, "");
    writeFile(four, "abcd");
    char buf[8] = {};

    EXPECT_EQ(errorOf([&] { FileIO::create(missing, Mode::Read); }),
              missing + ": Cannot open file: " + systemText(ENOENT));
    EXPECT_EQ(errorOf([&] { FileIO::create(dir / "no/dir/x", Mode::Write); }),
              (dir / "no/dir/x").string() + ": Cannot open file: " + systemText(ENOENT));

    // An empty file has nothing to map, so the pointer is null, and a read fails with the plain
    // message, not the memory map one.
    auto emptyIO = FileIO::create(empty, Mode::Read, ReadType::MemoryMapped);
    EXPECT_EQ(emptyIO->getMemoryP(), nullptr);
    EXPECT_TRUE(emptyIO->isEOF());
    EXPECT_EQ(errorOf([&] { emptyIO->read(buf, 1); }), empty + ": Cannot read");

    auto mapped = FileIO::create(four, Mode::Read, ReadType::MemoryMapped);
    ASSERT_NE(mapped->getMemoryP(), nullptr);
    mapped->read(buf, 4);
    EXPECT_TRUE(mapped->isEOF());
    EXPECT_EQ(errorOf([&] { mapped->read(buf, 1); }), four + ": Cannot read memory map");
    // Position 4 is the end of the four bytes and is allowed; 5 is refused, and the position stays
    // at 4.
    mapped->setPos(4);
    EXPECT_EQ(errorOf([&] { mapped->setPos(5); }), four + ": Cannot seek memory map");
    EXPECT_EQ(mapped->getPos(), 4u);
    EXPECT_EQ(mapped->getMemoryP(), mapped->getMemoryEnd());

    auto normal = FileIO::create(four, Mode::Read);
    normal->read(buf, 3);
    // Only one byte is left of the two asked for. The read fails as a whole and the position goes
    // back to 3.
    EXPECT_EQ(errorOf([&] { normal->read(buf, 2); }), four + ": Cannot read");
    EXPECT_EQ(normal->getPos(), 3u);
    // The descriptor was opened for reading only, so the system itself refuses the write.
    EXPECT_EQ(errorOf([&] { normal->write("x"); }), four + ": Cannot write: " + systemText(EBADF));

    // An empty memory source has neither bytes nor a descriptor, so even a seek ends up with the
    // system's bad descriptor error.
    auto memory = FileIO::create("memory", MemoryRead());
    EXPECT_TRUE(memory->isEOF());
    EXPECT_EQ(errorOf([&] { memory->write("x"); }), "memory: Cannot write");
    EXPECT_EQ(errorOf([&] { memory->read(buf, 1); }), "memory: Cannot read");
    EXPECT_EQ(errorOf([&] { memory->setPos(1); }), "memory: Cannot seek: " + systemText(EBADF));

    // This device opens normally and then refuses writes as if the disk were full.
    EXPECT_EQ(errorOf([&] { FileIO::create("/dev/full", Mode::Write)->write("x"); }),
              "/dev/full: Cannot write: " + systemText(ENOSPC));
    EXPECT_EQ(errorOf([&] { truncate(missing, 10); }),
              missing + ": Cannot write: " + systemText(ENOENT));

    // Names holding placeholder-like text come out as they are.
    const std::string braces = dir / "a{1}{0}.exr";
    EXPECT_EQ(errorOf([&] { FileIO::create(braces, Mode::Read); }),
              braces + ": Cannot open file: " + systemText(ENOENT));
}

TEST(FileIO, RefusesHugeCountsWithoutWrapping) {
    const std::string bytes(16, 'x');
    mirelo::test::TempDir dir;
    const std::string file = dir / "sixteen.bin";
    writeFile(file, bytes);
    const size_t max = std::numeric_limits<size_t>::max();
    char buf[16] = {};
    for (const auto& source : sources()) {
        SCOPED_TRACE(source.name);
        auto io = source.open(file, bytes);
        io->setEndianConversion(true);
        // Leaves 8 of the 16 bytes, so a wrapped count of 8 or less would look acceptable.
        io->seek(8);
        // Set for the mapped and the memory source alike, and it selects which error text to
        // expect.
        const bool memory = io->getMemoryStart() != nullptr;
        const std::string readError =
            file + (memory ? ": Cannot read memory map" : ": Cannot read");
        // Word counts whose byte counts wrap to small numbers, as a hostile header gives.
        EXPECT_EQ(errorOf([&] { io->read(buf, max / 4 + 2, 4); }), readError);
        // With a 64-bit size_t this count times 2 wraps to 0, and the count above it times 4 wraps
        // to 4, which would fit in the 8 bytes left.
        EXPECT_EQ(errorOf([&] { io->read(buf, max / 2 + 1, 2); }), readError);
        // Here the product is fine, but adding it to position 8 wraps to 7, so comparing the end
        // position alone would let it through.
        EXPECT_EQ(errorOf([&] { io->read(buf, max, 1); }), readError);
        // No wrapping at all: 10 bytes are simply more than the 8 that remain.
        EXPECT_EQ(errorOf([&] { io->read(buf, 5, 2); }), readError);
        EXPECT_EQ(io->getPos(), 8u);
        if (memory) {
            EXPECT_EQ(errorOf([&] { io->seek(max); }), file + ": Cannot seek memory map");
            // 8 + (max - 7) wraps to exactly 0, which would be a valid position.
            EXPECT_EQ(errorOf([&] { io->seek(max - 7); }), file + ": Cannot seek memory map");
            EXPECT_EQ(errorOf([&] { io->setPos(max); }), file + ": Cannot seek memory map");
            EXPECT_EQ(io->getMemoryP(), io->getMemoryStart() + 8);
        } else {
            // A huge forward seek must not become a backward one.
            EXPECT_EQ(errorOf([&] { io->seek(max); }),
                      file + ": Cannot seek: " + systemText(EOVERFLOW));
        }
        EXPECT_EQ(io->getPos(), 8u);
        // Exactly the remaining 8 bytes, which shows that the refused calls did no harm to the
        // object.
        io->read(buf, 4, 2);
        EXPECT_TRUE(io->isEOF());
    }
}

TEST(FileIO, RefusesToReadFromAFileOpenedForWriting) {
    mirelo::test::TempDir dir;
    const std::string file = dir / "w.bin";
    writeFile(file, "abcdef");
    char buf[4] = {};
    for (Mode mode : {Mode::Write, Mode::Append}) {
        auto io = FileIO::create(file, mode);
        io->write("xyz");
        // Puts written bytes ahead of the position, so the failing read is due to the mode and not
        // to the end of the file.
        io->setPos(0);
        EXPECT_EQ(errorOf([&] { io->read(buf, 2); }), file + ": Cannot read") << mode;
        EXPECT_EQ(errorOf([&] { readContents(io); }), file + ": Cannot read") << mode;
        EXPECT_EQ(io->getPos(), 0u);
    }
    // Write mode empties the file and leaves xyz, then append mode adds a second xyz to it.
    EXPECT_EQ(readFile(file), "xyzxyz");
}

TEST(FileIO, ReadWriteFilesReadWhatWasWritten) {
    mirelo::test::TempDir dir;
    const std::string file = dir / "rw.bin";
    writeFile(file, "0123456789");
    auto io = FileIO::create(file, Mode::ReadWrite);
    EXPECT_EQ(io->getSize(), 10u);
    io->setPos(8);
    // Starting at 8 of 10 bytes, the text replaces two and adds two, so the size becomes 12.
    io->write("abcd");
    EXPECT_EQ(io->getSize(), 12u);
    io->setPos(6);
    char buf[6] = {};
    io->read(buf, 6);
    EXPECT_EQ(std::string(buf, 6), "67abcd");
    EXPECT_TRUE(io->isEOF());

    auto append = FileIO::create(file, Mode::Append);
    // An append file reports position 0 after opening, yet its writes land at the end, as the
    // contents below show.
    EXPECT_EQ(append->getPos(), 0u);
    append->write("!");
    append->close();
    EXPECT_EQ(readFile(file), "01234567abcd!");
}

TEST(FileIO, ReadsContentsFromThePositionToTheEnd) {
    mirelo::test::TempDir dir;
    const std::string file = dir / "c.txt";
    const std::string bytes = "header:body";
    writeFile(file, bytes);
    for (const auto& source : sources()) {
        SCOPED_TRACE(source.name);
        auto io = source.open(file, bytes);
        EXPECT_EQ(readContents(io), bytes);
        // Relative to the current position. It lands on 7 because reading the contents has put the
        // position back at 0.
        io->seek(7);
        EXPECT_EQ(readContents(io), "body");
        EXPECT_EQ(io->getPos(), 7u);
        char c = 0;
        io->read(&c, 1);
        EXPECT_EQ(c, 'b');
        io->setPos(bytes.size());
        // At the end there is nothing left, which gives an empty string and not an error.
        EXPECT_EQ(readContents(io), "");
    }
}

TEST(FileIO, WritesEveryByteThroughInterruptedAndPartialWrites) {
    // A pipe takes a big write in pieces; signals without restart interrupt it on the way.
    mirelo::test::TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct sigaction action = {};
    struct sigaction previous = {};
    // An empty handler, not SIG_IGN: an ignored signal would not interrupt a blocked write, and
    // the default action would end the process.
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART the system does not resume the write by itself, so the interruption
    // reaches the writing code.
    action.sa_flags = 0;
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    // 8 MiB, far more than a pipe holds by default, so the data cannot go over in one piece.
    std::string data(8 << 20, 0);
    for (size_t i = 0; i < data.size(); ++i) {
        // The second term shifts the pattern every 4096 bytes: byte 0 is 0 and byte 4096 is 1. A
        // lost or repeated block of that size therefore shows up.
        data[i] = static_cast<char>(i * 7 + i / 4096);
    }
    std::string received;
    std::thread reader([&] {
        // Opening a pipe for reading blocks until someone opens it for writing, which is why the
        // reader needs its own thread.
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        while (fd >= 0) {
            const ssize_t r = ::read(fd, buf, sizeof(buf));
            if (r < 0 && EINTR == errno) {
                continue;
            }
            // 0 means that the writing end was closed, which is the normal way out of the loop.
            if (r <= 0) {
                break;
            }
            received.append(buf, static_cast<size_t>(r));
        }
        ::close(fd);
    });
    std::atomic<bool> opened(false);
    std::atomic<bool> done(false);
    std::string error;
    std::thread writer([&] {
        try {
            auto io = FileIO::create(fifo, Mode::Write);
            // Set only once the open has returned, since the signals wait for it.
            opened = true;
            // 2097152 words of 4 bytes, so the count and the word size both enter into continuing
            // after a partial write.
            io->write(data.data(), data.size() / 4, 4);
            io->close();
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Set after a failure as well, so the loops that wait for the writer end in either case.
        done = true;
    });
    // A bounded, paced burst of signals: an unpaced storm can starve the writer on a loaded
    // machine, since a write interrupted before it moves a byte makes no progress.
    // Signals start once both ends are open: an interrupted open would leave the reader
    // waiting for a writer forever.
    while (!opened && !done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The handle stays valid until the join, even if the thread has already finished, so a signal
    // sent a little late does no harm.
    const pthread_t handle = writer.native_handle();
    for (int i = 0; i < 5000 && !done; ++i) {
        ::pthread_kill(handle, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // The writer goes first: its close is what gives the reader the end of the pipe. After the
    // joins, the error text and the received bytes can be read without a lock.
    writer.join();
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(error, "");
    // Compares inside EXPECT_TRUE so that a failure prints two sizes and not megabytes of data.
    EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
}

TEST(FileIO, ReportsAWriteCutShortAsAFailure) {
    mirelo::test::TempDir dir;
    const std::string file = dir / "limited.bin";
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Lowers only the soft limit, which an ordinary process may raise again afterwards.
    limit.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The results are kept and judged after the limit is back, so output written by a failing
    // check is not cut off too.
    std::string message;
    size_t pos = 0;
    {
        auto io = FileIO::create(file, Mode::Write);
        // The first 1000 bytes fit under the limit and the rest do not, so the call as a whole
        // must fail.
        message = errorOf([&] { io->write(std::string(3000, 'x')); });
        pos = io->getPos();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(message, file + ": Cannot write: " + systemText(EFBIG));
    // The position counts completed writes only, even though part of the data fitted in the file.
    EXPECT_EQ(pos, 0u);
}

TEST(FileIO, ReportsAFailedCloseOnlyWhenAsked) {
    mirelo::test::TempDir dir;
    const std::string file = dir / "closed.bin";
    auto io = FileIO::create(file, Mode::Write);
    io->write("abc");
    // Take the descriptor away behind the object's back so that its close fails.
    int fd = -1;
    // On Linux each entry in this directory links to the open file, which finds the descriptor
    // without help from the object.
    for (int i = 0; i < 1024 && -1 == fd; ++i) {
        char link[4096] = {};
        const std::string proc = "/proc/self/fd/" + std::to_string(i);
        const ssize_t n = ::readlink(proc.c_str(), link, sizeof(link) - 1);
        // readlink does not terminate the text, so its length comes from the return value.
        if (n > 0 && std::string(link, n) == file) {
            fd = i;
        }
    }
    ASSERT_NE(fd, -1);
    ASSERT_EQ(::close(fd), 0);
    EXPECT_EQ(errorOf([&] { io->close(); }), file + ": Cannot close: " + systemText(EBADF));
    // A failed close still counts as closed, so a second close does nothing. The file name is gone
    // as well, which is why the write error below starts with a colon.
    EXPECT_FALSE(io->isOpen());
    EXPECT_EQ(errorOf([&] { io->close(); }), "no error");
    EXPECT_EQ(errorOf([&] { io->write("x"); }), ": Cannot write");

    // The destructor stays silent.
    auto quiet = FileIO::create(file, Mode::Read, ReadType::MemoryMapped);
    EXPECT_TRUE(quiet->isOpen());
    quiet.reset();
}

TEST(FileIO, ReadsWordsAndSkipsComments) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"P6 #comment\n640", {"P6", "640"}},
        {"P6#a b\n", {"P6", "b"}},
        {std::string("  \t a\r\nb\0c", 10), {"a", "b", "c"}},
        {"# only a comment", {""}},
        {"toolongword x", {"tool", "x"}},
    };
    // A zero byte separates words like a blank does, so the third row gives its length explicitly.
    // Text that holds only a comment still yields one empty word, because the end is found only by
    // reading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto io = FileIO::create(
            "words", MemoryRead(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()));
        std::vector<std::string> words;
        while (!io->isEOF()) {
            // Room for four characters and the terminator, so toolongword comes back as tool and
            // the rest of it is dropped.
            char buf[5];
            readWord(io, buf, sizeof(buf));
            words.push_back(buf);
        }
        EXPECT_EQ(words, c.words);
    }
}

TEST(FileIO, ReadsAndWritesLines) {
    mirelo::test::TempDir dir;
    const std::string file = dir / "lines.txt";
    writeFile(file, "a\r\nb");
    // Carriage return and newline each end a line, so the pair leaves an empty line between a and
    // b.
    EXPECT_EQ(readLines(file), (std::vector<std::string>{"a", "", "b"}));
    writeFile(file, "a\n");
    // A newline at the very end closes the last line and does not start another.
    EXPECT_EQ(readLines(file), (std::vector<std::string>{"a"}));
    writeFile(file, std::string(5000, 'x') + "\n");
    const auto longLines = readLines(file);
    ASSERT_EQ(longLines.size(), 2u);
    // Lines are cut at 4095 characters, and the remainder comes as a line of its own: 4095 + 905 =
    // 5000.
    EXPECT_EQ(longLines[0].size(), 4095u);
    EXPECT_EQ(longLines[1].size(), 905u);

    writeLines(file, {});
    EXPECT_EQ(readFile(file), "");
    writeLines(file, {"one", "", "three"});
    EXPECT_EQ(readFile(file), "one\n\nthree\n");
    EXPECT_EQ(readLines(file), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(errorOf([&] { writeLines("/dev/full", {"a"}); }),
              "/dev/full: Cannot write: " + systemText(ENOSPC));

    auto io = FileIO::create(file, Mode::Read);
    // One character and the terminator, so only the o of one fits.
    char small[2];
    readLine(io, small, sizeof(small));
    EXPECT_EQ(std::string(small), "o");
}

TEST(FileIO, CreatesTemporaryFilesAndTruncates) {
    mirelo::test::TempDir dir;
    std::string saved;
    // Remembers whether the variable was set at all, since putting it back means deleting it if it
    // was not.
    const bool had = vl::os::getEnv("TEMP", saved);
    vl::os::setEnv("TEMP", dir.path().string());
    auto io = FileIO::createTemp();
    const std::string missingTemp = dir / "missing";
    vl::os::setEnv("TEMP", missingTemp);
    const std::string error = errorOf([] { FileIO::createTemp(); });
    // Restored before the first check, so a failing assertion cannot leave the changed variable to
    // later tests.
    if (had) {
        vl::os::setEnv("TEMP", saved);
    } else {
        vl::os::delEnv("TEMP");
    }
    EXPECT_EQ(error, missingTemp + "/XXXXXX: Cannot open file: " + systemText(ENOENT));

    const std::string name = io->getFileName();
    // The directory, a slash and six characters that replace the X pattern, hence 7 more than the
    // directory name.
    ASSERT_EQ(name.size(), dir.path().string().size() + 7);
    EXPECT_EQ(name.substr(0, name.size() - 6), dir.path().string() + "/");
    EXPECT_NE(name.substr(name.size() - 6), "XXXXXX");
    EXPECT_EQ(io->getSize(), 0u);
    io->writeU16(0x4142);
    io->setPos(0);
    uint16_t value = 0;
    io->readU16(&value);
    EXPECT_EQ(value, 0x4142);
    io->close();
    // Closing does not delete the file; whoever creates a temporary file has to remove it.
    EXPECT_TRUE(exists(name));

    // Also makes a file longer: the two bytes written above become 10.
    truncate(name, 10);
    EXPECT_EQ(FileInfo(Path(name)).getSize(), 10u);
    truncate(name, 1);
    // On a little-endian host 0x4142 is stored as 42 41, so the byte that remains is 0x42, the
    // letter B.
    EXPECT_EQ(readFile(name), "B");
}

TEST(FileIO, EnumsHaveLabels) {
    EXPECT_EQ(getModeLabels(), (std::vector<std::string>{"Read", "Write", "ReadWrite", "Append"}));
    EXPECT_EQ(getReadTypeLabels(), (std::vector<std::string>{"Normal", "MemoryMapped"}));
    // Lower case and a blank between the words: two different enums are read from one stream in
    // turn.
    std::stringstream ss("memorymapped readwrite");
    ReadType readType = ReadType::Normal;
    Mode mode = Mode::Read;
    ss >> readType >> mode;
    EXPECT_EQ(readType, ReadType::MemoryMapped);
    EXPECT_EQ(mode, Mode::ReadWrite);
    // Part of a label is not enough; the whole word has to match.
    EXPECT_THROW(nlohmann::json("Mapped").get<ReadType>(), vl::error::ParseError);
}
