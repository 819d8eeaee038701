// The tracking-service client's records and helpers: sort orders, quoted literals and ids, note
// text, the service's dates under two time zones, image fitting; the desktop connector's file and
// how the preferences take it.

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanerecords.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

//! Sets TZ for the test's span.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            previous = old;
            had = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (had) {
            setenv("TZ", previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string previous;
    bool had = false;
};

} // namespace

TEST(OrvaneRecords, SortOrdersAndDefaults) {
    std::vector<OrvaneProject> projects(3);
    projects[0].fullName = "b";
    projects[1].fullName = "B";
    projects[2].fullName = "a";
    std::sort(projects.begin(), projects.end(), SortProjectNameOrder);
    EXPECT_EQ("B a b",
              (projects[0].fullName + " " + projects[1].fullName + " " + projects[2].fullName)
                  .toStdString());

    std::vector<OrvaneMovie> movies(3);
    movies[0].reviewSortOrder = 3;
    movies[1].reviewSortOrder = 1;
    movies[2].reviewSortOrder = 2;
    std::sort(movies.begin(), movies.end(), OrvaneReviewSortOrder);
    EXPECT_EQ(1, movies[0].reviewSortOrder);
    EXPECT_EQ(3, movies[2].reviewSortOrder);
    EXPECT_FLOAT_EQ(-999999.0F, movies[0].metaData.frameRate);
    EXPECT_EQ(4, OrvaneComponent().kind);

    std::vector<OrvaneNote> notes(2);
    notes[0].dateEpoch = 10;
    notes[1].dateEpoch = 20;
    notes[1].replies.resize(1);
    notes[1].replies[0].content = "reply";
    std::sort(notes.begin(), notes.end(), SortNoteOrder);
    EXPECT_EQ(20, notes[0].dateEpoch) << "newest first";
    OrvaneNote copy = notes[0];
    EXPECT_EQ("reply", copy.replies.at(0).content.toStdString()) << "replies copied";
    EXPECT_EQ(-1, copy.previewNoteId);
}

TEST(OrvaneHelpers, QuotedLiteralsAndIds) {
    struct Case {
        QString text;
        QString literal;
    };
    for (const Case& c : {Case{"abc", "abc"}, Case{"a\"b", "a\\\"b"}, Case{"a\\b", "a\\\\b"},
                          Case{"\\\"", "\\\\\\\""}, Case{"50%", "50%"}}) {
        EXPECT_EQ(c.literal.toStdString(), orvaneQuotedLiteral(c.text).toStdString());
    }
    for (const char* good : {"a1", "3f2e-11aa-0", "ABC"}) {
        EXPECT_TRUE(isOrvaneId(good)) << good;
    }
    for (const char* bad : {"", "a b", "a\"", "a,b", "a)", "1 or id is 2"}) {
        EXPECT_FALSE(isOrvaneId(bad)) << bad;
    }
}

TEST(OrvaneHelpers, NoteTextKeepsWhatTheJsonWriterEscapes) {
    QString text = "a/b \"q\"\nx\ty\\z";
    EXPECT_EQ("a/b \"q\"<br>x    y\\z", jsonSafeString(text).toStdString());
}

TEST(OrvaneHelpers, DatesApplyTheirOffsetWhateverTheLocalZone) {
    struct Case {
        const char* text;
        const char* shown;
        long epoch;
    };
    const Case cases[] = {
        {"2024-03-05T10:20:30+0000", "05/03/24", 1709634030},
        {"2024-03-05T10:20:30+0530", "05/03/24", 1709634030 - 19800},
        {"2024-03-05T10:20:30-02:00", "05/03/24", 1709634030 + 7200},
        {"2024-03-05T10:20:30Z", "05/03/24", 1709634030},
        {"2024-03-05T10:20:30", "05/03/24", 1709634030},
        {"2024-03-05T10:20:30.250+0000", "05/03/24", 1709634030},
        {"1999-12-31T23:59:59+0000", "31/12/99", 946684799},
        {"not a date", "", 0},
        {"", "", 0},
        {"2024-13-05T10:20:30+0000", "", 0},
    };
    for (const char* zone : {"UTC", "Asia/Kolkata"}) {
        TimeZone tz(zone);
        for (const Case& c : cases) {
            QString text = c.text;
            EXPECT_EQ(c.shown, parseTime(text).toStdString()) << zone << " " << c.text;
            EXPECT_EQ(c.epoch, timeToEpoch(text)) << zone << " " << c.text;
        }
    }
}

TEST(OrvaneHelpers, ScaleImageFitsAndCentres) {
    QImage wide(2, 1, QImage::Format_ARGB32);
    wide.fill(Qt::white);
    QImage fitted = OrvaneInstance()->ScaleImage(wide, 113, 64, false);
    ASSERT_EQ(QSize(113, 64), fitted.size());
    EXPECT_EQ(qRgba(0, 0, 0, 255), fitted.pixel(0, 3)) << "opaque black band";
    EXPECT_EQ(qRgba(255, 255, 255, 255), fitted.pixel(0, 4)) << "placed at (0, 4)";
    EXPECT_EQ(qRgba(255, 255, 255, 255), fitted.pixel(112, 59));
    EXPECT_EQ(qRgba(0, 0, 0, 255), fitted.pixel(112, 60)) << "113 x 56";
    QImage clear = OrvaneInstance()->ScaleImage(wide, 113, 64, true);
    EXPECT_EQ(0, qAlpha(clear.pixel(0, 0)));
    QImage same = OrvaneInstance()->ScaleImage(fitted, 113, 64, true);
    EXPECT_EQ(fitted, same);
    ResetOrvaneForTests();
}

namespace orvanecoretest {

class Connector : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(folder());
        ResetApplicationStateForTests();
        ResetApplicationHooksForTests();
        ResetOrvaneForTests();
        InstallOrvaneHooks();
    }
    void TearDown() override {
        QFile::remove(folder() + "/config.json");
        QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira").clear();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
        ResetOrvaneForTests();
    }
    static QString folder() { return QDir::homePath() + "/.local/share/orvane-connect"; }
    static void write(const QJsonArray& accounts) {
        QFile file(folder() + "/config.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject{{"accounts", accounts}}).toJson());
    }
    static QJsonObject account(const QString& key, const QString& url, const QString& user) {
        return QJsonObject{{"api_key", key}, {"server_url", url}, {"api_user", user}};
    }
};

} // namespace orvanecoretest

using orvanecoretest::Connector;

TEST_F(Connector, OnlyOneCompleteAccountFillsThePreferences) {
    struct Case {
        QJsonArray accounts;
        QStringList texts;
        bool taken;
    };
    const Case cases[] = {
        {{account("k1", "https://one.example", "ann")}, {"k1", "https://one.example", "ann"}, true},
        {{account("k1", "https://one.example", "")}, {"k1", "https://one.example"}, false},
        {{account("k1", "https://one.example", "ann"), account("k2", "https://two.example", "bob")},
         {"k1", "https://one.example", "ann", "k2", "https://two.example", "bob"},
         false},
        {{QJsonObject{{"api_key", "k1"}, {"server_url", "https://one.example"}},
          account("k2", "https://two.example", "bob")},
         {"k2", "https://two.example", "bob"},
         true},
    };
    for (const Case& c : cases) {
        write(c.accounts);
        EXPECT_EQ(c.texts, Orvane::CheckOrvaneAppDirs());
        ResetApplicationStateForTests();
        ApplicationState* state = GetApplicationState();
        state->LoadUserPreferences();
        EXPECT_EQ(c.taken ? c.texts.value(c.texts.size() - 1).toStdString() : std::string(),
                  state->orvaneUser);
        EXPECT_EQ(c.taken ? c.texts.value(c.texts.size() - 3).toStdString() : std::string(),
                  state->orvaneApiKey);
    }
    EXPECT_EQ(nullptr, Orvane::instance) << "reading the connector makes no client";

    QFile::remove(folder() + "/config.json");
    EXPECT_TRUE(Orvane::CheckOrvaneAppDirs().isEmpty());
    QFile broken(folder() + "/config.json");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{not json");
    broken.close();
    EXPECT_TRUE(Orvane::CheckOrvaneAppDirs().isEmpty());
}

TEST_F(Connector, AStoredValueWinsOverTheConnector) {
    ApplicationState* state = GetApplicationState();
    state->orvaneUser = "stored-user";
    state->SavePreferences();
    write({account("k1", "https://one.example", "ann")});
    ResetApplicationStateForTests();
    state = GetApplicationState();
    state->LoadUserPreferences();
    EXPECT_EQ("stored-user", state->orvaneUser);
    EXPECT_EQ("k1", state->orvaneApiKey) << "what the file does not hold comes from the connector";
    // The client made now takes the loaded credentials.
    EXPECT_EQ("stored-user", OrvaneInstance()->apiUser.toStdString());
    EXPECT_EQ("k1", OrvaneInstance()->apiKey.toStdString());
}
