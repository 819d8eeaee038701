/*
 * Checks the text the transfer log produces and the bytes a windowed reader hands out. Log tests
 * hold a LogCapture, which collects lines through a static sink, and compare them or the log file
 * with expected text. Reader tests write a file into a temporary directory, open a window given by
 * path, offset and length, and check the bytes or the failure.
 */
#include "app/transfer/multipartlog.h"
#include "app/transfer/windowedfilereader.h"
#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Catches the log's lines for one test, with the log switched on.
struct LogCapture {
    QStringList lines;
    LogCapture() {
        // The flag stays on after the capture is destroyed; only the sink is taken back.
        MultipartLog::enabledFlag() = true;
        MultipartLog::setSink([this](const QString& line) { lines << line; });
    }
    // The sink holds this object's address, so it must be replaced before the object dies, or a
    // later line would be added to a dead list.
    ~LogCapture() { MultipartLog::setSink({}); }
};

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

TEST(MultipartLog, SwitchValues) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{" Off ", false}, {"FALSE", false}, {"No", false},   {"0", false}, {"", false},
                 {"  ", false},    {"1", true},      {"yes", true},   {"2", true},  {"00", true},
                 {"true", true},   {"on", true},     {"falsex", true}};
    // Case and outer blanks are ignored, and blank text counts as off. Only a whole word switches
    // off: "0" does, "00" and "falsex" do not.
    for (const auto& c : cases)
        EXPECT_EQ(MultipartLog::isOnValue(QByteArray(c.value)), c.on) << '"' << c.value << '"';
}

TEST(MultipartLog, LineForms) {
    LogCapture capture;
    MultipartLog::Stream("S3") << "PUT part" << 1 << "offset" << 0 << "size" << 3;
    MultipartLog::Stream(nullptr) << "x";
    // A line is delivered when the temporary Stream dies at the end of its statement, so a tag
    // without a message still gives "[S3] ".
    MultipartLog::Stream("S3");
    // With no tag argument there is no prefix, unlike the null tag above, which gives "[] ".
    MultipartLog::Stream() << "[MultipartUploader] Job queued:" << QStringLiteral("a \"b\".mov")
                           << true;
    ASSERT_EQ(capture.lines.size(), 4);
    EXPECT_EQ(capture.lines[0], QStringLiteral("[S3] PUT part 1 offset 0 size 3 "));
    EXPECT_EQ(capture.lines[1], QStringLiteral("[] x "));
    EXPECT_EQ(capture.lines[2], QStringLiteral("[S3] "));
    EXPECT_EQ(capture.lines[3],
              QStringLiteral("[MultipartUploader] Job queued: \"a \\\"b\\\".mov\" true "));
}

TEST(MultipartLog, NamedFileHasNoSecrets) {
    LogCapture capture;
    MultipartLog::log(QStringLiteral(
        "PUT http://127.0.0.1:9/b/k?partNumber=1&uploadId=U123&X-Amz-Credential=AKIDTEST%2F2026&"
        "X-Amz-Signature=abcdef0123 sig=SASSIG token=tok1"));
    const QString text = mirelo::apptest::readTextFile(
        QDir(FileLog::GetLogFolder())
            .filePath(
                QStringLiteral("Mirelo Player/%1").arg(QLatin1String(MultipartLog::kNamedFile))));
    // The URL keeps its path and loses its whole query; secrets outside a URL are blanked.
    ASSERT_TRUE(text.contains(QStringLiteral("PUT http://127.0.0.1:9/b/k sig=<redacted>")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("partNumber"))) << text.toStdString();
    for (const char* secret : {"U123", "AKIDTEST", "abcdef0123", "SASSIG", "tok1"}) {
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
        EXPECT_FALSE(capture.lines.join('\n').contains(QLatin1String(secret))) << secret;
    }
}

TEST(WindowedFileReader, ReadsItsWindowAgainAfterRewind) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "0123456789abcdefghij");
    // Offset 5 and length 7 cover file bytes 5 to 11. Positions count from the window's start, so
    // seek(3) lands on file byte 8 and reads "89".
    WindowedFileReader reader(path, 5, 7);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_EQ(reader.size(), 7);
    EXPECT_FALSE(reader.isSequential());
    EXPECT_EQ(reader.readAll(), QByteArray("56789ab"));
    EXPECT_EQ(reader.read(4), QByteArray());
    ASSERT_TRUE(reader.reset());
    EXPECT_EQ(reader.readAll(), QByteArray("56789ab"));
    ASSERT_TRUE(reader.seek(3));
    EXPECT_EQ(reader.read(2), QByteArray("89"));
}

TEST(WindowedFileReader, EdgesAndShortFile) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "0123456789");
    WindowedFileReader empty(path, 3, 0);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_TRUE(empty.readAll().isEmpty());

    WindowedFileReader writeOnly(path, 0, 4);
    EXPECT_FALSE(writeOnly.open(QIODevice::WriteOnly));

    // The window runs past the end of the file: the body must not come out short and silent.
    WindowedFileReader past(path, 6, 10);
    ASSERT_TRUE(past.open(QIODevice::ReadOnly));
    char buffer[16];
    qint64 total = 0;
    qint64 got;
    // From offset 6 only 4 of the 10 bytes exist. The loop stops on 0 or -1, and got must be -1 to
    // tell the shortage from a normal end.
    while ((got = past.read(buffer, sizeof buffer)) > 0)
        total += got;
    EXPECT_EQ(got, -1);
    EXPECT_LT(total, 10);
}

TEST(WindowedFileReader, DigestCoversTheWindowOrFails) {
    QTemporaryDir dir;
    const QByteArray bytes = QByteArray(3 * 1024 * 1024 + 5, 'x') + "0123456789";
    const QString path = writeFile(dir, bytes);
    QString error;
    // A window larger than one read piece, ending just before the file does.
    EXPECT_EQ(
        WindowedFileReader::digest(path, 3, bytes.size() - 4, QCryptographicHash::Md5, &error),
        QCryptographicHash::hash(bytes.mid(3, bytes.size() - 4), QCryptographicHash::Md5));
    // Only 5 of the 10 requested bytes remain here, so the result is empty, not a digest of those
    // 5.
    EXPECT_TRUE(
        WindowedFileReader::digest(path, bytes.size() - 5, 10, QCryptographicHash::Md5, &error)
            .isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the last check cannot pass on text left by the failure before it.
    error.clear();
    EXPECT_TRUE(WindowedFileReader::digest(dir.filePath(QStringLiteral("missing.bin")), 0, 4,
                                           QCryptographicHash::Md5, &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
