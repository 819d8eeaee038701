// Browsing the strict local Flow site: projects, playlists, sequences, shots and versions page
// by page, one version read again with its notes and their attachments, the look-ups and the
// sort orders of the browsed lists.

#include "flowfakesite.h"

#include "app/core/applicationstate.h"
#include "app/core/startup.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotguntaskbase.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

using flowtest::FlowFakeSite;
using flowtest::waitFor;

namespace {

// QJsonObject keeps its keys sorted, so this link is written out as {"id":12,"type":"Project"},
// the form the expected request texts below rely on.
QJsonObject ref(const char* type, int id) {
    return QJsonObject{{"id", id}, {"type", type}};
}

// Builds one version record as the site stores it. With -1 for playlist or shot the field is left
// out altogether, not sent as null. The day is 1 + id % 9, so it stays a single digit and the date
// valid: id 41 gives 6 March and id 42 gives 7 March. The uploaded movie id is never null, which
// the version list's media condition asks for.
QJsonObject version(int id, const QString& name, int playlist = -1, int shot = -1) {
    QJsonObject v{{"id", id},
                  {"cached_display_name", name},
                  {"code", name},
                  {"image", QString("https://img.example/v%1.png").arg(id)},
                  {"project", ref("Project", 12)},
                  {"created_at", QString("2024-03-0%1T10:00:00Z").arg(1 + id % 9)},
                  {"user", QJsonObject{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}}},
                  {"sg_status_list", "rev"},
                  {"description", "take " + name},
                  {"sg_uploaded_movie.Attachment.id", 100 + id}};
    if (playlist != -1) {
        v.insert("playlists", QJsonArray{ref("Playlist", playlist)});
    }
    if (shot != -1) {
        v.insert("entity", QJsonObject{{"id", shot}, {"type", "Shot"}, {"name", "sh"}});
    }
    return v;
}

// Ids count up from 12, so the first project is the project 12 that the other records link to. The
// display name is padded to three digits, which makes text order equal number order: "Project 002"
// comes before "Project 010". The plain name differs ("P0"), so a test can tell which of the two
// fields the client shows.
QJsonArray projects(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(
            QJsonObject{{"id", 12 + i},
                        {"cached_display_name", QString("Project %1").arg(i, 3, 10, QChar('0'))},
                        {"image", ""},
                        {"archived", false},
                        {"is_template", false},
                        {"name", QString("P%1").arg(i)}});
    }
    return list;
}

// Wraps a test's records in what the site needs for signing in. The script name and key must match
// the ones signIn() passes to Login(), and the status table turns the code "rev" into the "Pending
// Review" expected later.
QJsonObject world(const QJsonObject& entities) {
    QJsonObject all = entities;
    // insert() replaces an existing key, so users and groups are empty lists even if a test passes
    // its own.
    all.insert("HumanUser", QJsonArray{});
    all.insert("Group", QJsonArray{});
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"statuses", QJsonObject{{"rev", "Pending Review"}, {"apr", "Approved"}}},
        {"entities", all}};
}

// The body of a read is the second entry of the call's params. With fewer entries Qt gives an
// undefined value and this returns an empty object, so a comparison fails instead of crashing.
QJsonObject readOf(const QJsonObject& call) {
    return call.value("params").toArray().at(1).toObject();
}

} // namespace

// The client, its task controller and the application state are shared by the whole process, so
// every test starts by resetting them. Tests that need answers call signIn() first; the others use
// the client with no site running, and site stays null for them.
class FlowBrowsing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        ResetApplicationStateForTests();
        // A fatal failure here leaves SetUp at once. The test body is then skipped but TearDown
        // still runs, which is one reason it has to cope with a null site.
        ASSERT_TRUE(certificates.valid());
        // The variable has to be set before the certificates are installed on the next line and
        // stays set until TearDown.
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        client = ShotgunInstance();
    }
    void TearDown() override {
        if (site) {
            // Every test that signed in also fails if the site noted a deviation. Comparing with
            // an empty string, not testing for emptiness, puts the site's own text into the
            // failure message.
            EXPECT_EQ("", site->deviations().toStdString());
        }
        // The condition never holds, so this is a plain pause of 50 ms, taken while the site still
        // exists; the site goes next and the client is reset after it.
        waitFor([] { return false; }, 50);
        site.reset();
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        qunsetenv("CA_BUNDLE");
    }
    //! Starts the site and signs in by key; the calls so far are forgotten.
    void signIn(const QJsonObject& entities) {
        // The site picks its port when it starts, so the client can be given its address only
        // after this.
        site = std::make_unique<FlowFakeSite>(world(entities), certificates);
        ASSERT_NE(0, site->port);
        client->apiUrl = site->apiUrl();
        QString name = "review";
        QString key = "KEY-SECRET-1";
        QString url = site->siteUrl();
        client->Login(name, key, url);
        ASSERT_TRUE(waitFor([&] { return window.calls.contains("LoginSuccess true"); }));
        // Sign-in may still be sending requests when success is reported. Waiting for quiet first
        // keeps late window calls and reads out of what the test counts from here on.
        settle();
        window.calls.clear();
        reads = site->calls("read").size();
    }
    //! Waits until the site has been asked nothing more for a while.
    void settle() {
        // -1 can never equal a size, so at least one pause of 300 ms is taken. With 4 entries at
        // first and 6 after the pause, a second pause follows, and the loop ends when the count is
        // still 6. It counts what has reached the site, not what the client has done with the
        // answers, so a long delayed answer needs its own wait.
        int seen = -1;
        while (seen != static_cast<int>(site->entries().size())) {
            seen = static_cast<int>(site->entries().size());
            waitFor([] { return false; }, 300);
        }
    }
    //! The reads since the sign-in.
    QList<QJsonObject> newReads() const { return site->calls("read").mid(reads); }
    // Keeps the order of the list, so comparing the result checks the order as well as the names.
    QStringList names(const std::vector<ShotgunProject>& list) const {
        QStringList out;
        for (const auto& record : list) {
            out << record.name;
        }
        return out;
    }

    // Declared before the site, which is built from it, so that it is destroyed after the site.
    mirelo::test::TestCertificates certificates;
    std::unique_ptr<FlowFakeSite> site;
    ShotgunBrowserWindow window;
    // Comes from ShotgunInstance() and is not owned here; ResetShotgunForTests() ends its use in
    // TearDown.
    Shotgun* client = nullptr;
    // Count of reads made up to the end of signIn(); newReads() skips that many.
    int reads = 0;
};

// The site holds no records, so the answers are empty and what counts is the text of the three
// requests. Settling after each call keeps them in a known order.
TEST_F(FlowBrowsing, TheBodiesOfTheProjectAndVersionListReads) {
    signIn({});
    // This page size has to turn up as entities_per_page in the first request, next to the page
    // number 2 passed in the call.
    GetApplicationState()->shotgunEntitiesPerPage = 75;
    client->SetupProjectList(QString(), 2);
    settle();
    ShotgunEntity noOwner;
    // The site has no projects to list, so project 12 is put into the client's list by hand before
    // its versions are asked for.
    client->projects.push_back({ShotgunEntity("Project", 12, ""), 12, "P", ""});
    client->SetupVersionList(12, 7, 9, "take", noOwner, 3, 1);
    settle();
    // Now there is no playlist (-1), so shot 9 is used as the filter. The owner is set as well,
    // and it adds its own entity condition and the excluded id 3.
    ShotgunEntity owner("Shot", 9, "sh");
    client->projects.push_back({ShotgunEntity("Project", 12, ""), 12, "P", ""});
    client->SetupVersionList(12, -1, 9, "", owner, 3, 1);
    settle();
    const QList<QJsonObject> sent = newReads();
    ASSERT_EQ(3, sent.size());
    // Comparing the whole compact text also catches a field that should not be there. Sorted keys
    // make the text stable. The empty search text adds no condition on the display name.
    EXPECT_EQ(
        R"({"api_return_image_urls":true,"filters":{"conditions":[)"
        R"({"path":"archived","relation":"is","values":[false]},)"
        R"({"path":"is_template","relation":"is","values":[false]},)"
        R"({"path":"name","relation":"is_not","values":["Template Project"]}],)"
        R"("logical_operator":"and"},"paging":{"current_page":2,"entities_per_page":75},)"
        R"("return_fields":["cached_display_name","image"],)"
        R"("sorts":[{"direction":"asc","field_name":"cached_display_name"}],"type":"Project"})",
        QJsonDocument(readOf(sent[0])).toJson(QJsonDocument::Compact).toStdString());
    // Playlist 7 wins over shot 9; an unset owner adds neither its entity nor the excluded id.
    const char* media =
        R"({"conditions":[)"
        R"({"path":"sg_uploaded_movie.Attachment.id","relation":"is_not","values":[null]},)"
        R"({"path":"sg_uploaded_movie_mp4.Attachment.id","relation":"is_not","values":[null]},)"
        R"({"path":"sg_uploaded_movie_image.Attachment.id","relation":"is_not","values":[null]}],)"
        R"("logical_operator":"or"})";
    // The three movie conditions form an "or" group nested in the outer "and": one uploaded file
    // of any kind is enough, but project, playlist and search text must all match.
    EXPECT_EQ(
        std::string(
            R"({"conditions":[)"
            R"({"path":"project","relation":"is","values":[{"id":12,"type":"Project"}]},)"
            R"({"path":"playlists","relation":"is","values":[{"id":7,"type":"Playlist"}]},)") +
            media +
            R"(,{"path":"cached_display_name","relation":"contains","values":["take"]}],)"
            R"("logical_operator":"and"})",
        QJsonDocument(readOf(sent[1]).value("filters").toObject())
            .toJson(QJsonDocument::Compact)
            .toStdString());
    // Versions of a playlist are sorted first by their place in that playlist.
    EXPECT_EQ(
        "playlists.PlaylistVersionConnection.sg_sort_order",
        readOf(sent[1]).value("sorts").toArray().at(0).toObject().value("field_name").toString());
    // Shot 9 appears twice, once from the shot argument and once from the owner. An empty search
    // text leaves out the name condition.
    EXPECT_EQ(
        std::string(R"({"conditions":[)"
                    R"({"path":"project","relation":"is","values":[{"id":12,"type":"Project"}]},)"
                    R"({"path":"entity","relation":"is","values":[{"id":9,"type":"Shot"}]},)") +
            media +
            R"(,{"path":"entity","relation":"is","values":[{"id":9,"type":"Shot"}]},)"
            R"({"path":"id","relation":"is_not","values":[3]}],"logical_operator":"and"})",
        QJsonDocument(readOf(sent[2]).value("filters").toObject())
            .toJson(QJsonDocument::Compact)
            .toStdString());
}

// 450 projects make pages of 200, 200 and 50, so three reads are expected and no fourth.
TEST_F(FlowBrowsing, AllModeReadsEveryPageInTurnAtTwoHundredWithOneRedraw) {
    signIn({{"Project", projects(450)}});
    // -1 stands for showing everything; the client then reads in pages of 200.
    GetApplicationState()->shotgunEntitiesPerPage = -1;
    client->SetupProjectList(QString(), 1);
    ASSERT_TRUE(waitFor([&] { return window.calls.contains("updateUserInterface"); }));
    // The redraw ends the wait above, but a needless further read could still follow, so quiet is
    // awaited before counting.
    settle();
    QStringList pages;
    for (const QJsonObject& read : newReads()) {
        const QJsonObject paging = readOf(read).value("paging").toObject();
        pages << QString("%1/%2")
                     .arg(paging.value("current_page").toInt())
                     .arg(paging.value("entities_per_page").toInt());
    }
    EXPECT_EQ((QStringList{"1/200", "2/200", "3/200"}), pages);
    ASSERT_EQ(450u, client->projects.size());
    EXPECT_EQ("Project 000", client->projects.front().name);
    EXPECT_EQ("Project 449", client->projects.back().name);
    // However many reads it took, the user sees a single page.
    EXPECT_EQ(1, client->pageCount);
    EXPECT_EQ((QStringList{"showMessage Updating...", "updateUserInterface", "showMessage "}),
              window.calls);
}

TEST_F(FlowBrowsing, OfTwoSearchesOnlyTheLatersEntitiesStayWhateverOrderTheyAnswerIn) {
    QJsonArray list = projects(3);
    signIn({{"Project", list}});
    // The first search's answer comes back after the second's.
    site->command("fault read delay");
    // Both searches are started without waiting in between. Each matches a different project, so
    // the list shows whose answer was kept.
    client->SetupProjectList("000", 1);
    client->SetupProjectList("002", 1);
    ASSERT_TRUE(waitFor([&] { return 2 == newReads().size(); }));
    // settle() would not do here, because it watches for new requests and the late answer belongs
    // to an old one. The pause gives that answer time to arrive and, if it were wrongly used, to
    // change the list.
    waitFor([] { return false; }, 2500);
    EXPECT_EQ(QStringList{"Project 002"}, names(client->projects));
    // Dropping the outdated answer is neither an error nor a reason to redraw: one redraw in
    // total, for the second search.
    EXPECT_FALSE(window.calls.contains("showMessage! Error updating page"));
    EXPECT_EQ(1, window.calls.count("updateUserInterface"));
}

TEST_F(FlowBrowsing, AFailedProjectReadRedrawsThenShowsTheError) {
    signIn({{"Project", projects(2)}});
    // Set after signing in, so that it meets the project read and not one made during sign-in.
    site->command("fault read exception");
    client->SetupProjectList(QString(), 1);
    ASSERT_TRUE(waitFor([&] { return window.calls.size() >= 3; }));
    // The order matters: the redraw comes first and the error text last, so the error is what
    // stays on show.
    EXPECT_EQ((QStringList{"showMessage Updating...", "updateUserInterface",
                           "showMessage! Error updating page"}),
              window.calls);
}

TEST_F(FlowBrowsing, PlaylistsSequencesShotsAndTheirVersions) {
    QJsonArray shots;
    for (int i = 0; i < 3; ++i) {
        // Cut orders run 3, 2, 1 against rising ids, so a shot's cut order cannot be mistaken for
        // its position by id.
        shots.append(QJsonObject{{"id", 30 + i},
                                 {"code", QString("sh%1").arg(i)},
                                 {"image", ""},
                                 {"project", ref("Project", 12)},
                                 {"sg_sequence.Sequence.id", 20},
                                 {"sg_cut_in", 1001},
                                 {"sg_cut_out", 1010 + i},
                                 {"sg_cut_order", 3 - i}});
    }
    // A shot without a cut order is not listed.
    shots.append(QJsonObject{{"id", 39},
                             {"code", "uncut"},
                             {"project", ref("Project", 12)},
                             {"sg_sequence.Sequence.id", 20},
                             {"sg_cut_in", 1},
                             {"sg_cut_out", 2}});
    // Shot 30 has two versions, shot 31 has one that is also in playlist 7, and shot 32 has none.
    QJsonArray versions{version(41, "sh0 v1", -1, 30), version(42, "sh0 v2", -1, 30),
                        version(43, "sh1 v1", 7, 31)};
    signIn({{"Project", projects(1)},
            {"Playlist", QJsonArray{QJsonObject{{"id", 7},
                                                {"cached_display_name", "dailies"},
                                                {"project", ref("Project", 12)},
                                                {"updated_at", "2024-03-05T23:30:00Z"}},
                                    QJsonObject{{"id", 8},
                                                {"cached_display_name", "Finals"},
                                                {"project", ref("Project", 12)},
                                                {"updated_at", "2024-03-06T23:30:00Z"}}}},
            {"Sequence", QJsonArray{QJsonObject{
                             {"id", 20},
                             {"code", "sq1"},
                             {"image", ""},
                             {"project", ref("Project", 12)},
                             {"description", "first"},
                             {"shots", QJsonArray{QJsonObject{{"id", 30}, {"name", "sh0"}}}}}}},
            {"Shot", shots},
            {"Version", versions}});
    client->SetupProjectList(QString(), 1);
    ASSERT_TRUE(waitFor([&] { return 1 == client->projects.size(); }));

    client->SetupPlayLists(12, QString(), 1);
    ASSERT_TRUE(waitFor([&] { return 2 == client->playlists.size(); }));
    // By name: capitals first.
    EXPECT_EQ("Finals", client->playlists[0].name);
    // 2024-03-05T23:30:00Z in seconds since 1970, counted in UTC whatever the local time zone.
    EXPECT_EQ(1709681400, client->playlists[1].updatedAt);
    EXPECT_EQ(ShotgunEntity("Playlist", 7, "").getJSONObject(),
              client->playlists[1].entity.getJSONObject());

    client->SetUpSequences(12, "sq", 1);
    ASSERT_TRUE(waitFor([&] { return 1 == client->sequences.size(); }));
    // The sequence record names just shot 30, although more shots link back to it; the one shot
    // found below therefore comes from the sequence's own field.
    const ShotgunSequence sequence = client->GetSequence(20);
    EXPECT_EQ("Sequence", sequence.entity.type);
    EXPECT_EQ(12, sequence.projectId);
    ASSERT_EQ(1u, sequence.shots.size());
    EXPECT_EQ("sh0", sequence.shots[0].name);

    // The lists read so far have left their own entries, and the redraws counted next must start
    // from zero.
    window.calls.clear();
    client->SetupShotList(12, 20, QString(), 1);
    // One redraw per shot, after its versions.
    ASSERT_TRUE(waitFor([&] { return 3 == window.calls.count("updateUserInterface"); }));
    settle();
    // The site holds four shots of this sequence. Shot 32 counts among the three listed although
    // it has no versions.
    ASSERT_EQ(3u, client->shots.size());
    const ShotgunShot first = client->GetShot(30);
    EXPECT_EQ(20, first.sequenceId);
    EXPECT_EQ(3, first.cutOrder);
    // Version 42 (7 March) comes before version 41 (6 March).
    EXPECT_EQ((std::vector<std::pair<int, QString>>{{42, "sh0 v2"}, {41, "sh0 v1"}}),
              first.versions);
    EXPECT_EQ(-1, client->GetShot(39).id);

    // No project has id -5, so the look-up gives the empty record, whose unset entity serves as
    // "no owner". Of the three versions just 43 is in playlist 7.
    client->SetupVersionList(12, 7, -1, QString(), client->GetProject(-5).entity, -1, 1);
    ASSERT_TRUE(waitFor([&] { return 1 == client->versions.size(); }));
    const ShotgunVersion listed = client->GetVersion(43);
    EXPECT_EQ("Ann", listed.userName);
    EXPECT_EQ("Pending Review", listed.publishStatusName);
    EXPECT_EQ("Shot", listed.linkedEntity.type);
    EXPECT_EQ(31, listed.linkedEntity.id);
}

// Runs without a site: the client's lists are empty, so each look-up misses.
TEST_F(FlowBrowsing, LookUpsThatFindNothingGiveTheSameEmptyRecordEveryTime) {
    ShotgunShot& none = client->GetShot(5);
    EXPECT_EQ(-1, none.id);
    // The look-up hands out a writable reference. Writing to the record here and then missing
    // again shows that changes to it do not carry over into the next result.
    none.versions.emplace_back(1, "x");
    none.cutIn = 4;
    const ShotgunShot again = client->GetShot(6);
    EXPECT_TRUE(again.versions.empty());
    EXPECT_EQ(-1, again.cutIn);
    EXPECT_EQ(-1, again.cutOrder);
    EXPECT_EQ(-1, client->GetProject(3).id);
    EXPECT_FALSE(client->GetProject(3).entity.isSet);
    EXPECT_EQ(-1, client->GetNote(3).versionId);
    EXPECT_EQ(-1, client->GetAttachment(3).frame);
}

// Sorting works on lists filled by hand, so no site is needed. The lambda hides the version()
// helper above, which builds JSON instead.
TEST_F(FlowBrowsing, SortOrders) {
    auto version = [](const char* name, std::int64_t created, const char* status) {
        ShotgunVersion v;
        v.name = name;
        v.createdAt = created;
        v.publishStatusName = status;
        return v;
    };
    const std::vector<ShotgunVersion> start = {
        version("alpha", 3, "Approved"), version("shot2", 1, ""),
        version("Zeta", 4, "Pending Review"), version("shot10", 2, "Approved")};
    struct Case {
        int order;
        QStringList expected;
    };
    // Newest first (4, 3, 2, 1) and by name with capitals first both give the sequence shown for
    // orders 0 and 1; by text, "shot10" precedes "shot2". Order 2 goes by status name, with the
    // empty one first, then "Approved", then "Pending Review". Order 3 leaves the list as it was.
    const std::vector<Case> cases = {
        {0, {"Zeta", "alpha", "shot10", "shot2"}},
        {1, {"Zeta", "alpha", "shot10", "shot2"}},
        {2, {"shot2", "", "", "Zeta"}},
        {3, {"alpha", "shot2", "Zeta", "shot10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Sorting changes the list in place, so each case starts from a fresh copy; order 3 in
        // particular depends on it.
        client->versions = start;
        client->SetVersionlistSortOrder(c.order);
        EXPECT_EQ(c.order, client->versionListSortOrder);
        QStringList got;
        for (const ShotgunVersion& v : client->versions) {
            got << v.name;
        }
        // "alpha" and "shot10" are both "Approved", so their two places are blanked and just the
        // ends are compared.
        if (2 == c.order) {
            // Equal status names come in either order.
            got[1] = got[2] = "";
        }
        EXPECT_EQ(c.expected, got);
    }
    client->playlists = {{{}, 1, "b", "", "", 5}, {{}, 2, "a", "", "", 9}, {{}, 3, "C", "", "", 1}};
    // Tried first, while the list still has its given order with "b" in front; the two sorts after
    // it rearrange the list.
    client->SetPlaylistSortOrder(2);
    EXPECT_EQ("b", client->playlists[0].name);
    client->SetPlaylistSortOrder(1);
    EXPECT_EQ("a", client->playlists[0].name);
    client->SetPlaylistSortOrder(0);
    EXPECT_EQ("C", client->playlists[0].name);
}

TEST_F(FlowBrowsing, TimesAndFramesFromTheirTexts) {
    // Kept so the zone can be put back. A null value means the variable was not set, which differs
    // from set but empty.
    const QByteArray zone = qgetenv("TZ");
    // In this notation the sign is reversed: UTC-5 lies five hours east of UTC. 23:30 on 5 March
    // therefore becomes 04:30 on 6 March, so the date changes as well as the hour.
    qputenv("TZ", "UTC-5");
    // The C library may go on using the zone it read before until tzset() is called, so it is
    // needed after each change of TZ.
    tzset();
    QString time = "2024-03-05T23:30:00Z";
    EXPECT_EQ("06/03/24", Shotgun::ParseTimeToDate(time));
    EXPECT_EQ("06/03/24 04:30", Shotgun::ParseTimeToDateTime(time));
    // Without the "T" and the closing "Z" the text does not parse, and the result is empty.
    QString bad = "2024-03-05 23:30";
    EXPECT_EQ("", Shotgun::ParseTimeToDateTime(bad));
    if (zone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", zone);
    }
    tzset();

    // Numbers in names count from 1 and frames from 0, so "0042" gives 41 and "1" gives 0. No
    // number, a part that is not a number, or one part too many gives -1.
    const std::vector<std::pair<const char*, int>> frames = {
        {"a.0042.png", 41}, {"a.1.png", 0}, {"thumb.png", -1}, {"a.b.png", -1}, {"a.1.2.png", -1}};
    for (const auto& [name, frame] : frames) {
        EXPECT_EQ(frame, Shotgun::FrameFromAttachmentName(name)) << name;
    }
}

TEST_F(FlowBrowsing, AVersionReadAgainThenItsNotesAndTheirAttachmentsPageByPage) {
    QJsonArray notes;
    for (int i = 0; i < 2; ++i) {
        // Note 61 is dated a day after note 60, so newest first must reverse the order in which
        // they are given.
        notes.append(QJsonObject{
            {"id", 60 + i},
            {"content", QString("note %1").arg(i)},
            {"created_at", QString("2024-03-0%1T10:00:00Z").arg(i + 1)},
            {"created_by", QJsonObject{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}}},
            {"created_by.HumanUser.image", ""},
            {"client_note", false},
            {"note_links", QJsonArray{ref("Version", 43)}}});
    }
    // A note without "client_note" is not listed.
    notes.append(QJsonObject{{"id", 69},
                             {"content", "odd"},
                             {"created_at", "2024-03-09T10:00:00Z"},
                             {"created_by", QJsonObject{}},
                             {"created_by.HumanUser.image", ""},
                             {"note_links", QJsonArray{ref("Version", 43)}}});
    QJsonArray attachments;
    // 201 attachments: two pages of 200, then an empty one. The first belongs to both notes.
    for (int i = 0; i < 201; ++i) {
        // Every attachment belongs to note 60. The first also links to note 61 and to the version
        // itself, so note 60 should end with 201 attachments and note 61 with one.
        QJsonArray links{ref("Note", 60)};
        if (0 == i) {
            links.append(ref("Note", 61));
            links.append(ref("Version", 43));
        }
        // Names run from a.0001.png, so attachment i has frame i. Creation times rise by a second
        // each, with i = 200 giving 10:03:20.
        attachments.append(QJsonObject{
            {"id", 500 + i},
            {"this_file",
             QJsonObject{{"url", QString("https://files.example/file_serve/%1?sig=x").arg(i)},
                         {"name", QString("a.%1.png").arg(i + 1, 4, 10, QChar('0'))}}},
            {"image", ""},
            {"created_at", QString("2024-03-01T10:%1:%2Z")
                               .arg(i / 60, 2, 10, QChar('0'))
                               .arg(i % 60, 2, 10, QChar('0'))},
            {"created_by", QJsonObject{}},
            {"created_by.HumanUser.image", ""},
            {"attachment_links", links},
            {"attachment_links.Note.note_links", QJsonArray{ref("Version", 43)}}});
    }
    QJsonObject changed = version(43, "sh1 v1");
    // A user with neither an id nor a name is shown as "by Retired User".
    changed.insert("user", QJsonObject{{"name", ""}});
    signIn({{"Version", QJsonArray{changed}}, {"Note", notes}, {"Attachment", attachments}});
    // Version 40 comes first so that 43 sits at index 1 and a change of position would show. The
    // old name and five blank notes must be gone after the read.
    ShotgunVersion listed;
    listed.id = 40;
    client->versions.push_back(listed);
    listed.id = 43;
    listed.name = "old";
    listed.notes.resize(5);
    client->versions.push_back(listed);

    client->SetupVersion(12, 43, false);
    ASSERT_TRUE(waitFor([&] { return 5 == newReads().size(); }));
    settle();
    QStringList kinds;
    for (const QJsonObject& read : newReads()) {
        kinds << readOf(read).value("type").toString() + " " +
                     QString::number(
                         readOf(read).value("paging").toObject().value("current_page").toInt());
    }
    // One read fetches the notes and one run of pages the attachments of both notes together, not
    // a run for each note.
    EXPECT_EQ((QStringList{"Version 1", "Note 1", "Attachment 1", "Attachment 2", "Attachment 3"}),
              kinds);
    // Replaced in place, keeping its position.
    ASSERT_EQ(2u, client->versions.size());
    const ShotgunVersion read = client->versions[1];
    EXPECT_EQ(43, read.id);
    EXPECT_EQ("sh1 v1", read.name);
    EXPECT_EQ("by Retired User", read.userName);
    ASSERT_EQ(2u, read.notes.size());
    EXPECT_EQ("note 1", read.notes[0].content) << "newest first";
    EXPECT_EQ("", read.notes[0].clientNote);
    EXPECT_EQ("Ann", read.notes[0].creatorName);
    EXPECT_EQ("02/03/24", read.notes[0].createdAtText);
    EXPECT_EQ(1u, read.notes[0].attachments.size());
    ASSERT_EQ(201u, read.notes[1].attachments.size());
    // Within a note the attachments go oldest first, unlike the notes: index 0 is a.0001.png and
    // index 41 is a.0042.png.
    EXPECT_EQ(0, read.notes[1].attachments[0].frame);
    EXPECT_EQ(41, read.notes[1].attachments[41].frame);
    // Attachment 500 is held once under each of its notes, and each copy carries the id of the
    // note it sits in.
    EXPECT_EQ(500, read.notes[0].attachments[0].id);
    EXPECT_EQ(61, read.notes[0].attachments[0].noteId);
    EXPECT_EQ(500, client->GetAttachment(500).id);

    // For publishing: into the publish versions, and the publish dialog is asked to refresh.
    const int refreshes = ShotgunPublishDialog::refreshRequests;
    client->SetupVersion(12, 43, true);
    ASSERT_TRUE(waitFor([&] { return ShotgunPublishDialog::refreshRequests >= refreshes + 2; }));
    settle();
    // The publish versions are a list of their own, empty until now, so version 43 is added to it,
    // and its notes are found through the publish look-ups.
    ASSERT_EQ(1u, client->publishVersions.size());
    EXPECT_EQ(2u, client->GetPublishVersion(43).notes.size());
    EXPECT_EQ(61, client->GetPublishNote(61).id);
}
