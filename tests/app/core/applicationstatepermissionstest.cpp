/*
 * Checks three rules of the application state: who may change guest permissions during a session,
 * which frame count origin applies, and how transfer accounts are made, found and copied. The
 * state asks its surroundings through hooks, so a case first installs lambdas for the session or
 * the account factory, then calls the state and compares fields or recorded calls. Account records
 * travel from JSON text through the scheme to a kind, then to the factory hook and the new
 * object's own reader. The fixture clears state and hooks around each case.
 */
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "tests/app/core/applicationstatefixture.h"

#include <QJsonDocument>

namespace {

// The hooks capture this object's address, so it has to outlive the calls made through them.
// Changing in or host after install takes effect at once, because the lambdas read the fields on
// each call.
struct Session {
    bool in = false;
    bool host = false;
    std::vector<int> sent;

    void install() {
        auto& hooks = GetApplicationHooks();
        hooks.inSession = [this] { return in; };
        hooks.isSessionHost = [this] { return host; };
        hooks.sendGuestPermissions = [this](int bits) { sent.push_back(bits); };
    }
};

// Stand-ins for the concrete account kinds of the transfer folder.
class TestS3Account : public FileTransferAccount {
public:
    TestS3Account() { scheme = "s3"; }
    explicit TestS3Account(const FileTransferAccount* other)
        : FileTransferAccount(other) {
        // The base constructor copies the common fields; the bucket is taken over only if the
        // source really is an S3 account, and otherwise stays empty.
        if (auto* s3 = dynamic_cast<const TestS3Account*>(other)) {
            bucket = s3->bucket;
        }
    }
    // The base reads the shared fields first. A record without "bucket" leaves an empty string,
    // not an error.
    void jsonRead(const QJsonObject& record) override {
        FileTransferAccount::jsonRead(record);
        bucket = record.value("bucket").toString();
    }
    TransferAccountKind kind() const override { return TransferAccountKind::S3; }
    QString bucket;
};

// One template serves the kinds that need no fields of their own. The inherited constructors
// provide the copy from a base pointer that the factory below uses.
template <TransferAccountKind K>
class TestKindAccount : public FileTransferAccount {
public:
    using FileTransferAccount::FileTransferAccount;
    TransferAccountKind kind() const override { return K; }
};

// The factory copies when from is set and makes an empty account when it is null. Plain falls into
// the default branch and gives null, so a plain account that a test receives was not made here.
void installAccountKinds() {
    GetApplicationHooks().makeTransferAccount =
        [](TransferAccountKind kind,
           const FileTransferAccount* from) -> std::shared_ptr<FileTransferAccount> {
        switch (kind) {
            case TransferAccountKind::S3:
                return from ? std::make_shared<TestS3Account>(from)
                            : std::make_shared<TestS3Account>();
            case TransferAccountKind::FTP:
                return from ? std::make_shared<TestKindAccount<TransferAccountKind::FTP>>(from)
                            : std::make_shared<TestKindAccount<TransferAccountKind::FTP>>();
            case TransferAccountKind::AliCloud:
                return from ? std::make_shared<TestKindAccount<TransferAccountKind::AliCloud>>(from)
                            : std::make_shared<TestKindAccount<TransferAccountKind::AliCloud>>();
            default:
                return nullptr;
        }
    };
}

} // namespace

using PermissionsTest = ApplicationStateTest;

TEST_F(PermissionsTest, GuestPermissionTable) {
    // The expected numbers are bit sums starting from 3. Clearing control leaves 2, so control is
    // 1; clearing volume leaves 1, so volume is 2; adding export gives 7, so export is 4. In a
    // session the host's change is applied and sent once, while a guest's call changes and sends
    // nothing.
    const struct {
        const char* what;
        bool in;
        bool host;
        void (ApplicationState::*setter)(bool);
        bool value;
        int expected;
        std::vector<int> sent;
    } cases[] = {
        {"out of a session", false, false, &ApplicationState::SetGuestCanControl, false, 2, {}},
        {"as host", true, true, &ApplicationState::SetGuestCanExportEncrpytedMedia, true, 7, {7}},
        {"as host", true, true, &ApplicationState::SetGuestCanControlVolume, false, 1, {1}},
        {"as guest", true, false, &ApplicationState::SetGuestCanControl, false, 3, {}},
        {"as guest", true, false, &ApplicationState::SetGuestCanExportEncrpytedMedia, true, 3, {}},
    };
    for (const auto& c : cases) {
        // A new state for each row brings the bits back to 3, so rows do not build on each other.
        ApplicationState* state = nextRun();
        Session session{c.in, c.host, {}};
        session.install();
        (state->*c.setter)(c.value);
        EXPECT_EQ(state->guestPermissions, c.expected) << c.what;
        EXPECT_EQ(state->effectiveGuestPermissions, c.expected) << c.what;
        EXPECT_EQ(session.sent, c.sent) << c.what;
    }
    // The getters have to agree with the bits: 3 without control is 2, which leaves volume allowed
    // and export refused.
    ApplicationState* state = nextRun();
    Session none;
    none.install();
    state->SetGuestCanControl(false);
    EXPECT_FALSE(state->GuestCanControl());
    EXPECT_TRUE(state->GuestCanControlVolume());
    EXPECT_FALSE(state->GuestCanExportEncrpytedMedia());
}

// Outside a session and as host the user's own origin (0) counts; only a guest takes the session's
// origin (1). The two fields differ so that a mix-up shows.
TEST_F(PermissionsTest, FrameCountOriginFollowsTheSessionHost) {
    Session session;
    session.install();
    ApplicationState* state = GetApplicationState();
    state->frameCountFirstFrame = 0;
    state->sessionFrameCountFirstFrame = 1;
    EXPECT_EQ(state->GetFrameCountFirstFrame(), 0);
    session.in = true;
    EXPECT_EQ(state->GetFrameCountFirstFrame(), 1) << "a guest counts like the host";
    session.host = true;
    EXPECT_EQ(state->GetFrameCountFirstFrame(), 0);
}

TEST_F(PermissionsTest, PasswordsPassThroughTheKeyChain) {
    ApplicationState* state = GetApplicationState();
    const std::string stored = state->EncodePassword("secret");
    EXPECT_NE(stored, "secret");
    EXPECT_EQ(state->DecodePassword(stored), "secret");
    std::string copy = "secret";
    // Encoding the same text twice gives the same result. The preferences tests rely on this when
    // they search a file for an encoded secret.
    EXPECT_EQ(GetKorvalaKeyChain().EncodeString(copy), stored);
}

// The scheme of an account record picks its kind: "s3" and "ftp" (or "sftp", "ftps") exactly,
// then a scheme containing "http", then one containing "ac".
TEST_F(PermissionsTest, SchemeTable) {
    // "acme-http" contains both "http" and "ac" and comes out as Plain, which pins the order of
    // the two checks. "s3x" fails because S3 needs an exact match. None marks rows where no
    // account may result.
    const struct {
        const char* scheme;
        TransferAccountKind kind;
    } cases[] = {
        {"s3", TransferAccountKind::S3},           {"S3", TransferAccountKind::S3},
        {"ftp", TransferAccountKind::FTP},         {"sftp", TransferAccountKind::FTP},
        {"ftps", TransferAccountKind::FTP},        {"http", TransferAccountKind::Plain},
        {"HTTPS", TransferAccountKind::Plain},     {"ac", TransferAccountKind::AliCloud},
        {"oss", TransferAccountKind::None},        {"s3x", TransferAccountKind::None},
        {"oss-ac", TransferAccountKind::AliCloud}, {"acme-http", TransferAccountKind::Plain},
        {"gopher", TransferAccountKind::None},     {"", TransferAccountKind::None},
    };
    installAccountKinds();
    ApplicationState* state = GetApplicationState();
    for (const auto& c : cases) {
        QJsonObject record;
        record["accountName"] = "a";
        record["scheme"] = c.scheme;
        auto account = state->TransferAccountFromJsonObject(record);
        if (c.kind == TransferAccountKind::None) {
            EXPECT_FALSE(account) << c.scheme;
            continue;
        }
        ASSERT_TRUE(account) << c.scheme;
        EXPECT_EQ(account->kind(), c.kind) << c.scheme;
        EXPECT_EQ(account->scheme, QString(c.scheme).toLower());
    }
    QJsonObject missing;
    EXPECT_FALSE(state->TransferAccountFromJsonObject(missing)) << "no scheme, no account";
    // Three ways to have no record: text that does not parse, valid JSON that is an array instead
    // of an object, and nothing at all.
    for (QString text : {QString("not json"), QString("[1,2]"), QString("")}) {
        EXPECT_FALSE(state->TransferAccountFromJsonString(text)) << text.toStdString();
    }
    QString json = R"({"accountName":"Bucket","scheme":"s3","bucket":"dailies"})";
    // The cast proves that the factory's type survives, and the bucket proves that the derived
    // jsonRead ran on the new object.
    auto s3 = std::dynamic_pointer_cast<TestS3Account>(state->TransferAccountFromJsonString(json));
    ASSERT_TRUE(s3);
    EXPECT_EQ(s3->bucket, "dailies");
}

TEST_F(PermissionsTest, AccountLookUpsAndCopies) {
    installAccountKinds();
    ApplicationState* state = GetApplicationState();
    auto s3 = std::make_shared<TestS3Account>();
    s3->accountName = "Dailies";
    s3->bucket = "shots";
    s3->url = QUrl("s3://shots");
    s3->globalAccount = true;
    state->fileTransferAccounts.push_back(s3);

    QString other = "dAILIES";
    EXPECT_TRUE(state->DoesFileTransferAccountExist(other));
    QString unknown = "Backup";
    EXPECT_FALSE(state->DoesFileTransferAccountExist(unknown));

    // The copy goes through the factory with the source passed along, which is how the bucket of
    // the derived class comes with it.
    auto copy = state->CopyFileTransferAccount(s3);
    auto copiedS3 = std::dynamic_pointer_cast<TestS3Account>(copy);
    ASSERT_TRUE(copiedS3);
    EXPECT_EQ(copiedS3->bucket, "shots");
    EXPECT_EQ(copiedS3->url, s3->url);
    EXPECT_TRUE(copiedS3->globalAccount);
    copiedS3->accountName = "Renamed";
    EXPECT_EQ(s3->accountName, "Dailies");
    // A plain account is copied although the factory gives null for that kind, so this path must
    // not depend on the hook.
    auto plain = std::make_shared<FileTransferAccount>();
    plain->accountName = "Web";
    auto plainCopy = state->CopyFileTransferAccount(plain);
    ASSERT_TRUE(plainCopy);
    EXPECT_NE(plainCopy.get(), plain.get());
    EXPECT_EQ(plainCopy->kind(), TransferAccountKind::Plain);
    EXPECT_EQ(plainCopy->accountName, "Web");
    EXPECT_FALSE(state->CopyFileTransferAccount(nullptr));

    // The secure FTP schemes are folded into "ftp", while "https" is kept as it is. The account's
    // URL stays whole, including its original scheme.
    const struct {
        const char* url;
        const char* scheme;
    } urls[] = {{"sftp://host/a.mov", "ftp"},
                {"ftps://host/a.mov", "ftp"},
                {"s3://bucket/a.mov", "s3"},
                {"https://host/a.mov", "https"},
                {"SFTP://host/a.mov", "ftp"}}; // URLs keep their scheme in lower case
    for (const auto& u : urls) {
        QUrl url(u.url);
        auto account = state->GetFileTransferAccountForUrl(url);
        ASSERT_TRUE(account);
        EXPECT_EQ(account->scheme, u.scheme) << u.url;
        EXPECT_EQ(account->url, url);
        EXPECT_EQ(state->fileTransferAccounts.size(), 1u) << "not added to the list";
    }
}
