// The S3 and OSS kinds against the local fakes, which check every signature (the S3 fake with
// botocore): links, uploads and listings, names that need escaping, folders of several pages.

#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "app/transfer/s3filetransferaccount.h"
#include "tests/app/transfer/localfake.h"
#include "tests/app/transfer/transferaccountfixture.h"

#include <QLocale>
#include <QTableWidget>
#include <QTimeZone>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

using CloudAccountTest = TransferAccountTest;

using transfertest::RoutingManager;

// Missing parent folders are made first, so a key such as "a/c/d/3.mov" can be written in one
// call. A failed assertion leaves only this helper; the test itself goes on.
void makeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

//! Runs the reply to its end; its HTTP status and body.
std::pair<int, QByteArray> finish(QNetworkReply* reply) {
    // A request that could not be set up gives -1, which no HTTP status equals, so the caller's
    // status check fails without touching a null reply.
    if (!reply) {
        return {-1, {}};
    }
    transfertest::waitUntil([reply] { return reply->isFinished(); });
    // A reply that ended without any HTTP answer has no such attribute, and the status is then 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return {status, reply->readAll()};
}

// One second before midnight UTC on the last day of a month: a shift into a zone ahead of UTC
// would change the day and the month of the stamp as well as the hour.
QDateTime fixedTime() {
    return QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59), QTimeZone::utc());
}

// The path is left for each test to set. The region is again a label ending in the code, which
// signing has to cut down to "us-east-2".
std::shared_ptr<S3FileTransferAccount> s3Account() {
    auto account = std::make_shared<S3FileTransferAccount>();
    account->bucket = "shots";
    account->keyId = "AKIDMIRELOACCOUNT";
    account->secretKey = "mirelo/account+secret";
    account->region = "US East (Ohio) us-east-2";
    return account;
}

std::shared_ptr<AliCloudFileTransferAccount> ossAccount() {
    auto account = std::make_shared<AliCloudFileTransferAccount>();
    account->bucket = "clips";
    account->host = "oss-cn-hangzhou.aliyuncs.com";
    account->keyId = "LTAIMIRELOTEST";
    account->secretKey = "mirelo+oss/secret=";
    return account;
}

// Botocore signs the same URL for the same moment in a separate Python process. If that process
// fails the result is empty, and the comparison with the link fails.
QString botocoreLink(const QString& url, const QString& stamp) {
    QProcess process;
    process.start(transfertest::python(), {transfertest::fakeScript("s3accountfake.py"), "presign",
                                           url, stamp, "us-east-2"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Keeps the order of the listing. Kind 0 is used for files and kind 1 for folders.
std::vector<QString> names(const std::vector<RemoteFileInfo>& entries, int kind) {
    std::vector<QString> out;
    for (const RemoteFileInfo& entry : entries) {
        if (entry.kind == kind) {
            out.push_back(entry.name);
        }
    }
    return out;
}

} // namespace

TEST_F(CloudAccountTest, S3LinksEqualBotocoresByteForByte) {
    auto account = s3Account();
    // The signature covers the time, so the clock is pinned to the moment that is also passed to
    // botocore below. With the real clock the two links would differ.
    account->clock = fixedTime;
    for (const QString& name : {QString("Take (2), v=1!.mov"), QString("é+&%~.mov")}) {
        account->path = "/reviews/day 1";
        QString file = name;
        account->setupFilenameForVexa(file);
        const QString link = account->getUrlForVexa();
        EXPECT_EQ(account->region, "us-east-2") << "the label became its code";
        // The bucket comes first in the path and not in the host name, so it is escaped and signed
        // together with the key.
        const QString path =
            FileTransferAccount::escapeStringForUrl("/shots/reviews/day 1/" + name);
        EXPECT_EQ(link.toStdString(),
                  botocoreLink("https://s3.us-east-2.amazonaws.com" + path, "20240131T235959Z")
                      .toStdString());
        // The names are collected in the order they have in the link, so the check covers their
        // order as well as their presence.
        const QStringList keys = [&] {
            QStringList out;
            for (const auto& item : QUrlQuery(QUrl(link)).queryItems()) {
                out << item.first;
            }
            return out;
        }();
        EXPECT_EQ(keys, QStringList({"X-Amz-Algorithm", "X-Amz-Credential", "X-Amz-Date",
                                     "X-Amz-Expires", "X-Amz-SignedHeaders", "X-Amz-Signature"}));
    }
    // Blanks, brackets, commas, equals signs and exclamation marks are escaped, while the slashes
    // between the folders stay as they are.
    EXPECT_EQ(FileTransferAccount::escapeStringForUrl("/clips/Take (2), v=1!.mov"),
              "/clips/Take%20%282%29%2C%20v%3D1%21.mov");
    // Without a region no signature can be made, and the result is an empty link instead of one
    // that would be refused.
    account->region.clear();
    EXPECT_TRUE(account->getUrlForVexa().isEmpty());
}

TEST_F(CloudAccountTest, S3UploadAndListingOfNamesThatNeedEscapingPassTheSignatureCheck) {
    QTemporaryDir root;
    QTemporaryDir local;
    // This file is there before the upload, so the listing later has to show an old and a new name
    // side by side.
    makeFile(root.filePath("in/day 1/other.mov"));
    transfertest::LocalFake fake("s3accountfake.py", {"serve", root.path(), "shots", "1000"});
    ASSERT_FALSE(fake.endpoint.isEmpty());
    RoutingManager manager(fake.endpoint);
    auto account = s3Account();
    account->path = "in/day 1";
    const QString file = local.filePath("é+&.mov");
    makeFile(file, "movie bytes");
    QString localPath = file;
    QNetworkReply* upload = account->setupNetworkRequest(&manager, localPath);
    const auto [status, body] = finish(upload);
    EXPECT_EQ(status, 200) << body.toStdString();
    // The fake stores the key under its plain name, so the file is found only if the escaping was
    // undone to exactly the same characters.
    EXPECT_TRUE(QFile::exists(root.filePath("in/day 1/é+&.mov")));
    EXPECT_EQ(account->region, "us-east-2");

    QNetworkReply* listing = account->setupNetworkBrowseRequest(&manager);
    const auto [listStatus, listBody] = finish(listing);
    EXPECT_EQ(listStatus, 200) << listBody.toStdString();
    std::vector<RemoteFileInfo> entries;
    account->networkBrowseRequestComplete(listing, entries);
    std::vector<QString> files = names(entries, 0);
    // Sorting makes the comparison independent of the listing's order. By character code "o" comes
    // before "é".
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, std::vector<QString>({"other.mov", "é+&.mov"}));
    // The files were made during this test. A UTC time read as local would be off by the zone's
    // offset: too old in zones ahead of UTC, in the future in those behind it.
    for (const RemoteFileInfo& entry : entries) {
        EXPECT_GT(entry.time, QDateTime::currentSecsSinceEpoch() - 3600) << "UTC, not local";
        EXPECT_LE(entry.time, QDateTime::currentSecsSinceEpoch() + 5);
    }
    // The test deletes the replies itself, and the listing only after the account has read its
    // entries.
    delete listing;
    delete upload;
    QString missing = local.filePath("missing.mov");
    // A local file that cannot be opened starts no request, and the account is not left holding an
    // upload file.
    EXPECT_EQ(account->setupNetworkRequest(&manager, missing), nullptr);
    EXPECT_FALSE(account->uploadFile);
}

TEST_F(CloudAccountTest, S3FolderOfManyPagesListsCompletely) {
    QTemporaryDir root;
    for (int i = 0; i < 2500; ++i) {
        makeFile(root.filePath(QString("big/shot%1.exr").arg(i, 4, 10, QChar('0'))));
    }
    makeFile(root.filePath("big/sub/inner.exr"));
    // "bigger" begins with the same letters as "big". A prefix without its closing slash would
    // match this key too and bring in an entry that does not belong to the folder.
    makeFile(root.filePath("bigger/elsewhere.exr"));
    transfertest::LocalFake fake("s3accountfake.py", {"serve", root.path(), "shots", "1000"});
    ASSERT_FALSE(fake.endpoint.isEmpty());
    RoutingManager manager(fake.endpoint);
    auto account = s3Account();
    account->path = "/big";
    QNetworkReply* listing = account->setupNetworkBrowseRequest(&manager);
    const auto [status, body] = finish(listing);
    ASSERT_EQ(status, 200) << body.toStdString();
    std::vector<RemoteFileInfo> entries;
    account->networkBrowseRequestComplete(listing, entries);
    EXPECT_EQ(names(entries, 0).size(), 2500u);
    // The folder appears once and by its bare name, without the path before it or a slash after
    // it.
    EXPECT_EQ(names(entries, 1), std::vector<QString>{"sub"});
    EXPECT_EQ(account->backHistory, QStringList{"/big"});
    delete listing;
}

TEST_F(CloudAccountTest, OssSignsUnderAGermanLocaleAndListsOnlyTheFolder) {
    // A default QLocale takes on the current default, so this keeps it for the end of the test.
    const QLocale previous;
    // Day and month names in an HTTP date must be English. Under a German default locale, a date
    // formatted with it would carry German names and fail the signature check.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir root;
    QTemporaryDir local;
    // Only "x.mov" lies directly in "a". The two keys below "a/b" must give one folder,
    // "a/c/d/3.mov" gives "c" and not "d", and "ab/y.mov" only shares the first letter.
    for (const char* key : {"a/x.mov", "a/b/1.mov", "a/b/2.mov", "a/c/d/3.mov", "ab/y.mov"}) {
        makeFile(root.filePath(key));
    }
    transfertest::LocalFake fake("ossfake.py", {"serve", root.path(), "clips", "2"});
    ASSERT_FALSE(fake.endpoint.isEmpty());
    RoutingManager manager(fake.endpoint);
    auto account = ossAccount();
    account->path = "a";
    QNetworkReply* listing = account->setupNetworkBrowseRequest(&manager);
    const auto [status, body] = finish(listing);
    EXPECT_EQ(status, 200) << body.toStdString();
    // Listing brings the path into one form, with a slash at both ends.
    EXPECT_EQ(account->path, "/a/");
    std::vector<RemoteFileInfo> entries;
    account->networkBrowseRequestComplete(listing, entries);
    EXPECT_EQ(names(entries, 0), std::vector<QString>{"x.mov"});
    EXPECT_EQ(names(entries, 1), std::vector<QString>({"b", "c"}));
    delete listing;

    const QString file = local.filePath("é+&.mov");
    makeFile(file, "oss bytes");
    QString localPath = file;
    QNetworkReply* upload = account->setupNetworkRequest(&manager, localPath);
    const auto [upStatus, upBody] = finish(upload);
    EXPECT_EQ(upStatus, 200) << upBody.toStdString();
    delete upload;

    const QString link = account->getUrlForVexa();
    QStringList keys;
    for (const auto& item : QUrlQuery(QUrl(link)).queryItems()) {
        keys << item.first;
    }
    EXPECT_EQ(keys, QStringList({"OSSAccessKeyId", "Expires", "Signature"}));
    // Base64 can contain a plus sign, which many servers read as a blank in a query, so it has to
    // appear in its escaped form.
    EXPECT_FALSE(
        QUrlQuery(QUrl(link)).queryItemValue("Signature", QUrl::FullyEncoded).contains('+'));
    const qint64 expires = QUrlQuery(QUrl(link)).queryItemValue("Expires").toLongLong();
    // The link is valid for one hour from now; the five seconds allow for the time the test itself
    // takes.
    EXPECT_NEAR(static_cast<double>(expires),
                static_cast<double>(QDateTime::currentSecsSinceEpoch() + 3600), 5.0);
    // Fetching through the link proves more than its form: the fake checks the signature, and the
    // content shows that the link names the file just uploaded.
    QNetworkReply* fetch = manager.get(QNetworkRequest(QUrl(link)));
    const auto [getStatus, content] = finish(fetch);
    EXPECT_EQ(getStatus, 200);
    EXPECT_EQ(content, "oss bytes");
    delete fetch;
    // The default locale holds for the whole process, so later tests would otherwise run under the
    // German one.
    QLocale::setDefault(previous);
}

TEST_F(CloudAccountTest, TheBrowserShowsAListingFoldersFirst) {
    TransferBrowserController::instance.reset();
    QTemporaryDir root;
    for (const char* key : {"a/x.mov", "a/sub/1.mov", "a/y.mov"}) {
        makeFile(root.filePath(key));
    }
    transfertest::LocalFake fake("s3accountfake.py", {"serve", root.path(), "shots", "1000"});
    ASSERT_FALSE(fake.endpoint.isEmpty());
    RoutingManager manager(fake.endpoint);
    FileTransferBrowserDialog browser;
    TransferBrowserController* controller = GetTransferBrowserController();
    controller->setNetworkManager(&manager);
    auto stored = s3Account();
    stored->path = "a";
    FileTransferBrowserDialog::openOnAccount(stored);
    // No events have been handled since the call, so the label must already change while the
    // browser is being opened.
    EXPECT_EQ(browser.labelStatus->text(), "Updating...");
    // An empty status means success. An error text would not end this wait, and the row count
    // below would then fail.
    transfertest::waitUntil([controller] { return controller->statusString.isEmpty(); });
    // Two files and one folder; the key inside "sub" gets no row of its own.
    ASSERT_EQ(browser.fileListTable->rowCount(), 3);
    EXPECT_EQ(browser.fileListTable->item(0, 0)->text(), "sub");
    EXPECT_EQ(browser.fileListTable->item(0, 2)->text(), "Dir");
    EXPECT_EQ(controller->account->backHistory, QStringList{"a"});
    // Browsing records its history on the controller's account and leaves the path of the account
    // passed in as it was.
    EXPECT_EQ(stored->path, "a");
    // The controller is dropped while the browser and the manager it was given are still alive, as
    // both end with this test.
    TransferBrowserController::instance.reset();
}
