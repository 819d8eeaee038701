#include "app/media/movie.h"

#include "mediatestsupport.h"

#include "app/core/encrypter.h"
#include "app/core/filehash.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

std::string shortHash(const std::string& path) {
    char out[64] = {};
    GetShortHashForFile(path.c_str(), out);
    return out;
}

std::string longHash(const std::string& path) {
    char out[64] = {};
    GetLongHashForFile(path.c_str(), out);
    return out;
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

std::vector<char> randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<char> out(size);
    for (auto& b : out) {
        b = static_cast<char>(random());
    }
    return out;
}

//! A small movie made by the ffmpeg command line.
std::string makeMovie(const std::string& path) {
    return 0 == mirelo::test::run("ffmpeg -v error -y -f lavfi -i "
                                  "testsrc2=size=64x48:rate=24:duration=0.5 -c:v mpeg4 '" +
                                  path + "'")
               ? path
               : std::string();
}

class MovieLocate : public MediaTest {
protected:
    mirelo::test::TempDir dir;

    std::string folder(const std::string& name) {
        const std::string out = (dir / name).string();
        QDir().mkpath(QString::fromStdString(out));
        return out;
    }
};

} // namespace

TEST_F(MovieLocate, MovedFileIsFoundByItsHashInALocationFolder) {
    const std::string original = (dir / "shot.mov").string();
    writeBytes(original, randomBytes(5000, 1));
    Movie* movie = GetPlaylistController()->NewMovie(original);
    movie->SetHash(shortHash(original));
    movie->longHash = longHash(original);
    ASSERT_FALSE(movie->hash.empty());

    // The file moves under another name into a location folder; a look-alike with another
    // long hash and a text file sit beside it, and a copy hides in a subfolder.
    const std::string moved = folder("moved") + "/renamed.mov";
    ASSERT_TRUE(QFile::rename(QString::fromStdString(original), QString::fromStdString(moved)));
    std::vector<char> lookAlike = randomBytes(5000, 1);
    lookAlike[2500] ^= 1; // same first and last KiB: same short hash, another long one
    writeBytes(folder("other") + "/a.mov", lookAlike);
    writeBytes(folder("moved") + "/notes.txt", randomBytes(100, 3));
    GetApplicationState()->locateDirectories = {folder("other"), folder("empty"), folder("moved")};
    movie->LocateMovie();
    EXPECT_EQ(moved, movie->filePath);
    EXPECT_EQ(2, movie->encryptionStatus);
    EXPECT_EQ(std::vector<unsigned int>{movie->id}, GetPlaylistController()->GetThumbnailTasks());

    // Given up, the same file is never taken again for this item, under any name.
    movie->UnlocateMovie();
    EXPECT_TRUE(movie->filePath.empty());
    EXPECT_EQ(0, movie->encryptionStatus);
    EXPECT_TRUE(movie->HashPreviouslyLocated(movie->hash));
    const std::string copy = folder("third") + "/again.mov";
    QFile::copy(QString::fromStdString(moved), QString::fromStdString(copy));
    GetApplicationState()->locateDirectories = {folder("third"), folder("moved")};
    movie->LocateMovie();
    EXPECT_TRUE(movie->filePath.empty());
}

// A file moved to a name that is not UTF-8, or to a hidden one, in a location folder is found
// there by its bytes.
TEST_F(MovieLocate, AFileMovedToANameThatIsNotUtf8IsFoundInALocationFolder) {
    for (const std::string name : {"clip-\xff\xfe.mov", ".hidden-\xe9.mov"}) {
        SCOPED_TRACE(name);
        const std::string original = (dir / "shot.mov").string();
        writeBytes(original, randomBytes(5000, 7));
        Movie* movie = GetPlaylistController()->NewMovie(original);
        movie->SetHash(shortHash(original));
        movie->longHash = longHash(original);
        const std::string place = (dir / "moved-\xe9").string();
        std::filesystem::create_directories(place);
        const std::string moved = place + "/" + name;
        ASSERT_EQ(0, std::rename(original.c_str(), moved.c_str()));
        GetApplicationState()->locateDirectories = {place};
        movie->LocateMovie();
        EXPECT_EQ(moved, movie->filePath);
        std::filesystem::remove(moved);
    }
}

// Many missing items search the same folders, which are read and hashed once for all of them;
// what changes between two searches is still seen: a file put in a folder searched before, and
// a file whose bytes changed since it was hashed.
TEST_F(MovieLocate, ASearchAgainSeesWhatChangedInTheFoldersSearchedBefore) {
    const std::string original = (dir / "shot.mov").string();
    writeBytes(original, randomBytes(5000, 7));
    Movie* first = GetPlaylistController()->NewMovie(original);
    first->SetHash(shortHash(original));
    first->longHash = longHash(original);
    Movie* second = GetPlaylistController()->NewMovie(original);
    second->SetHash(first->hash);
    second->longHash = first->longHash;
    const std::string place = folder("place");
    const std::string stale = place + "/other.mov";
    writeBytes(stale, randomBytes(5000, 8));
    GetApplicationState()->locateDirectories = {place};
    ASSERT_TRUE(QFile::remove(QString::fromStdString(original)));
    first->LocateMovie();
    EXPECT_TRUE(first->filePath.empty());

    // The file arrives in the folder already listed.
    const std::string arrived = place + "/arrived.mov";
    writeBytes(arrived, randomBytes(5000, 7));
    first->LocateMovie();
    EXPECT_EQ(arrived, first->filePath);

    // The file already hashed now holds the item's bytes.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(arrived)));
    writeBytes(stale, randomBytes(5000, 7));
    second->LocateMovie();
    EXPECT_EQ(stale, second->filePath);
}

// A tracking-service original added without a path has neither file nor hash: a file of its
// name in a location folder is its file, and its hashes become the item's.
TEST_F(MovieLocate, AnItemWithoutAHashIsFoundByItsName) {
    GetApplicationState()->locateDirectories = {folder("elsewhere"), folder("shots")};
    writeBytes(folder("elsewhere") + "/other.mov", randomBytes(3000, 4));
    const std::string file = folder("shots") + "/sh010_comp_v003.mov";
    writeBytes(file, randomBytes(3000, 5));
    writeBytes(folder("shots") + "/sh010_comp_v003.txt", randomBytes(300, 6));
    struct Case {
        const char* what;
        std::string name;
        std::string source;
        bool downloading;
        bool found;
    };
    const Case cases[] = {
        {"the file's name", "sh010_comp_v003.mov", "", false, true},
        {"the name without its extension", "sh010_comp_v003", "", false, true},
        {"another name", "sh020_comp_v001", "", false, false},
        {"an item being downloaded", "sh010_comp_v003", "", true, false},
        {"an item of a link", "sh010_comp_v003", "https://files.example.com/sh010.mov", false,
         false},
        {"the component's own file name", "sh010\\comp v003", "/studio/sh010/sh010_comp_v003.mov",
         false, true},
        {"the component's file name in another machine's path", "sh010\\comp v003",
         "S:\\studio\\sh010\\sh010_comp_v003.mov", false, true},
        {"another component's file name", "sh010\\comp v003", "/studio/sh010/sh010_comp_v004.mov",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Movie* movie = GetPlaylistController()->NewMovie(c.source, c.name);
        movie->filePath.clear();
        movie->downloading = c.downloading;
        ASSERT_TRUE(movie->hash.empty());
        movie->LocateMovie();
        EXPECT_EQ(c.found ? file : std::string(), movie->filePath);
        EXPECT_EQ(c.found ? shortHash(file) : std::string(), movie->hash);
        EXPECT_EQ(c.found ? longHash(file) : std::string(), movie->longHash);
    }

    // Once given up, the file is not taken again: the item knows it by its hash now.
    Movie* movie = GetPlaylistController()->NewMovie("", "sh010_comp_v003");
    movie->filePath.clear();
    movie->LocateMovie();
    ASSERT_EQ(file, movie->filePath);
    movie->UnlocateMovie();
    movie->LocateMovie();
    EXPECT_TRUE(movie->filePath.empty());
}

TEST_F(MovieLocate, LongHashesDecideUnlessSwitchedOff) {
    const std::string file = (dir / "a.mov").string();
    std::vector<char> bytes = randomBytes(6000, 5);
    writeBytes(file, bytes);
    Movie movie(1, file);
    movie.SetHash(shortHash(file));
    bytes[3000] ^= 1;
    const std::string other = (dir / "b.mov").string();
    writeBytes(other, bytes);
    movie.longHash = longHash(other);
    std::string path = file;
    EXPECT_EQ("", movie.getLocalFileForTestFilePath(path));
    GetApplicationState()->disableLongHash = true;
    EXPECT_EQ(file, movie.getLocalFileForTestFilePath(path));

    // An item without a hash is located only by a file of its name, here at its source.
    Movie none(2, file, "other.mov");
    none.LocateMovie();
    EXPECT_TRUE(none.filePath.empty());
    Movie named(3, file);
    named.LocateMovie();
    EXPECT_EQ(file, named.filePath);
}

TEST_F(MovieLocate, EncryptionStatusFromTheFirstBytes) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    const std::string plain = makeMovie((dir / "plain.mov").string());
    ASSERT_FALSE(plain.empty());
    Movie movie(1, plain);
    movie.filePath = plain;
    EXPECT_EQ(2, movie.CheckEncryptionStatus());

    // The same movie stored encrypted is recognised only through its decrypted bytes.
    const std::string encrypted = (dir / "stored.kv5tmp").string();
    ASSERT_FALSE(encryptFileTo(plain, encrypted).isEmpty());
    Movie secret(2, encrypted);
    secret.filePath = encrypted;
    EXPECT_EQ(1, secret.CheckEncryptionStatus());
    EXPECT_TRUE(secret.ContainsEncryptedMedia());

    // A short file and an unknown kind of file are plain; so is one whose bytes, decrypted,
    // only begin with a two-byte signature.
    const std::string small = (dir / "small.bin").string();
    writeBytes(small, randomBytes(100, 9));
    Movie shortFile(3, small);
    shortFile.filePath = small;
    EXPECT_EQ(2, shortFile.CheckEncryptionStatus());
    std::vector<char> header(128, 0x11);
    header[0] = 'B';
    header[1] = 'M';
    std::vector<char> disguised(128);
    Encrypter again;
    again.EncryptBufferSequential(header.data(), 128, disguised.data());
    const std::string chance = (dir / "chance.bin").string();
    writeBytes(chance, disguised);
    Movie chanceFile(4, chance);
    chanceFile.filePath = chance;
    EXPECT_EQ(2, chanceFile.CheckEncryptionStatus());
}

TEST_F(MovieLocate, DownloadedFileTakesTheExtensionOfItsContent) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    const std::string made = makeMovie((dir / "made.mp4").string());
    ASSERT_FALSE(made.empty());
    const std::string download = (dir / "clip.kv5tmp").string();
    QFile::copy(QString::fromStdString(made), QString::fromStdString(download));
    writeBytes((dir / "clip.mp4").string(), randomBytes(10, 1)); // the plain name is taken
    Movie movie(1, download);
    movie.filePath = download;
    movie.CheckFileType();
    EXPECT_EQ((dir / "clip(1).mp4").string(), movie.filePath);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(movie.filePath)));

    const std::string unknown = (dir / "other").string();
    writeBytes(unknown, std::vector<char>(200, 'z'));
    Movie other(2, unknown);
    other.filePath = unknown;
    other.CheckFileType();
    EXPECT_EQ((dir / "other.mp4").string(), other.filePath);
}
