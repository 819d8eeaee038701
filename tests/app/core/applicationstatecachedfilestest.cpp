/*
 * Checks what of the cached-file map and the share tokens survives from one run to the next. The
 * application state saves to and loads from an INI store, while the live map and tokens belong to
 * holders reached through hooks, a part that Neighbours plays here. A test saves, moves on with
 * nextRun() and loads, or writes the stores by hand first, then looks at what the holders were
 * given.
 */
#include "app/core/applicationstate.h"
#include "tests/app/core/applicationstatefixture.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>

namespace {

QString cacheStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           "/mirelo/DuruvaDezira_Cache.ini";
}

QString oldStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           "/mirelo/DuruvaDezira_CachedFiles.ini";
}

MagicLinkShareToken token(const QString& shareId, std::int64_t expiresAt, const QString& value) {
    MagicLinkShareToken t;
    t.shareId = shareId;
    t.expiresAt = expiresAt;
    t.token = QJsonObject{{"access", value}};
    t.type = "asset";
    t.objectId = "obj-" + shareId;
    return t;
}

// The download controller's cache and the asset-service client's tokens, as the hooks see them.
struct Neighbours {
    std::vector<std::pair<QJsonObject, bool>> reads;
    QJsonObject files;
    std::map<QString, MagicLinkShareToken> tokens;

    // The hooks point into this object, so it has to live as long as they may be called, or the
    // hooks be reset first. shareTokens gives out the address of tokens, so a load fills that map
    // directly.
    void install() {
        auto& hooks = GetApplicationHooks();
        hooks.readCachedFiles = [this](const QJsonObject& map, bool clear) {
            reads.push_back({map, clear});
        };
        hooks.writeCachedFiles = [this] { return files; };
        hooks.shareTokens = [this] { return &tokens; };
    }
};

} // namespace

using CachedFilesTest = ApplicationStateTest;

TEST_F(CachedFilesTest, FileMapIsKeptOnlyWithoutAutoDelete) {
    Neighbours n;
    n.install();
    n.files = QJsonObject{{"version-1", QJsonArray{"/dl/a.mov"}}};
    ApplicationState* state = GetApplicationState();
    ASSERT_TRUE(state->mireloEncryptAndAutoDeleteFiles);
    state->SaveCachedMireloFiles();
    state->LoadCachedMireloFiles();
    // With auto-delete on, the saved map does not come back, yet the load still calls the hook
    // once, with an empty map and the clear flag set.
    ASSERT_EQ(n.reads.size(), 1u);
    EXPECT_TRUE(n.reads[0].first.isEmpty());
    EXPECT_TRUE(n.reads[0].second);

    state->mireloEncryptAndAutoDeleteFiles = false;
    state->SaveCachedMireloFiles();
    n.reads.clear();
    state->LoadCachedMireloFiles();
    ASSERT_EQ(n.reads.size(), 1u);
    EXPECT_EQ(n.reads[0].first, n.files);
}

// Share tokens are bearer credentials: they are stored encoded, and expired ones are dropped.
TEST_F(CachedFilesTest, UnexpiredTokensSurviveEncoded) {
    Neighbours n;
    n.install();
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // One token expires in an hour, the other ran out a second ago; only the first comes back.
    n.tokens["b-live"] = token("b-live", now + 3600, "bearer-live");
    n.tokens["a-gone"] = token("a-gone", now - 1, "bearer-gone");
    GetApplicationState()->SaveCachedMireloFiles();
    const QString text = mirelo::apptest::readTextFile(cacheStorePath());
    EXPECT_TRUE(text.contains("MagicLinkTokens="));
    EXPECT_FALSE(text.contains("bearer-live"));
    EXPECT_FALSE(text.contains("b-live"));

    // Emptied so that what is found afterwards can only have come from the store.
    n.tokens.clear();
    nextRun()->LoadCachedMireloFiles();
    ASSERT_EQ(n.tokens.size(), 1u);
    const MagicLinkShareToken& back = n.tokens.at("b-live");
    EXPECT_EQ(back.expiresAt, now + 3600);
    EXPECT_EQ(back.token.value("access").toString(), "bearer-live");
    EXPECT_EQ(back.type, "asset");
    EXPECT_EQ(back.objectId, "obj-b-live");
}

// Stores written before the tokens were encoded hold a plain array: it is still read, expired
// entries are dropped and a later duplicate share id wins.
TEST_F(CachedFilesTest, PlainTokenArraysAndTheOldStoreAreTakenOver) {
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    {
        QJsonArray array;
        for (const auto& t : {token("s1", now + 100, "first"), token("s1", now + 200, "second"),
                              token("s2", now - 1, "expired")}) {
            QJsonObject record;
            t.jsonWrite(record);
            array.append(record);
        }
        // QSettings writes its values out at the latest when it is destroyed, so this block has to
        // close before the load reads the files.
        QSettings store(cacheStorePath(), QSettings::IniFormat);
        store.setValue("Main/MagicLinkTokens", array);
        store.setValue("Main/FileMap", QJsonObject{{"v2", QJsonArray{"/dl/new.mov"}}});
        QSettings old(oldStorePath(), QSettings::IniFormat);
        old.setValue("Main/FileMap", QJsonObject{{"v1", QJsonArray{"/dl/old.mov"}}});
    }
    Neighbours n;
    n.install();
    GetApplicationState()->LoadCachedMireloFiles();
    ASSERT_EQ(n.tokens.size(), 1u);
    EXPECT_EQ(n.tokens.at("s1").token.value("access").toString(), "second");
    EXPECT_EQ(n.tokens.at("s1").expiresAt, now + 200);
    // The old map comes first because its clear flag would otherwise wipe the current one: v1
    // arrives with true, then v2 with false.
    ASSERT_EQ(n.reads.size(), 2u);
    EXPECT_TRUE(n.reads[0].first.contains("v1"));
    EXPECT_TRUE(n.reads[0].second) << "the old map replaces the cache";
    EXPECT_TRUE(n.reads[1].first.contains("v2"));
    EXPECT_FALSE(n.reads[1].second) << "the current map adds to it";
    // With the old store gone, a later load cannot replace the cache from it again.
    EXPECT_FALSE(QFile::exists(oldStorePath()));
}

// While no download controller or asset-service client holds them, the map and the unexpired
// tokens read at start are what the next save writes.
TEST_F(CachedFilesTest, WithoutTheirHoldersTheStoredPartsSurviveASave) {
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    {
        Neighbours n;
        n.install();
        n.files = QJsonObject{{"version-1", QJsonArray{"/dl/a.mov"}}};
        n.tokens["live"] = token("live", now + 3600, "bearer-live");
        n.tokens["gone"] = token("gone", now - 1, "bearer-gone");
        GetApplicationState()->mireloEncryptAndAutoDeleteFiles = false;
        GetApplicationState()->SaveCachedMireloFiles();
    }
    // The hooks still point into the Neighbours object that has just gone out of scope, so they
    // are reset before anything can call them. That also sets up the case under test, a run
    // without holders.
    ResetApplicationHooksForTests();
    ApplicationState* state = nextRun();
    state->mireloEncryptAndAutoDeleteFiles = false;
    state->LoadCachedMireloFiles();
    state->SaveCachedMireloFiles();

    // New holders make visible what the middle run, which had none, wrote back.
    Neighbours n;
    n.install();
    nextRun()->LoadCachedMireloFiles();
    ASSERT_EQ(n.reads.size(), 1u);
    EXPECT_EQ(n.reads[0].first, (QJsonObject{{"version-1", QJsonArray{"/dl/a.mov"}}}));
    ASSERT_EQ(n.tokens.size(), 1u);
    EXPECT_EQ(n.tokens.at("live").token.value("access").toString(), "bearer-live");
}
