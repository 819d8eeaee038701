// The browser's queries against the strict local service: the exact expressions with their
// clauses, searches matched as typed, ids that send nothing, the replies read into records, a late
// reply of an earlier query dropped; the reply fields and the components of a version.

#include "orvanefakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanetask.h"

#include <gtest/gtest.h>

#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvanebrowsetest {

// 2024-03-05T10:00:00 UTC
constexpr qint64 kNow = 1709632800;

QJsonObject location(const QString& id, const QString& label, const QString& resource) {
    return QJsonObject{{"resource_identifier", resource},
                       {"location", QJsonObject{{"id", id}, {"label", label}}}};
}

QJsonObject component(const QString& id, const QString& name, const QJsonArray& locations,
                      const QJsonArray& metadata = {}) {
    return QJsonObject{
        {"id", id}, {"name", name}, {"component_locations", locations}, {"metadata", metadata}};
}

QJsonObject meta(const QString& key, const QJsonValue& value) {
    return QJsonObject{{"key", key}, {"value", value}};
}

//! A version row as the service answers it: hosted mp4 and its main file.
QJsonObject version(const QString& id, const QString& name, const QString& project,
                    const QString& listId, const QString& statusName, const QString& date) {
    return QJsonObject{
        {"id", id},
        {"project_id", project},
        {"lists", QJsonArray{QJsonObject{{"id", listId}}}},
        {"asset", QJsonObject{{"name", name}}},
        {"status", QJsonObject{{"id", "S-" + statusName}, {"name", statusName}}},
        {"thumbnail_id", "T-" + id},
        {"date", QJsonObject{{"__type__", "datetime"}, {"value", date}}},
        {"user", QJsonObject{{"first_name", "Ann"}, {"last_name", "Lee"}}},
        {"_link", QJsonArray{QJsonObject{{"type", "Project"}, {"id", project}, {"name", "Film"}},
                             QJsonObject{{"type", "TypedContext"}, {"name", "shot10"}},
                             QJsonObject{{"type", "AssetVersion"}, {"name", name}}}},
        {"notes", QJsonArray{QJsonObject{{"id", "N-" + id}, {"in_reply_to_id", QJsonValue()}},
                             QJsonObject{{"id", "R-" + id}, {"in_reply_to_id", "N-" + id}}}},
        {"components", QJsonArray{component("C-main-" + id, "main",
                                            {location("L-srv", "Server", "R-main-" + id)}),
                                  component("C-mp4-" + id, "orvanereview-mp4",
                                            {location("L-srv", "Server", "R-mp4-" + id)},
                                            {meta("source_component_id", "R-main-" + id),
                                             meta("ovn_meta", "{\"frameRate\": 25}")})}}};
}

class OrvaneBrowse : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOrvaneForTests();
        ResetOrvaneTaskControllerForTests();
        orvaneClock() = [] { return kNow; };
        window = std::make_unique<OrvaneBrowserDialog>();
        QObject::connect(window.get(), &OrvaneBrowserDialog::messageShown,
                         [this](const QString& text) { messages << text; });
    }
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        orvaneClock() = [] { return static_cast<qint64>(std::time(nullptr)); };
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetApplicationStateForTests();
        window.reset();
        fake.reset();
    }
    void start(const QJsonObject& entities) {
        fake = std::make_unique<FakeOrvaneService>(QJsonObject{
            {"users", QJsonArray{user("U-1", "ann", "KEY-1")}}, {"entities", entities}});
        ASSERT_NE(0, fake->port);
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = fake->baseUrl().toStdString();
        state->orvaneUser = "ann";
        state->orvaneApiKey = "KEY-1";
        client = OrvaneInstance();
    }
    //! Waits for the browser's refresh after the last query.
    bool answered(int refreshes) {
        return waitFor([&] { return window->userInterfaceUpdates >= refreshes; });
    }
    QStringList names() const {
        QStringList found;
        for (const OrvaneMovie& movie : client->movies) {
            found << movie.name;
        }
        return found;
    }

    std::unique_ptr<FakeOrvaneService> fake;
    std::unique_ptr<OrvaneBrowserDialog> window;
    //! The status texts the browser was given.
    QStringList messages;
    Orvane* client = nullptr;
};

} // namespace orvanebrowsetest

using orvanebrowsetest::component;
using orvanebrowsetest::location;
using orvanebrowsetest::meta;
using orvanebrowsetest::OrvaneBrowse;
using orvanebrowsetest::version;

TEST_F(OrvaneBrowse, EachPageSendsItsExactExpression) {
    start({});
    QString none;
    QString abc = "abc";
    QString project = "P-1";
    client->setupMoviesForProject(project, abc, false, 2);
    EXPECT_EQ(0, window->pageOffsets.at(0));
    client->setupLists(project, abc, 0);
    client->setupReviewList(project, none, 0);
    window->pageOffsets[0] = 100;
    QString list = "L-1";
    client->setupMoviesForList(list, none, true, 1);
    QString review = "RS-1";
    GetApplicationState()->orvaneEntitiesPerPage = -1;
    client->setupMoviesForReview(review);
    client->setupProjectList(true, abc);
    client->setupProjectList(false, none);
    ASSERT_TRUE(waitFor([&] { return fake->requests("POST /api").size() == 7; }));
    const QString versions =
        "select id, status.name, thumbnail_id, link, date, user.first_name, notes.parent_type, "
        "user.last_name, notes.id, notes.in_reply_to_id, components.name, components.size, "
        "components.metadata.key, components.metadata.value, "
        "components.component_locations.resource_identifier, "
        "components.component_locations.location.label from AssetVersion where ";
    const QString listVersions =
        "select id, status.name, thumbnail_id, link, date, user.first_name, user.last_name, "
        "notes.id, notes.in_reply_to_id, notes.parent_type, notes.in_reply_to_id, "
        "components.name, components.size, components.metadata.key, components.metadata.value, "
        "components.component_locations.resource_identifier, "
        "components.component_locations.location.label from AssetVersion where ";
    QStringList sent = fake->expressions();
    sent.sort();
    QStringList expected{
        versions + "project_id is P-1 and status.name like \"%%abc%%\" order by date descending "
                   "offset 0 limit 50",
        "select id, name, is_open from AssetVersionList where project_id is P-1 and is_open is "
        "true and name like \"%%abc%%\" offset 0 limit 50",
        "select id, name, end_date, start_date, availability from ReviewSession where project_id "
        "is P-1 and ((start_date < \"2024-03-05T10:00:00\" and end_date > \"2024-03-05T10:00:00\") "
        "or availability is always_open) offset 0 limit 50",
        listVersions + "lists.id is L-1 order by asset.name offset 100 limit 50",
        "    select review_session_objects.sort_order,    "
        "review_session_objects.asset_version.id,    "
        "review_session_objects.asset_version.status.name,    "
        "review_session_objects.asset_version.thumbnail_id,    "
        "review_session_objects.asset_version.link,    "
        "review_session_objects.asset_version.date,    "
        "review_session_objects.asset_version.user.first_name,    "
        "review_session_objects.asset_version.user.last_name,    "
        "review_session_objects.asset_version.notes.id,    "
        "review_session_objects.asset_version.notes.in_reply_to_id,    "
        "review_session_objects.asset_version.notes.parent_type,    "
        "review_session_objects.asset_version.notes.in_reply_to_id,    "
        "review_session_objects.asset_version.components.name,    "
        "review_session_objects.asset_version.components.size,    "
        "review_session_objects.asset_version.components.metadata.key,    "
        "review_session_objects.asset_version.components.metadata.value,    "
        "review_session_objects.asset_version.components.component_locations.resource_identifier,"
        "    review_session_objects.asset_version.components.component_locations.location.label"
        "    from ReviewSession where id is RS-1",
        "select id, full_name, thumbnail_id, status, "
        "project_schema._version_workflow.statuses.name "
        "from Project where status is active and (name like \"%%abc%%\" or full_name like "
        "\"%%abc%%\")",
        "select id, full_name, thumbnail_id, status, "
        "project_schema._version_workflow.statuses.name "
        "from Project",
    };
    expected.sort();
    EXPECT_EQ(expected, sent);
    EXPECT_EQ(QString("Updating..."), messages.value(0));
}

TEST_F(OrvaneBrowse, IdsThatCouldChangeTheExpressionSendNothing) {
    start({});
    QString none;
    for (QString id : {QString(), QString("P 1"), QString("P\"1"), QString("1 or id is 2")}) {
        client->setupLists(id, none, 1);
        client->setupReviewList(id, none, 1);
        client->setupMoviesForProject(id, none, true, 0);
        client->setupMoviesForList(id, none, true, 0);
        client->setupMoviesForReview(id);
    }
    spin(300);
    EXPECT_TRUE(fake->requests("POST").isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OrvaneBrowse, ProjectsShareSchemasAndSortByCodeUnits) {
    const QJsonObject schema{
        {"id", "SC-1"},
        {"_version_workflow",
         QJsonObject{{"statuses", QJsonArray{QJsonObject{{"id", "S-1"}, {"name", "Approved"}},
                                             QJsonObject{{"id", "S-2"}, {"name", "Pending"}}}}}}};
    const QJsonObject byReference{
        {"id", "SC-1"},
        {"_version_workflow",
         QJsonObject{{"statuses", QJsonArray{QJsonObject{{"id", "S-2"}}, QJsonObject{}}}}}};
    start(
        {{"Project",
          QJsonArray{QJsonObject{{"id", "P-b"},
                                 {"full_name", "b"},
                                 {"status", "active"},
                                 {"project_schema", schema}},
                     QJsonObject{{"id", "P-B"},
                                 {"full_name", "B"},
                                 {"status", "hidden"},
                                 {"project_schema", byReference}},
                     QJsonObject{{"id", "P-a"}, {"full_name", "a\"q\\x"}, {"status", "active"}}}}});
    QString none;
    client->setupProjectList(false, none);
    ASSERT_TRUE(answered(1));
    ASSERT_EQ(3, client->projects.size());
    EXPECT_EQ("B", client->projects[0].fullName.toStdString());
    EXPECT_EQ("a\"q\\x", client->projects[1].fullName.toStdString());
    EXPECT_EQ("b", client->projects[2].fullName.toStdString());
    EXPECT_FALSE(client->projects[0].active);
    EXPECT_TRUE(client->projects[2].active);
    // The second row's schema came first under its id: every project gets the named list.
    ASSERT_EQ(2, client->projects[0].statuses.size());
    EXPECT_EQ("Approved", client->projects[2].statuses[0].name.toStdString());
    QString id = "P-a";
    EXPECT_EQ("a\"q\\x", client->getProject(id).fullName.toStdString());
    QString missing = "P-none";
    EXPECT_TRUE(client->getProject(missing).id.isEmpty());

    // A search with a quote and a backslash matches as typed.
    QString search = "\"q\\";
    client->setupProjectList(true, search);
    ASSERT_TRUE(answered(2));
    ASSERT_EQ(1, client->projects.size());
    EXPECT_EQ("P-a", client->projects[0].id.toStdString());
    EXPECT_EQ(QString(), messages.last()) << "the message cleared";
}

TEST_F(OrvaneBrowse, ListsAndReviewsAtTheInjectedNow) {
    start({{"AssetVersionList",
            QJsonArray{
                QJsonObject{
                    {"id", "L-1"}, {"name", "dailies"}, {"is_open", true}, {"project_id", "P-1"}},
                QJsonObject{
                    {"id", "L-2"}, {"name", "old"}, {"is_open", false}, {"project_id", "P-1"}}}},
           {"ReviewSession",
            QJsonArray{
                QJsonObject{{"id", "RS-1"},
                            {"name", "now"},
                            {"project_id", "P-1"},
                            {"availability", "scheduled"},
                            {"start_date", QJsonObject{{"value", "2024-03-05T10:00:00+0000"}}},
                            {"end_date", QJsonObject{{"value", "2024-03-05T15:30:00+0530"}}}},
                QJsonObject{{"id", "RS-2"},
                            {"name", "past"},
                            {"project_id", "P-1"},
                            {"availability", "scheduled"},
                            {"start_date", QJsonObject{{"value", "2024-03-01T10:00:00+0000"}}},
                            {"end_date", QJsonObject{{"value", "2024-03-05T09:59:59+0000"}}}},
                QJsonObject{{"id", "RS-3"},
                            {"name", "always"},
                            {"project_id", "P-1"},
                            {"availability", "always_open"},
                            {"start_date", QJsonObject{{"value", "2020-01-01T00:00:00+0000"}}},
                            {"end_date", QJsonObject{{"value", "2020-01-02T00:00:00+0000"}}}}}}});
    QString project = "P-1";
    QString none;
    GetApplicationState()->orvaneEntitiesPerPage = 1;
    client->setupLists(project, none, 1);
    ASSERT_TRUE(answered(1));
    ASSERT_EQ(1, client->listItems.size());
    EXPECT_TRUE(client->listItems[0].isOpen);
    EXPECT_EQ(1, window->pageOffsets.at(1)) << "a next page at offset 1";

    window->ResetPages();
    client->setupReviewList(project, none, 1);
    ASSERT_TRUE(answered(2));
    window->currentPage = 2;
    GetApplicationState()->orvaneEntitiesPerPage = 50;
    client->setupReviewList(project, none, 1);
    ASSERT_TRUE(answered(3));
    ASSERT_EQ(3, client->reviewItems.size());
    EXPECT_TRUE(client->reviewItems[0].isOpen) << "start equals now; end given in +0530";
    EXPECT_FALSE(client->reviewItems[1].isOpen);
    EXPECT_TRUE(client->reviewItems[2].isOpen);
    EXPECT_EQ(0, window->pageOffsets.count(3)) << "offset 0 on the last page stores nothing";
}

TEST_F(OrvaneBrowse, VersionsOfAListOrAReviewAndALateReplyDropped) {
    QJsonObject unplayable =
        version("V-4", "nothing", "P-1", "L-2", "Pending", "2024-03-04T09:00:00+0000");
    unplayable["components"] =
        QJsonArray{component("C-x", "plate", {location("L-srv", "Server", "R-x")})};
    QJsonObject byId = version("V-2", "comp", "P-1", "L-2", "Pending", "2024-03-02T09:00:00+0000");
    byId["status"] = QJsonObject{{"id", "S-Pending"}};
    start({{"AssetVersion",
            QJsonArray{version("V-1", "anim", "P-1", "L-1", "Approved", "2024-03-01T09:00:00+0000"),
                       version("V-3", "light", "P-1", "L-2", "Pending", "2024-03-03T09:00:00+0000"),
                       byId, unplayable}},
           {"ReviewSession",
            QJsonArray{QJsonObject{
                {"id", "RS-1"},
                {"review_session_objects",
                 QJsonArray{
                     QJsonObject{{"sort_order", 3},
                                 {"asset_version", version("V-1", "anim", "P-1", "L-1", "Approved",
                                                           "2024-03-01T09:00:00+0000")}},
                     QJsonObject{{"sort_order", 1},
                                 {"asset_version", version("V-3", "light", "P-1", "L-2", "Pending",
                                                           "2024-03-03T09:00:00+0000")}},
                     QJsonObject{{"sort_order", 2}, {"asset_version", byId}}}}}}}});
    QString none;
    QString first = "L-1";
    QString second = "L-2";
    client->setupMoviesForList(first, none, true, 2);
    client->setupMoviesForList(second, none, true, 2);
    ASSERT_TRUE(waitFor([&] { return fake->requests("POST /api").size() == 2; }));
    ASSERT_TRUE(answered(1));
    spin(300);
    EXPECT_EQ(1, window->userInterfaceUpdates) << "the earlier list's reply is dropped";
    EXPECT_EQ((QStringList{"shot10\\light", "shot10\\comp"}), names())
        << "newest first; the version without a playable component left out";
    ASSERT_EQ(2, client->movies.size());
    const OrvaneMovie& light = client->movies[0];
    EXPECT_EQ("Pending", light.statusName.toStdString());
    EXPECT_EQ("Pending", client->movies[1].statusName.toStdString())
        << "a status given by id is named from the reply's earlier full status";
    EXPECT_EQ("03/03/24", light.date.toStdString());
    EXPECT_EQ("Ann Lee", light.userName.toStdString());
    EXPECT_EQ("P-1", light.projectId.toStdString());
    EXPECT_EQ("R-mp4-V-3", light.resourceId.toStdString());
    EXPECT_EQ("R-mp4-V-3", light.webResourceId.toStdString());
    EXPECT_FLOAT_EQ(25.0F, light.metaData.frameRate);
    EXPECT_EQ(std::vector<QString>{"N-V-3"}, light.noteIds);
    ASSERT_EQ(2, light.components.size());
    EXPECT_EQ("Web review mp4", light.components[0].displayName);
    EXPECT_EQ("Original file", light.components[1].displayName);
    EXPECT_FALSE(light.notesLoaded);
    QString id = "V-3";
    EXPECT_EQ("R-mp4-V-3", client->getMovie(id).resourceId.toStdString());

    QString review = "RS-1";
    client->setupMoviesForReview(review);
    ASSERT_TRUE(answered(2));
    EXPECT_EQ((QStringList{"shot10\\light", "shot10\\comp", "shot10\\anim"}), names())
        << "sort orders 1, 2, 3";

    GetApplicationState()->orvaneShowAllVersions = true;
    client->setupMoviesForList(second, none, false, 0);
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(3, client->movies.size()) << "show-all keeps a version without a hosted encoding";
}

TEST(OrvaneComponents, ListsAndDefaultsFollowTheSettings) {
    ResetApplicationStateForTests();
    ApplicationState* state = GetApplicationState();
    std::map<QString, QString> labels;
    QJsonObject row{
        {"components",
         QJsonArray{
             component("C-main", "main", {location("L-disk", "Studio", "R-main")}),
             component("C-mp4", "orvanereview-mp4", {location("L-srv", "Server", "R-mp4")},
                       {meta("source_component_id", "R-main"), meta("frameRate", 24)}),
             component("C-img", "orvanereview-image", {location("L-srv", "Server", "R-img")},
                       {meta("source_component_id", "R-main")}),
             component("C-uhd", "orvanereview-mp4-2160", {location("L-srv", "Server", "R-uhd")}),
             component("C-proxy", "proxy", {location("L-srv", "Server", "R-proxy")},
                       {meta("ovn_meta", "{\"frameRate\": \"24\"}")}),
             component("C-thumb", "thumbnail", {location("L-srv", "Server", "R-thumb")}),
             component("C-webm", "orvanereview-webm", {location("L-srv", "Server", "R-webm")}),
             component("C-none", "nowhere", {})}}};
    uploadCachedLocations(row, labels);
    EXPECT_EQ("Server", labels[QString("L-srv")].toStdString());
    std::vector<OrvaneComponent> components;
    getAllComponentsFromObject(row, components, labels);
    std::vector<std::string> shown;
    for (const OrvaneComponent& c : components) {
        shown.push_back(c.displayName + "/" + std::to_string(c.kind) + "/" + c.localComponentId);
    }
    EXPECT_EQ((std::vector<std::string>{"Web review mp4 (2160)/1/", "Web review image/1/",
                                        "Web review mp4/1/", "Original file/3/C-main", "proxy/2/"}),
              shown);
    EXPECT_FLOAT_EQ(-999999.0F, components[4].metaData.frameRate) << "\"24\" in quotes stays unset";
    EXPECT_EQ("R-img", getWebBaseResourceIdFromObject(row).toStdString()) << "an image first";

    struct Case {
        int type;
        bool highRes;
        const char* names;
        const char* resource;
        float rate;
        const char* local;
        int chosen;
    };
    const Case cases[] = {
        {1, false, "", "R-img", -999999.0F, "", 2},
        {1, true, "", "R-img", -999999.0F, "", 0},
        {0, false, "", "R-img", -999999.0F, "", 0},
        {3, false, "", "R-main", 24.0F, "", 3},
        {2, false, " proxy , main", "R-proxy", -999999.0F, "C-main", 4},
        {2, false, "absent", "", -999999.0F, "", 0},
    };
    for (const Case& c : cases) {
        state->orvaneComponentType = c.type;
        state->orvaneHighResHostedMedia = c.highRes;
        state->orvaneComponentNames = c.names;
        OrvaneMetaData rate;
        EXPECT_EQ(c.resource, getResourceIdFromObject(row, rate).toStdString()) << c.type;
        EXPECT_FLOAT_EQ(c.rate, rate.frameRate) << c.type;
        EXPECT_EQ(c.local, getLocalFileComponentIdFromObject(row, labels).toStdString()) << c.type;
        OrvaneMovie movie;
        movie.id = "V-1";
        movie.components = components;
        EXPECT_EQ(c.chosen, OrvaneInstance()->getCurrentSelectedComponentForMovie(movie)) << c.type;
    }
    OrvaneMovie movie;
    movie.id = "V-1";
    movie.components = components;
    std::string versionId = "V-1";
    std::string proxy = "C-proxy";
    OrvaneInstance()->addUserSelectedComponent(versionId, proxy);
    EXPECT_EQ(4, OrvaneInstance()->getCurrentSelectedComponentForMovie(movie));
    std::string gone = "C-gone";
    OrvaneInstance()->addUserSelectedComponent(versionId, gone);
    EXPECT_EQ(0, OrvaneInstance()->getCurrentSelectedComponentForMovie(movie))
        << "a pick the version no longer has is ignored";
    std::string four = "orvanereview-mp4-1080-x";
    EXPECT_EQ("Web review mp4", getPrettyComponentName(four));
    ResetOrvaneForTests();
    ResetApplicationStateForTests();
}

TEST(OrvaneReplyFields, NamesAndUsers) {
    QJsonObject contextOnly{
        {"_link", QJsonArray{QJsonObject{{"type", "TypedContext"}, {"name", "sh"}}}}};
    EXPECT_EQ("", getVersionNameFromObject(contextOnly).toStdString());
    QJsonObject lastOnly{{"last_name", "Lee"}};
    EXPECT_EQ("Lee", getUserNameFromUserObject(lastOnly).toStdString());
    QJsonObject numbers{{"first_name", 3}};
    EXPECT_EQ("", getUserNameFromUserObject(numbers).toStdString());
    QJsonObject components{{"note_components", QJsonArray{QJsonObject{{"component_id", "C-1"}},
                                                          QJsonObject{{"component_id", "C-2"}}}}};
    EXPECT_EQ((std::vector<QString>{"C-1", "C-2"}), getNoteComponentsFromObject(components));

    std::vector<OrvaneStatus> cache;
    QJsonObject byId{{"status", QJsonObject{{"id", "S-1"}}}};
    QJsonObject full{{"status", QJsonObject{{"id", "S-1"}, {"name", "Approved"}}}};
    EXPECT_EQ("", OrvaneInstance()->getMovieStatus(byId, cache).name.toStdString())
        << "a reference before the full status keeps an empty name";
    EXPECT_EQ("Approved", OrvaneInstance()->getMovieStatus(full, cache).name.toStdString());
    EXPECT_EQ("Approved", OrvaneInstance()->getMovieStatus(byId, cache).name.toStdString());
    EXPECT_EQ(1, cache.size());
    ResetOrvaneForTests();
}

TEST_F(OrvaneBrowse, NotesComeNewestFirstWithTheirAuthorsInOneRequest) {
    const auto note = [](const QString& id, const QString& time, const QJsonObject& author,
                         const QJsonArray& replies) {
        return QJsonObject{
            {"id", id},
            {"content", "line one<br>line two"},
            {"date", QJsonObject{{"value", "2024-03-05T" + time + ":00+0000"}}},
            {"author", author},
            {"replies", replies},
            {"note_components", QJsonArray{QJsonObject{{"component_id", "C-" + id}}}}};
    };
    const QJsonObject ann{
        {"id", "U-1"}, {"thumbnail_id", "T-ann"}, {"first_name", "Ann"}, {"last_name", "Lee"}};
    const QJsonObject annById{{"id", "U-1"}};
    const QJsonObject bob{{"id", "U-2"}, {"first_name", "Bob"}};
    start({{"AssetVersion", QJsonArray{version("V-1", "anim", "P-1", "L-1", "Approved",
                                               "2024-03-01T09:00:00+0000")}},
           {"Note",
            QJsonArray{note("N-1", "10:00", ann,
                            {QJsonObject{{"id", "R-1"}, {"content", "a<br>b"}, {"author", annById}},
                             QJsonObject{{"id", "R-2"}, {"content", "second"}, {"author", bob}}}),
                       note("N-2", "12:00", annById, {}), note("N-3", "11:00", bob, {}),
                       note("N-4", "13:00", ann, {})}}});
    QString none;
    QString list = "L-1";
    client->setupMoviesForList(list, none, true, 2);
    ASSERT_TRUE(answered(1));
    std::vector<QString> ids{"N-1", "N-2", "N 9", "N-3"};
    QString versionId = "V-1";
    client->setupVersionNotes(ids, versionId);
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(QStringLiteral("select id, author.id, author.thumbnail_id, author.first_name, "
                             "author.last_name, content, date,  note_components.component_id, "
                             "replies.note_components.component_id, replies.id, replies.content, "
                             "replies.date, replies.author.id, replies.author.thumbnail_id, "
                             "replies.author.first_name, replies.author.last_name from Note where "
                             "id is N-1 or id is N-2 or id is N-3"),
              fake->expressions().last())
        << "one request; the id with a blank left out";
    ASSERT_EQ(3, client->notes.size());
    QStringList order;
    for (const OrvaneNote& n : client->notes) {
        order << n.id;
    }
    EXPECT_EQ((QStringList{"N-2", "N-3", "N-1"}), order);
    const OrvaneNote& first = client->notes[2];
    EXPECT_EQ("line one\nline two", first.content.toStdString());
    EXPECT_EQ("Ann Lee", first.author.name.toStdString());
    ASSERT_EQ(2, first.replies.size());
    EXPECT_EQ("a<br>b", first.replies[0].content.toStdString()) << "replies keep their text";
    EXPECT_EQ("T-ann", first.replies[0].author.thumbnailId.toStdString()) << "the note's author";
    EXPECT_EQ("Bob", first.replies[1].author.name.toStdString());
    EXPECT_EQ(std::vector<QString>{"C-N-1"}, first.componentIds);
    EXPECT_EQ("Ann Lee", client->notes[0].author.name.toStdString())
        << "a later note by id only takes the earlier note's author";
    EXPECT_EQ(-1, first.previewNoteId);
    const OrvaneMovie& movie = client->getMovie(versionId);
    EXPECT_TRUE(movie.notesLoaded);
    ASSERT_EQ(3, movie.notes.size());
    EXPECT_EQ("N-2", movie.notes[0].id.toStdString());

    std::vector<QString> bad{"N\"1"};
    const int sent = fake->requests("POST /api").size();
    client->setupVersionNotes(bad);
    spin(200);
    EXPECT_EQ(sent, fake->requests("POST /api").size());
}
