// The account record: what survives the settings store, the scheme table, the JSON round
// trips, URL escaping, folder paths, names and the browsing history.

#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"
#include "tests/app/transfer/transferaccountfixture.h"

#include <QFile>

#include <map>
#include <string>

namespace {

using RecordTest = TransferAccountTest;

// The "fileTransferAccounts" section of the user's store, as the file holds it.
QByteArray accountSection(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("fileTransferAccounts\\")) {
            kept += line + '\n';
        }
    }
    return kept;
}

void writeElements(const QString& path, const QStringList& elements) {
    QSettings store(path, QSettings::IniFormat);
    store.beginGroup("Main");
    store.beginWriteArray("fileTransferAccounts");
    for (int i = 0; i < elements.size(); ++i) {
        store.setArrayIndex(i);
        store.setValue("fileTransferAccount", elements[i]);
    }
    store.endArray();
}

QStringList readElements(const QString& path) {
    QSettings store(path, QSettings::IniFormat);
    store.beginGroup("Main");
    QStringList out;
    const int size = store.beginReadArray("fileTransferAccounts");
    for (int i = 0; i < size; ++i) {
        store.setArrayIndex(i);
        out << store.value("fileTransferAccount").toString();
    }
    store.endArray();
    return out;
}

// One of each kind and each mode, and every element that gives no account, written by hand as
// another version of the program (or a person) would have written them.
QStringList storedElements() {
    return {
        R"({"accountName":"Plain FTP","scheme":"ftp","host":"h","port":21,"ftpType":0,"username":"u","password":"clear-text"})",
        R"({"scheme":"ftp","accountName":"Explicit","host":"h2","ftpType":1,"sslConnectionType":0,"verifyHostCertificate":false})",
        R"({"scheme":"ftp","accountName":"Implicit","host":"h3","ftpType":1,"sslConnectionType":1})",
        R"({"scheme":"ftp","accountName":"Secure","host":"h4","port":22,"ftpType":2})",
        R"({"accountName":"Dailies","scheme":"s3","bucket":"shots","keyId":"AKIA1","secretkey":"plain","region":"us-east-2","watermarkRGBA":2583691263})",
        R"({"accountName":"Mirror","scheme":"ac","bucket":"b","host":"oss.example","keyId":"k"})",
        R"({"accountName":"Gopher","scheme":"gopher"})",
        "not json at all",
        R"({"accountName":"plain ftp","scheme":"http"})",
        R"({"accountName":"Web","scheme":"https","url":"https://example.com/a.mov"})",
    };
}

} // namespace

TEST_F(RecordTest, EveryStoredElementSurvivesLoadAndSaveByteForByte) {
    for (const bool withKinds : {true, false}) {
        SCOPED_TRACE(withKinds ? "with the kinds" : "without the kinds' factory");
        resetAll();
        if (withKinds) {
            InstallTransferAccountKinds();
        }
        writeElements(userStorePath(), storedElements());
        const QByteArray before = accountSection(userStorePath());
        ASSERT_FALSE(before.isEmpty());
        GetApplicationState()->LoadPreferences();
        EXPECT_EQ(GetApplicationState()->fileTransferAccounts.size(), withKinds ? 7u : 2u);
        GetApplicationState()->SavePreferences();
        EXPECT_EQ(accountSection(userStorePath()), before);
        // And again in the next run.
        nextRun()->LoadPreferences();
        GetApplicationState()->SavePreferences();
        EXPECT_EQ(accountSection(userStorePath()), before);
    }
}

TEST_F(RecordTest, AnEditedAccountAloneGetsAFreshElement) {
    writeElements(userStorePath(), storedElements());
    ApplicationState* state = GetApplicationState();
    state->LoadPreferences();
    auto s3 = std::dynamic_pointer_cast<S3FileTransferAccount>(state->fileTransferAccounts[4]);
    ASSERT_TRUE(s3);
    s3->bucket = "renders";
    state->SavePreferences();
    const QStringList before = storedElements();
    const QStringList after = readElements(userStorePath());
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        if (i == 4) {
            EXPECT_NE(after[i], before[i]);
            const QJsonObject written = QJsonDocument::fromJson(after[i].toUtf8()).object();
            EXPECT_EQ(written["bucket"].toString(), "renders");
            EXPECT_NE(written["secretkey"].toString(), "plain") << "the secret is stored encoded";
            EXPECT_EQ(written["watermarkRGBA"].toInteger(), -1711276033);
        } else {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }
}

TEST_F(RecordTest, SiteWideAccountsAreNeverWritten) {
    const QString site = configFolder() + "/site.ini";
    QDir().mkpath(configFolder());
    writeElements(site, {R"({"accountName":"Shared","scheme":"s3","bucket":"x"})", "broken"});
    qputenv("KORVALA_GLOBAL_CONFIG", site.toUtf8());
    writeElements(userStorePath(), {R"({"accountName":"Mine","scheme":"ftp"})"});
    ApplicationState* state = GetApplicationState();
    state->LoadPreferences();
    ASSERT_EQ(state->fileTransferAccounts.size(), 2u);
    state->SavePreferences();
    EXPECT_EQ(readElements(userStorePath()),
              QStringList{R"({"accountName":"Mine","scheme":"ftp"})"});
}

TEST_F(RecordTest, SchemeTable) {
    const struct {
        const char* scheme;
        TransferAccountKind kind;
    } cases[] = {
        {"s3", TransferAccountKind::S3},           {"S3", TransferAccountKind::S3},
        {"ftp", TransferAccountKind::FTP},         {"sftp", TransferAccountKind::FTP},
        {"ftps", TransferAccountKind::FTP},        {"HTTPS", TransferAccountKind::Plain},
        {"ac", TransferAccountKind::AliCloud},     {"oss-ac", TransferAccountKind::AliCloud},
        {"acme-http", TransferAccountKind::Plain}, {"gopher", TransferAccountKind::None},
    };
    for (const auto& c : cases) {
        QJsonObject json{{"accountName", "a"}, {"scheme", c.scheme}};
        auto account = GetApplicationState()->TransferAccountFromJsonObject(json);
        if (c.kind == TransferAccountKind::None) {
            EXPECT_FALSE(account) << c.scheme;
        } else {
            ASSERT_TRUE(account) << c.scheme;
            EXPECT_EQ(account->kind(), c.kind) << c.scheme;
        }
    }
}

TEST_F(RecordTest, RoundTripsWithAndWithoutSecrets) {
    FTPFileTransferAccount ftp;
    ftp.host = "files.example";
    ftp.username = "ann";
    ftp.password = "p@ss:w%41rd";
    ftp.port = 2121;
    ftp.ftpType = 1;
    ftp.sslConnectionType = 1;
    ftp.verifyHostCertificate = false;
    ftp.url = QUrl("ftps://ann:secret@files.example/media/a.mov");
    S3FileTransferAccount s3;
    s3.bucket = "shots";
    s3.secretKey = "s3cr3t";
    s3.keyId = "AKIA";
    s3.region = "us-east-2";
    AliCloudFileTransferAccount oss;
    oss.bucket = "b";
    oss.host = "oss-cn-hangzhou.example";
    oss.secretKey = "k3y";
    oss.keyId = "LTAI";
    const QStringList secretKeys = {"password", "secretkey"};
    for (FileTransferAccount* account : std::vector<FileTransferAccount*>{&ftp, &s3, &oss}) {
        SCOPED_TRACE(account->scheme.toStdString());
        const QJsonObject full = record(*account);
        const QJsonObject shared = record(*account, true);
        EXPECT_FALSE(full["url"].toString().contains("secret"));
        EXPECT_FALSE(shared["url"].toString().contains("secret"));
        for (const QString& key : secretKeys) {
            EXPECT_FALSE(shared.contains(key));
        }
        auto back =
            GetApplicationState()->TransferAccountFromJsonObject(const_cast<QJsonObject&>(full));
        ASSERT_TRUE(back);
        EXPECT_EQ(record(*back), full) << "reading the record back gives the same record";
    }
    EXPECT_FALSE(record(s3, true).contains("bucket"));
    EXPECT_FALSE(record(oss, true).contains("host"));
    EXPECT_TRUE(record(ftp, true).contains("host"));
    EXPECT_EQ(record(ftp, true)["url"].toString(), "ftps://ann@files.example/media/a.mov");
}

TEST_F(RecordTest, ColourReadsSignedUnsignedAndMissing) {
    const struct {
        QJsonValue value;
        std::uint32_t colour;
    } cases[] = {
        {QJsonValue(-1711276033), 0x99ffffffu},
        {QJsonValue(2583691263.0), 0x99ffffffu},
        {QJsonValue(255), 0xffu},
        {QJsonValue(QJsonValue::Undefined), 0u},
    };
    for (const auto& c : cases) {
        QJsonObject json{{"scheme", "http"}};
        if (!c.value.isUndefined()) {
            json["watermarkRGBA"] = c.value;
        }
        FileTransferAccount account;
        account.jsonRead(json);
        EXPECT_EQ(account.watermarkRGBA, c.colour);
    }
    EXPECT_EQ(record(FileTransferAccount())["watermarkRGBA"].toInteger(), -1711276033);
}

TEST_F(RecordTest, EscapingAndFolderPaths) {
    EXPECT_EQ(FileTransferAccount::escapeStringForUrl("a b/é"), "a%20b/%C3%A9");
    EXPECT_EQ(FileTransferAccount::escapeStringForUrl("é+&%~.mov"), "%C3%A9%2B%26%25~.mov");
    const std::pair<const char*, const char*> paths[] = {
        {"", "/"}, {"/", "/"}, {"a", "a/"}, {"/a/b", "a/b/"}, {"media/", "media/"}, {"//a", "/a/"}};
    for (const auto& [path, normalised] : paths) {
        FileTransferAccount account;
        account.path = path;
        EXPECT_EQ(account.getNormalisedPath(), normalised) << path;
    }
}

TEST_F(RecordTest, NewNamesGoOnUntilOneIsFree) {
    ApplicationState* state = GetApplicationState();
    const auto add = [state](const QString& name) {
        auto account = std::make_shared<FileTransferAccount>();
        account->accountName = name;
        state->fileTransferAccounts.push_back(account);
    };
    add("Untitled Account");
    add("untitled account 1");
    FTPFileTransferAccount fresh;
    fresh.MakeNewAccountNameValid();
    EXPECT_EQ(fresh.accountName, "Untitled Account 2");
    for (int i = 2; i <= 1000; ++i) {
        add(QString("Untitled Account %1").arg(i));
    }
    FTPFileTransferAccount late;
    late.MakeNewAccountNameValid();
    EXPECT_EQ(late.accountName, "Untitled Account 1001");
}

TEST_F(RecordTest, FolderHistory) {
    FileTransferAccount account;
    account.path = "a/";
    account.PushHistory();
    account.PushHistory();
    account.path = "a/b/";
    account.PushHistory();
    EXPECT_EQ(account.backHistory, QStringList({"a/", "a/b/"}));
    EXPECT_TRUE(account.Back());
    EXPECT_EQ(account.path, "a/");
    EXPECT_TRUE(account.backHistory.isEmpty());
    EXPECT_EQ(account.forwardHistory, QStringList{"a/b/"});
    account.PushHistory();
    EXPECT_FALSE(account.Back());
    EXPECT_TRUE(account.Forward());
    EXPECT_EQ(account.path, "a/b/");
    EXPECT_TRUE(account.forwardHistory.isEmpty());
    account.PushHistory();
    EXPECT_EQ(account.backHistory, QStringList({"a/", "a/b/"}));
    EXPECT_FALSE(account.Forward());

    FileTransferAccount other;
    other.accountName = "Other";
    account.authenticationAttempts = 2;
    account.updateFromOtherTransferAccount(&other);
    EXPECT_EQ(account.accountName, "Other");
    EXPECT_EQ(account.backHistory, QStringList({"a/", "a/b/"}));
    EXPECT_EQ(account.authenticationAttempts, 2);
    auto copy =
        GetApplicationState()->CopyFileTransferAccount(std::make_shared<S3FileTransferAccount>());
    EXPECT_EQ(copy->kind(), TransferAccountKind::S3);
    EXPECT_TRUE(copy->backHistory.isEmpty());
}

TEST_F(RecordTest, APeersAccountIsTakenInAsAPeers) {
    QString text = R"({"scheme":"ftp","accountName":"Theirs","host":"h","autoDelete":true,)"
                   R"("readonly":true,"enableLogging":true,"whocansave":0})";
    auto account = GetApplicationState()->TransferAccountFromPeerJsonString(text);
    ASSERT_TRUE(account);
    EXPECT_FALSE(account->autoDelete);
    EXPECT_FALSE(account->readonly);
    EXPECT_FALSE(account->enableLogging);
    EXPECT_NE(account->whocansave, 0);
    EXPECT_TRUE(account->fromPeer);
    EXPECT_TRUE(GetApplicationState()->CopyFileTransferAccount(account)->fromPeer);
}

// Where the desktop has a key store, an account's typed password or key goes there at the next
// save and the element keeps a reference; a run that cannot read it keeps the reference.
TEST_F(RecordTest, AccountSecretsMoveToTheKeyStoreAndComeBackFromIt) {
    std::map<std::string, std::string> keyStore;
    bool answers = true;
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.secureStoreRead = [&](const std::string& name) {
        return answers && keyStore.count(name) ? keyStore[name] : std::string();
    };
    hooks.secureStoreWrite = [&](const std::string& name, const std::string& value) {
        keyStore[name] = value;
        return answers;
    };
    hooks.secureStoreRemove = [&](const std::string& name) { keyStore.erase(name); };
    InstallTransferAccountKinds();
    ApplicationState* state = GetApplicationState();
    const QString ftp =
        QString(R"({"accountName":"Cuts","scheme":"ftp","host":"h","password":"%1"})")
            .arg(QString::fromStdString(state->EncodePassword("ftp-pw")));
    const QString s3 = QString(R"({"accountName":"Dailies","scheme":"s3","secretkey":"%1"})")
                           .arg(QString::fromStdString(state->EncodePassword("s3-key")));
    writeElements(userStorePath(), {ftp, s3});
    state->LoadPreferences();
    state->SavePreferences();
    const QStringList written = readElements(userStorePath());
    ASSERT_EQ(2, written.size());
    const auto field = [](const QString& element, const char* name) {
        return QJsonDocument::fromJson(element.toUtf8()).object().value(name).toString();
    };
    EXPECT_EQ("keystore:Account Cuts password", field(written[0], "password"));
    EXPECT_EQ("keystore:Account Dailies secretkey", field(written[1], "secretkey"));
    EXPECT_EQ("ftp-pw", keyStore["Account Cuts password"]);
    EXPECT_EQ("s3-key", keyStore["Account Dailies secretkey"]);

    ApplicationState* next = nextRun();
    next->LoadPreferences();
    ASSERT_EQ(2u, next->fileTransferAccounts.size());
    auto cuts = std::dynamic_pointer_cast<FTPFileTransferAccount>(next->fileTransferAccounts[0]);
    auto dailies = std::dynamic_pointer_cast<S3FileTransferAccount>(next->fileTransferAccounts[1]);
    ASSERT_TRUE(cuts && dailies);
    EXPECT_EQ("ftp-pw", cuts->password);
    EXPECT_EQ("s3-key", dailies->secretKey);

    // Without the key store the secret is not there, and the reference stays for a later run.
    answers = false;
    ApplicationState* away = nextRun();
    away->LoadPreferences();
    auto unread = std::dynamic_pointer_cast<FTPFileTransferAccount>(away->fileTransferAccounts[0]);
    ASSERT_TRUE(unread);
    EXPECT_EQ("", unread->password);
    away->SavePreferences();
    EXPECT_EQ(written, readElements(userStorePath()));
}
