#include "app/core/localpath.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <fstream>

#include <unistd.h>

namespace {

std::string native(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

} // namespace

// Every byte string comes back from its text; names of valid UTF-8 have Qt's own text.
TEST(LocalPath, TextGivesBackTheExactBytesOfEveryName) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"plain", "shot_010.mov", true},
        {"accents and CJK", "caf\xc3\xa9-\xe6\x98\xa0\xe5\x83\x8f.png", true},
        {"four-byte character", "clip-\xf0\x9f\x8e\xac.exr", true},
        {"lone bytes", "clip-\xff\xfe.png", false},
        {"Latin-1", "shot-\xe9t\xe9.png", false},
        {"truncated sequence", "a\xe6\x98", false},
        {"overlong slash",
         "a\xc0\xaf"
         "b",
         false},
        {"encoded surrogate",
         "a\xed\xb3\xbf"
         "b",
         false},
        {"past U+10FFFF", "a\xf4\x90\x80\x80", false},
        {"continuation alone", "\x80\xbf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = localpath::text(c.bytes);
        EXPECT_EQ(c.bytes, localpath::bytes(text));
        EXPECT_EQ(QByteArray::fromStdString(c.bytes), localpath::native(text));
        if (c.utf8) {
            EXPECT_EQ(QString::fromUtf8(c.bytes.c_str()), text);
        } else {
            // Qt's own text of the name loses its bytes.
            EXPECT_NE(c.bytes, QString::fromUtf8(c.bytes.c_str()).toStdString());
        }
    }
    // Two names that differ only in bytes that are not UTF-8 have two texts.
    EXPECT_NE(localpath::text(std::string("a\xff")), localpath::text(std::string("a\xfe")));
    // A lone surrogate of a text that stands for no byte becomes the replacement mark.
    const QString lone = QString("a") + QChar(0xD800);
    EXPECT_EQ("a\xef\xbf\xbd", localpath::bytes(lone));
}

TEST(LocalPath, ArgumentsUrlsAndTheDiskKeepTheBytes) {
    mirelo::test::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string name = "clip-\xff\xfe.png";
    const std::string path = native(folder, name);
    std::ofstream(path) << "picture";
    std::ofstream(native(folder, "B.png")) << "b";
    std::ofstream(native(folder, "a.png")) << "a";
    std::ofstream(native(folder, ".hidden.png")) << "h";
    ASSERT_EQ(0, ::symlink("nowhere", native(folder, "broken.png").c_str()));
    ASSERT_EQ(0, ::symlink(name.c_str(), native(folder, "link.png").c_str()));
    ASSERT_EQ(0, ::mkdir(native(folder, "d\xe9").c_str(), 0700));

    // The arguments as the system gave them.
    std::string program = "mirelo-player";
    std::string given = path;
    char* argv[] = {program.data(), given.data(), nullptr};
    const QStringList arguments = localpath::arguments(2, argv);
    ASSERT_EQ(2, arguments.size());
    EXPECT_EQ(path, localpath::bytes(arguments[1]));

    // What the disk holds, by the name's bytes; Qt's own look finds nothing.
    EXPECT_EQ(localpath::Kind::File, localpath::kindOf(path));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(localpath::Kind::Folder, localpath::kindOf(native(folder, "d\xe9")));
    EXPECT_EQ(localpath::Kind::None, localpath::kindOf(native(folder, "broken.png")));
    EXPECT_EQ(path, localpath::symLinkTarget(native(folder, "link.png")));
    EXPECT_EQ("", localpath::symLinkTarget(path));
    QFile file;
    ASSERT_TRUE(localpath::openForReading(file, localpath::text(path)));
    EXPECT_EQ("picture", file.readAll());
    QFile missing;
    EXPECT_FALSE(localpath::openForReading(missing, localpath::text(native(folder, "x\xff"))));

    // The listing as Qt's would be (hidden names and broken links left out, by name, case
    // aside), with the names Qt's leaves out.
    const std::vector<std::string> expected{native(folder, "a.png"), native(folder, "B.png"), path,
                                            native(folder, "d\xe9"), native(folder, "link.png")};
    EXPECT_EQ(expected, localpath::entriesOf(folder));
    EXPECT_EQ(3, QDir(QString::fromStdString(folder))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                     .size())
        << "Qt's listing shows the names that are not UTF-8 after all";
    const std::string cwd = QDir::currentPath().toStdString();
    ASSERT_EQ(0, ::chdir(folder.c_str()));
    EXPECT_EQ(expected, localpath::entriesOf("."));
    EXPECT_EQ(path, localpath::absolute(name));
    ASSERT_EQ(0, ::chdir(cwd.c_str()));

    // A drop: a file manager sends the name's bytes percent-encoded.
    QMimeData dropped;
    dropped.setData("text/uri-list", "file://" +
                                         QByteArray::fromStdString(path).toPercentEncoding("/") +
                                         "\r\nhttps://example.invalid/a.mov\r\n");
    const QList<QUrl> urls = dropped.urls();
    ASSERT_EQ(2, urls.size());
    EXPECT_EQ(path, localpath::bytes(localpath::ofUrl(urls[0])));
    EXPECT_NE(path, urls[0].toLocalFile().toStdString()) << "Qt's own kept the bytes after all";
    EXPECT_EQ("", localpath::ofUrl(urls[1]));
    EXPECT_EQ(path, localpath::bytes(localpath::ofUrl(localpath::toUrl(localpath::text(path)))));
}
