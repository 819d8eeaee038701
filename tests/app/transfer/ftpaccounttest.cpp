// The FTP kind: its URLs (never holding the password) and the listing parser.

#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/ftpparse.h"
#include "app/transfer/s3filetransferaccount.h"
#include "tests/app/transfer/transferaccountfixture.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTemporaryDir>

#include <cstring>

namespace {

using FtpTest = TransferAccountTest;

// Gives a UTC wall time as seconds since 1970, in the long that the parsed times are compared
// with: utc(2024, 1, 2, 10, 0) is 1704189600. Naming the zone keeps the expected values
// independent of the machine's local time.
long utc(int year, int month, int day, int hour = 0, int minute = 0) {
    return static_cast<long>(
        QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc())
            .toSecsSinceEpoch());
}

// The result of one line. name and id are copies and stay valid when the next parse() rewrites the
// line, while the pointers inside file do not.
struct Parsed {
    int found = 0;
    ftpparse_file file;
    std::string name;
    std::string id;
};

Parsed parse(const std::string& text, long now) {
    static std::string line; // the result points into the line
    line = text;
    Parsed out;
    out.found = ftpparse(&out.file, line.data(), static_cast<int>(line.size()), now);
    // The name is a pointer into the line with a length, and other text may follow it, so the copy
    // goes by length: "cur -> /data/cur" must give "cur".
    if (out.file.name) {
        out.name.assign(out.file.name, static_cast<size_t>(out.file.nameLength));
    }
    if (out.file.id) {
        out.id.assign(out.file.id, static_cast<size_t>(out.file.idLength));
    }
    return out;
}

} // namespace

TEST_F(FtpTest, SchemesAndUrlsNeverHoldThePassword) {
    QTemporaryDir dir;
    const QString local = dir.filePath("a.mov");
    // The file has to exist on disk, even if empty: for a path with no file behind it
    // makeUrlString() gives an empty URL, as the check with missing.mov shows.
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path gives one slash after the port with or without its own leading one, but the bare root
    // "/" yields "//a.mov". An empty local path ends the URL at the folder. The ssl value turns
    // ftp into ftps for type 1, while type 2 is sftp with either value.
    const struct {
        int ftpType;
        int ssl;
        const char* path;
        QString localPath;
        const char* url;
    } cases[] = {
        {0, 0, "/", local, "ftp://user@h:21//a.mov"},
        {1, 0, "/", local, "ftp://user@h:21//a.mov"},
        {1, 1, "media", local, "ftps://user@h:21/media/a.mov"},
        {2, 0, "media", QString(), "sftp://user@h:21/media/"},
        {2, 1, "/media/day 1", local, "sftp://user@h:21/media/day 1/a.mov"},
    };
    for (const auto& c : cases) {
        FTPFileTransferAccount account;
        account.host = "h";
        account.username = "user";
        // The characters @, : and % have a meaning inside a URL, and %41 would decode to A, so a
        // password that passed through a URL on its way to connectionPassword() could come back
        // changed.
        account.password = "p@ss:%41";
        account.ftpType = c.ftpType;
        account.sslConnectionType = c.ssl;
        account.path = c.path;
        QString localPath = c.localPath;
        const QString url = account.makeUrlString(localPath);
        EXPECT_EQ(url, c.url);
        EXPECT_FALSE(url.contains("p@ss")) << url.toStdString();
        EXPECT_FALSE(account.getUrl().contains("p@ss"));
        // The full encoding writes @ as %40, so the search is for that spelling; "p@ss" could not
        // match here.
        EXPECT_FALSE(account.url.toString(QUrl::FullyEncoded).contains("p%40ss"));
        EXPECT_EQ(account.connectionPassword(), "p@ss:%41");
    }
    FTPFileTransferAccount account;
    account.host = "h";
    QString missing = dir.filePath("missing.mov");
    EXPECT_TRUE(account.makeUrlString(missing).isEmpty());
    // The run's typed pair wins over the stored one.
    account.username = "stored";
    account.sessionUserName = "typed";
    account.sessionPassword = "typed-secret";
    EXPECT_EQ(account.connectionUserName(), "typed");
    EXPECT_EQ(account.connectionPassword(), "typed-secret");
}

// A record without certificate or password keys leaves the certificate check on and the password
// in place. Converting from another kind carries the account name over, while port, type, host and
// scheme take the FTP kind's own values.
TEST_F(FtpTest, RecordDefaultsAndConversion) {
    QJsonObject json{{"scheme", "ftp"}, {"accountName", "A"}};
    FTPFileTransferAccount account;
    account.password = "kept";
    account.jsonRead(json);
    EXPECT_TRUE(account.verifyHostCertificate);
    EXPECT_EQ(account.password, "kept");
    EXPECT_TRUE(account.browseable);
    S3FileTransferAccount s3;
    s3.accountName = "From S3";
    FTPFileTransferAccount converted(&s3);
    EXPECT_EQ(converted.port, 21);
    EXPECT_EQ(converted.ftpType, 0);
    EXPECT_TRUE(converted.verifyHostCertificate);
    EXPECT_TRUE(converted.host.isEmpty());
    EXPECT_EQ(converted.scheme, "ftp");
    EXPECT_EQ(converted.accountName, "From S3");
}

TEST_F(FtpTest, ListingLines) {
    // The present moment for lines that give a clock time but no year: Jun 14 09:05 lies just
    // behind it and becomes 2024, while Jul 5 9:05 lies about twenty days ahead and becomes 2023.
    const long now = utc(2024, 6, 15, 12, 0);
    const struct {
        std::string line;
        int found;
        std::string name;
        // A symbolic link may lead to either kind, so both flags are 1 for it; the other found
        // rows set exactly one.
        int folder;
        int fileKind;
        long size;
        // In these rows 1 marks a time exact to the second (m600 gives 600), 2 a time to the
        // minute (10:15:30 gives 10:15), and 3 a date without a clock time, taken as midnight.
        int timeType;
        // DOS lines use a twelve-hour clock and two-digit years: 12:30AM is 0:30, 12:30PM stays
        // 12:30, 99 means 1999 and 49 means 2049.
        long time;
    } cases[] = {
        {"-rw-r--r--   1 owner group   1024 Mar  5  2019 clip one.mov", 1, "clip one.mov", 0, 1,
         1024, 3, utc(2019, 3, 5)},
        {"lrwxrwxrwx   1 owner group      8 Jan  1  2020 cur -> /data/cur", 1, "cur", 1, 1, 8, 3,
         utc(2020, 1, 1)},
        {"drwxr-xr-x   2 owner group   4096 Jun 14 09:05 renders", 1, "renders", 1, 0, 4096, 2,
         utc(2024, 6, 14, 9, 5)},
        {"-rw-r--r--   1 owner group   10 Jul  5 9:05 later.mov", 1, "later.mov", 0, 1, 10, 2,
         utc(2023, 7, 5, 9, 5)},
        {"11-03-21  07:45PM  <DIR>  renders", 1, "renders", 1, 0, 0, 2, utc(2021, 11, 3, 19, 45)},
        {"01-02-99  12:30AM  2048 old.mov", 1, "old.mov", 0, 1, 2048, 2, utc(1999, 1, 2, 0, 30)},
        {"01-02-49  12:30PM  2048 new.mov", 1, "new.mov", 0, 1, 2048, 2, utc(2049, 1, 2, 12, 30)},
        {"SUB.DIR;1  1/3  5-MAR-2019 10:15:30  [GROUP,OWNER]", 1, "SUB", 1, 0, 0, 2,
         utc(2019, 3, 5, 10, 15)},
        {"SUB.DIR;1  1/3  5-MRZ-2019 10:15:30  [GROUP,OWNER]", 0, "", 0, 0, 0, 0, 0},
        {"+i77.12,m600,r,s280,\tclip.mov", 1, "clip.mov", 0, 1, 280, 1, 600},
        {"+i77.12,m600,r,s280,clip.mov", 0, "", 0, 0, 0, 0, 0},
        {"-rw-r--r--   1 owner group   10x4 Mar  5  2019 bad.mov", 0, "", 0, 0, 0, 0, 0},
        {"01-02-2x  12:30AM  2048 bad.mov", 0, "", 0, 0, 0, 0, 0},
        // A day past its month moves on; numbers past a long and dates no server means give no
        // entry, as a non-digit does.
        {"-rw-r--r-- 1 o g 10 Apr 31 2019 carry.mov", 1, "carry.mov", 0, 1, 10, 3, utc(2019, 5, 1)},
        {"-rw-r--r-- 1 o g 99999999999999999999 Mar  5  2019 big.mov", 0, "", 0, 0, 0, 0, 0},
        {"-rw-r--r-- 1 o g 10 Mar 99999999999999999999 2019 day.mov", 0, "", 0, 0, 0, 0, 0},
        {"-rw-r--r-- 1 o g 10 Mar 32 2019 day.mov", 0, "", 0, 0, 0, 0, 0},
        {"-rw-r--r-- 1 o g 10 Mar  0 2019 day.mov", 0, "", 0, 0, 0, 0, 0},
        {"-rw-r--r-- 1 o g 10 Mar  5 922337203685477580 year.mov", 0, "", 0, 0, 0, 0, 0},
        {"-rw-r--r-- 1 o g 10 Mar  5 10000 year.mov", 0, "", 0, 0, 0, 0, 0},
        {"-rw-r--r-- 1 o g 10 Mar  5 24:00 hour.mov", 0, "", 0, 0, 0, 0, 0},
        {"SUB.DIR;1  1/3  5-MAR-99999999999999 10:15:30  [GROUP,OWNER]", 0, "", 0, 0, 0, 0, 0},
        {"SUB.DIR;1  1/3  40-MAR-2019 10:15:30  [GROUP,OWNER]", 0, "", 0, 0, 0, 0, 0},
        {"SUB.DIR;1  1/3  5-MAR-2019 9999999999999999:15:30  [GROUP,OWNER]", 0, "", 0, 0, 0, 0, 0},
        {"13-02-99  12:30AM  2048 month.mov", 0, "", 0, 0, 0, 0, 0},
        {"922337203685477580-02-99  12:30AM  2048 month.mov", 0, "", 0, 0, 0, 0, 0},
        {"01-02-99  13:30PM  2048 hour.mov", 0, "", 0, 0, 0, 0, 0},
        {"01-02-99  12:30AM  99999999999999999999 size.mov", 0, "", 0, 0, 0, 0, 0},
        {"total 14", 0, "", 0, 0, 0, 0, 0},
        {"x", 0, "", 0, 0, 0, 0, 0},
        {"", 0, "", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Parsed p = parse(c.line, now);
        EXPECT_EQ(p.found, c.found);
        if (!c.found) {
            continue;
        }
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.file.mayBeFolder, c.folder);
        EXPECT_EQ(p.file.mayBeFile, c.fileKind);
        EXPECT_EQ(p.file.size, c.size);
        EXPECT_EQ(p.file.timeType, c.timeType);
        EXPECT_EQ(p.file.time, c.time);
    }
    EXPECT_EQ(parse("+i77.12,m600,r,s280,\tclip.mov", now).id, "77.12");
    // An EPLF fact out of range is passed over, as one that holds no number.
    const Parsed eplf = parse("+s99999999999999999999,m99999999999999999999,r,\tbig.mov", now);
    // An oversized number in a Unix or DOS line refuses the whole entry, whereas here the entry
    // stands and type 0 marks its size and time as unknown.
    EXPECT_EQ(eplf.found, 1);
    EXPECT_EQ(eplf.name, "big.mov");
    EXPECT_EQ(eplf.file.sizeType, 0);
    EXPECT_EQ(eplf.file.timeType, 0);
}

// A Unix line with a clock time has no year, so the year comes from the moment passed in. Jan 2
// lies eight days behind Jan 10 and keeps the present year.
TEST_F(FtpTest, TheYearIsGuessedForEachListing) {
    const std::string line = "-rw-r--r-- 1 o g 5 Jan  2 10:00 a.mov";
    // The same line read in two years: each listing takes its own present year.
    EXPECT_EQ(parse(line, utc(2024, 1, 10)).file.time, utc(2024, 1, 2, 10, 0));
    // This runs in the same process after the 2024 listing, so a year remembered from an earlier
    // call would give 2024 here.
    EXPECT_EQ(parse(line, utc(2031, 1, 10)).file.time, utc(2031, 1, 2, 10, 0));
    // Twenty days ahead is last year's date.
    EXPECT_EQ(parse("-rw-r--r-- 1 o g 5 Jan 30 10:00 a.mov", utc(2024, 1, 10)).file.time,
              utc(2023, 1, 30, 10, 0));
}
