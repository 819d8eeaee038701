#include "app/core/applicationstate.h"
#include "app/core/filehash.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <thread>

namespace {

using mirelo::test::TempDir;

void writeRandomFile(const std::filesystem::path& path, size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<char> bytes(size);
    for (auto& b : bytes) {
        b = static_cast<char>(random());
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

std::string shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe)) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    return out.substr(0, out.find(' '));
}

// printf escapes for the 4 size bytes, least significant first.
std::string sizeField(size_t size) {
    char text[64];
    std::snprintf(text, sizeof(text), "printf '\\%03o\\%03o\\%03o\\%03o'",
                  static_cast<unsigned>(size & 0xff), static_cast<unsigned>((size >> 8) & 0xff),
                  static_cast<unsigned>((size >> 16) & 0xff),
                  static_cast<unsigned>((size >> 24) & 0xff));
    return text;
}

std::string shortHash(const std::filesystem::path& path) {
    char out[41];
    GetShortHashForFile(path.c_str(), out);
    return out;
}

} // namespace

TEST(FileHash, ShortHashMatchesSha1sumOfTheSampledBytes) {
    TempDir dir;
    for (const size_t size : {size_t(1), size_t(100), size_t(2048), size_t(2049), size_t(70001)}) {
        const auto path = dir / ("f" + std::to_string(size));
        writeRandomFile(path, size, static_cast<unsigned>(size));
        std::string stream;
        if (size > 2048) {
            stream = "{ " + sizeField(size) + "; head -c 1024 '" + path.string() +
                     "'; tail -c 1024 '" + path.string() + "'; }";
        } else {
            stream = "{ " + sizeField(size) + "; cat '" + path.string() + "'; head -c " +
                     std::to_string(2048 - size) + " /dev/zero; }";
        }
        EXPECT_EQ(shell(stream + " | sha1sum"), shortHash(path)) << size;
    }
}

TEST(FileHash, ShortHashIgnoresTheMiddleButNotTheSize) {
    TempDir dir;
    writeRandomFile(dir / "a", 2049, 7);
    std::string bytes;
    {
        std::ifstream in(dir / "a", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[1024] ^= 0x5a;
    std::ofstream(dir / "b", std::ios::binary) << bytes;
    EXPECT_EQ(shortHash(dir / "a"), shortHash(dir / "b"));
    // Same first and last KiB, one byte longer.
    bytes.insert(1500, "x");
    std::ofstream(dir / "c", std::ios::binary) << bytes;
    EXPECT_NE(shortHash(dir / "a"), shortHash(dir / "c"));

    std::ofstream(dir / "empty").close();
    EXPECT_EQ("", shortHash(dir / "empty"));
    EXPECT_EQ("", shortHash(dir / "missing"));
    EXPECT_EQ(40u, shortHash(dir / "a").size());
}

TEST(FileHash, LongHashIsWholeBelowFifteenMiBAndSampledFromThere) {
    TempDir dir;
    const size_t whole = 15728639;
    const size_t sampled = 15728640 + 777;
    writeRandomFile(dir / "whole", whole, 1);
    writeRandomFile(dir / "sampled", sampled, 2);
    char out[41];
    GetLongHashForFileAlways((dir / "whole").c_str(), out);
    EXPECT_EQ(
        shell("{ " + sizeField(whole) + "; cat '" + (dir / "whole").string() + "'; } | sha1sum"),
        out);
    char wholeOut[41];
    GetHashForWholeFile((dir / "whole").c_str(), wholeOut);
    EXPECT_STREQ(out, wholeOut);

    // The sampled bytes, picked by a second implementation.
    const std::string script =
        "import hashlib,struct,sys\n"
        "p=sys.argv[1]; d=open(p,'rb').read(); n=len(d); step=n//5000\n"
        "h=hashlib.sha1(struct.pack('<I', n & 0xffffffff)); pos=0; left=n; count=0\n"
        "while left>0:\n"
        "  k=min(2048,left); h.update(d[pos:pos+k]); pos+=k+step; left-=k+step; count+=1\n"
        "print(h.hexdigest(), count)\n";
    std::ofstream(dir / "sample.py") << script;
    const std::string expected = shell("python3 '" + (dir / "sample.py").string() + "' '" +
                                       (dir / "sampled").string() + "'");
    GetLongHashForFileAlways((dir / "sampled").c_str(), out);
    EXPECT_EQ(expected, out);
}

TEST(FileHash, LongHashFollowsTheSwitch) {
    TempDir dir;
    writeRandomFile(dir / "a", 5000, 3);
    char out[41];
    GetLongHashForFile((dir / "a").c_str(), out);
    EXPECT_EQ(40u, std::string(out).size());
    GetApplicationState()->disableLongHash = true;
    GetLongHashForFile((dir / "a").c_str(), out);
    EXPECT_STREQ("", out);
    GetLongHashForFile((dir / "unreadable").c_str(), out);
    EXPECT_STREQ("", out);
    GetApplicationState()->disableLongHash = false;
}

// A hash begun ahead is the hash of the file as it is when it is taken: by another path to the
// same file it is the same, and a file written again since is read again.
TEST(FileHash, AHashBegunAheadServesOnlyTheUnchangedFile) {
    TempDir dir;
    const auto wholeHash = [](const std::filesystem::path& path) {
        char out[41];
        GetHashForWholeFile(path.c_str(), out);
        return std::string(out);
    };
    const auto longHash = [](const std::filesystem::path& path) {
        char out[41];
        GetLongHashForFileAlways(path.c_str(), out);
        return std::string(out);
    };
    writeRandomFile(dir / "movie", 200000, 5);
    std::filesystem::create_symlink(dir / "movie", dir / "link");
    const std::string first = wholeHash(dir / "movie");
    HashFileAhead((dir / "movie").c_str());
    EXPECT_EQ(first, longHash(dir / "link"));

    HashFileAhead((dir / "movie").c_str());
    // Let the read ahead end before the file changes, so that its result is the old one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    writeRandomFile(dir / "movie", 200001, 6);
    const std::string second = wholeHash(dir / "movie");
    ASSERT_NE(first, second);
    EXPECT_EQ(second, longHash(dir / "movie"));

    // Only regular files are read ahead; nothing is left for a later file.
    HashFileAhead((dir / "missing").c_str());
    HashFileAhead(dir.path().c_str());
    EXPECT_EQ("", longHash(dir / "missing"));
    EXPECT_EQ(second, longHash(dir / "movie"));
}

// The hashes of many files read ahead are those each file would give alone; a file written
// again since its read is read again, a file not in the list is read as ever, and a long hash
// switched off is not taken from the read ahead by the call that ignores the switch.
TEST(FileHash, HashesReadAheadForManyFilesAreTheFilesOwn) {
    TempDir dir;
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, std::string>> expected;
    const auto hashes = [](const std::string& path) {
        char shortOut[41];
        char longOut[41];
        GetShortHashForFile(path.c_str(), shortOut);
        GetLongHashForFile(path.c_str(), longOut);
        return std::make_pair(std::string(shortOut), std::string(longOut));
    };
    for (unsigned i = 0; i < 24; ++i) {
        paths.push_back((dir / ("clip_" + std::to_string(i))).string());
        writeRandomFile(paths.back(), 3000 + 997 * i, 10 + i);
        expected.push_back(hashes(paths.back()));
    }
    writeRandomFile(dir / "other", 4000, 99);
    const auto other = hashes((dir / "other").string());
    {
        FileHashesAhead ahead(paths);
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(expected[i], hashes(paths[i])) << paths[i];
        }
        EXPECT_EQ(other, hashes((dir / "other").string()));
        writeRandomFile(paths[3], 7777, 77);
        char whole[41];
        GetHashForWholeFile(paths[3].c_str(), whole);
        const auto rewritten = hashes(paths[3]);
        EXPECT_NE(expected[3], rewritten);
        EXPECT_EQ(whole, rewritten.second) << "read again, not taken from the read ahead";
    }
    GetApplicationState()->disableLongHash = true;
    {
        FileHashesAhead ahead(paths);
        EXPECT_EQ(std::make_pair(expected[0].first, std::string()), hashes(paths[0]));
        char always[41];
        GetLongHashForFileAlways(paths[0].c_str(), always);
        EXPECT_EQ(expected[0].second, always);
    }
    GetApplicationState()->disableLongHash = false;
}

TEST(FileHash, ReadMallocReadsWholeFiles) {
    TempDir dir;
    writeRandomFile(dir / "a", 3000, 4);
    long long length = 0;
    char* data = ReadMalloc((dir / "a").c_str(), length);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(3000, length);
    std::free(data);
    std::ofstream(dir / "empty").close();
    EXPECT_EQ(nullptr, ReadMalloc((dir / "empty").c_str(), length));
    EXPECT_EQ(nullptr, ReadMalloc((dir / "missing").c_str(), length));
}

// A long hash read later is the file's own long hash whoever reads it: a worker, the first to
// ask before any worker began it, or two threads asking at once; a file of 15 MiB is sampled as
// ever, and a missing file gives no hash.
TEST(FileHash, LongHashesReadLaterAreTheFilesOwnWhoeverReadsThem) {
    TempDir dir;
    std::vector<std::string> paths;
    for (unsigned i = 0; i < 40; ++i) {
        paths.push_back((dir / ("clip_" + std::to_string(i))).string());
        writeRandomFile(paths.back(), 1000 + 7919 * i, 200 + i);
    }
    paths.push_back((dir / "large").string());
    writeRandomFile(paths.back(), 15728640, 7);
    paths.push_back((dir / "missing").string());
    std::vector<std::string> expected;
    for (const std::string& path : paths) {
        char out[41];
        GetLongHashForFileAlways(path.c_str(), out);
        expected.emplace_back(out);
    }
    ASSERT_EQ("", expected.back());

    std::vector<std::shared_ptr<LongHashLater>> later;
    for (const std::string& path : paths) {
        later.push_back(HashLongLater(path));
    }
    // The last ones asked for at once, most likely before a worker came to them.
    for (size_t i = paths.size(); i-- > paths.size() - 10;) {
        EXPECT_EQ(expected[i], later[i]->get()) << paths[i];
    }
    // Two threads asking for the same hashes at once.
    std::vector<std::string> other(paths.size());
    std::thread asking([&] {
        for (size_t i = 0; i < paths.size(); ++i) {
            other[i] = later[i]->get();
        }
    });
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(expected[i], later[i]->get()) << paths[i];
        EXPECT_TRUE(later[i]->ready());
    }
    asking.join();
    EXPECT_EQ(expected, other);

    // The workers read what nobody asks for, and a wait for them ends once they have.
    std::vector<std::shared_ptr<LongHashLater>> unasked;
    for (size_t i = 0; i < 20; ++i) {
        unasked.push_back(HashLongLater(paths[i]));
    }
    WaitForLongHashesLater();
    for (size_t i = 0; i < unasked.size(); ++i) {
        EXPECT_TRUE(unasked[i]->ready()) << paths[i];
        EXPECT_EQ(expected[i], unasked[i]->get());
    }

    // A wait with a limit that reads on a thread of its own is waited for as well.
    writeRandomFile(dir / "aside", 14 << 20, 3);
    const auto aside = std::make_shared<LongHashLater>((dir / "aside").string());
    std::string none;
    EXPECT_FALSE(aside->getWithin(std::chrono::milliseconds(0), none));
    WaitForLongHashesLater();
    EXPECT_TRUE(aside->ready());
}

// The short hash hands on the file's first bytes it read: the same hash as without them, and
// no bytes from a file shorter than they are or one it did not read.
TEST(FileHash, TheShortHashHandsOnTheFirstBytesItRead) {
    TempDir dir;
    struct Case {
        size_t size;
        bool head;
    };
    for (const Case c : {Case{100, false}, Case{128, true}, Case{2048, true}, Case{5000, true}}) {
        const auto path = dir / ("file_" + std::to_string(c.size));
        writeRandomFile(path, c.size, static_cast<unsigned>(c.size));
        char plain[41];
        GetShortHashForFile(path.c_str(), plain);
        char withHead[41];
        FileHead head;
        GetShortHashForFile(path.c_str(), withHead, head);
        EXPECT_STREQ(plain, withHead) << c.size;
        ASSERT_EQ(c.head, head.read) << c.size;
        if (c.head) {
            std::vector<char> first(FileHead::size);
            std::ifstream(path, std::ios::binary)
                .read(first.data(), static_cast<std::streamsize>(first.size()));
            EXPECT_EQ(0, std::memcmp(first.data(), head.bytes, FileHead::size)) << c.size;
        }
    }
    FileHead head;
    char out[41];
    GetShortHashForFile((dir / "missing").c_str(), out, head);
    EXPECT_STREQ("", out);
    EXPECT_FALSE(head.read);
}

// A folder, a pipe with no writer and a device are no files: every hash of them, a later one
// among them, is the empty text at once, and the reason names what the path is.
TEST(FileHash, OnlyRegularFilesAreHashedAndNoWaitIsWithoutBound) {
    TempDir dir;
    const std::string folder = (dir.path() / "folder.mov").string();
    std::filesystem::create_directory(folder);
    const std::string pipe = (dir.path() / "pipe.mov").string();
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{folder, "it is a folder, not a file"},
                 {pipe, "it is a pipe or socket, not a file"},
                 {"/dev/zero", "it is a device, not a file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.reason, NotARegularFile(c.path.c_str()));
        auto hashes = std::make_shared<std::promise<std::vector<std::string>>>();
        std::future<std::vector<std::string>> done = hashes->get_future();
        std::thread([hashes, path = c.path] {
            std::vector<std::string> out;
            for (void (*hash)(const char*, char*) :
                 {static_cast<void (*)(const char*, char*)>(&GetShortHashForFile),
                  &GetLongHashForFileAlways, &GetHashForWholeFile}) {
                char text[64] = "unset";
                hash(path.c_str(), text);
                out.emplace_back(text);
            }
            out.push_back(HashLongLater(path)->get());
            hashes->set_value(out);
        }).detach();
        ASSERT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(20)))
            << "a hash did not end";
        EXPECT_EQ(std::vector<std::string>(4), done.get());
    }
    EXPECT_FALSE(NotARegularFile((dir.path() / "missing.mov").string().c_str()).empty());

    const std::string file = (dir.path() / "plate.mov").string();
    writeRandomFile(file, 4096, 7);
    char expected[64] = {};
    GetLongHashForFileAlways(file.c_str(), expected);
    EXPECT_EQ("", NotARegularFile(file.c_str()));
    std::string read;
    EXPECT_TRUE(HashLongLater(file)->getWithin(std::chrono::seconds(20), read));
    EXPECT_EQ(expected, read);
}
