// The tracking-service browser window at the strict local service: the first show, the pages
// and their controls, Back, paging, sort and search, the search-kind popup, "Add To Session"
// once and for guests, the thumbnail throttle; the version rows' component chooser and the
// version view with its note rows.

#include "orvanefakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedoubleclickimagelabel.h"
#include "app/orvane/orvanelist.h"
#include "app/orvane/orvanelistcells.h"
#include "app/orvane/orvanelistcellversion.h"
#include "app/orvane/orvanetask.h"
#include "app/orvane/orvaneversionview.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvanewindowtest {

// Creates the output directory when it is missing and returns the full path for a picture in it.
// mkpath also succeeds when the directory already exists, so each caller can use this without any
// setup of its own.
QString shot(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

// Sends a lone double-click event, with no press or release before it. sendEvent delivers it
// synchronously, so a page change made by the handler is already visible when this returns. The
// ASSERT leaves just this helper: on a null widget the failure is recorded and the calling test
// goes on.
void doubleClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_TRUE(widget);
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5),
                      widget->mapToGlobal(QPointF(5, 5)), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Builds a component record with exactly one location. The location id comes from the label, so
// "Studio" gives "L-Studio", and components with the same label share a location.
QJsonObject located(const QString& id, const QString& name, const QString& label,
                    const QString& resource, const QJsonArray& metadata = {}) {
    const QJsonObject location{{"id", "L-" + label}, {"label", label}};
    const QJsonObject place{{"resource_identifier", resource}, {"location", location}};
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"metadata", metadata},
                       {"component_locations", QJsonArray{place}}};
}

//! Component resources are ids of the service's own form.
QString uuid(int n) {
    // Pads the number with zeros to twelve digits: uuid(21) ends in "-000000000021". The result
    // depends on the number alone, so a record can name another component by computing the same id
    // again.
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Version n owns the component ids 10n to 10n+2, so version 2 has 20, 21 and 22 and versions do
// not collide. The date has room for one digit, which keeps n between 1 and 9. Version 1 is the
// special case: it has no thumbnail, and it has three notes, of which N-3 is a reply to N-1. An
// empty user leaves the first name blank for the owner fallback.
QJsonObject version(int n, const QString& status, const QString& user = "Ann") {
    const QString id = QStringLiteral("V-%1").arg(n);
    return QJsonObject{
        {"id", id},
        {"project_id", "P-1"},
        {"lists", QJsonArray{QJsonObject{{"id", "L-1"}}}},
        {"asset", QJsonObject{{"name", QStringLiteral("v%1").arg(n)}}},
        {"status", QJsonObject{{"id", "S-" + status}, {"name", status}}},
        {"thumbnail_id", 1 == n ? QString() : "T-" + id},
        {"date", QJsonObject{{"__type__", "datetime"},
                             {"value", QStringLiteral("2024-03-0%1T09:00:00+0000").arg(n)}}},
        {"user", QJsonObject{{"first_name", user}}},
        {"_link",
         QJsonArray{QJsonObject{{"type", "AssetVersion"}, {"name", QStringLiteral("v%1").arg(n)}}}},
        {"notes", 1 == n ? QJsonArray{QJsonObject{{"id", "N-1"}, {"in_reply_to_id", QJsonValue()}},
                                      QJsonObject{{"id", "N-2"}, {"in_reply_to_id", QJsonValue()}},
                                      QJsonObject{{"id", "N-3"}, {"in_reply_to_id", "N-1"}}}
                         : QJsonArray{}},
        {"components",
         QJsonArray{located("C-main-" + id, "main", "Studio", uuid(10 * n)),
                    located("C-mp4-" + id, "orvanereview-mp4", "Server", uuid(10 * n + 1),
                            {QJsonObject{{"key", "source_component_id"}, {"value", uuid(10 * n)}},
                             QJsonObject{{"key", "frameRate"}, {"value", 24}}}),
                    located("C-proxy-" + id, "proxy", "Server", uuid(10 * n + 2))}}};
}

// Makes a note on a fixed day, so the time alone decides the order between notes. The image
// component ids carry the note id and a running index, from "C-N-1-0" up to "C-N-1-4" for five
// images. The embedded reply must not turn up as a row of its own.
QJsonObject note(const QString& id, const QString& time, const QString& content, int images) {
    QJsonArray components;
    for (int i = 0; i < images; ++i) {
        components.append(QJsonObject{{"component_id", QStringLiteral("C-%1-%2").arg(id).arg(i)}});
    }
    return QJsonObject{
        {"id", id},
        {"content", content},
        {"date", QJsonObject{{"value", "2024-03-05T" + time + ":00+0000"}}},
        {"author", QJsonObject{{"id", "U-1"}, {"first_name", "Ann"}, {"last_name", "Lee"}}},
        {"replies", QJsonArray{QJsonObject{{"id", "N-3"}, {"content", "a reply"}}}},
        {"note_components", components}};
}

// The tests depend on these counts: one active and one hidden project, three versions in one list,
// one review session holding version 2, and two top-level notes. Two versions are Pending and one
// is Approved, which the status search relies on. The project name and the first note contain
// tags, to show that text from the service is displayed as plain text.
QJsonObject world() {
    const QJsonObject schema{
        {"id", "SC-1"},
        {"_version_workflow",
         QJsonObject{
             {"statuses", QJsonArray{QJsonObject{{"id", "S-Approved"}, {"name", "Approved"}},
                                     QJsonObject{{"id", "S-Pending"}, {"name", "Pending"}}}}}}};
    return QJsonObject{
        {"User", QJsonArray{QJsonObject{{"id", "U-1"}, {"username", "ann"}}}},
        {"Project", QJsonArray{QJsonObject{{"id", "P-1"},
                                           {"full_name", "<b>Film</b>"},
                                           {"status", "active"},
                                           {"thumbnail_id", "T-P-1"},
                                           {"project_schema", schema}},
                               QJsonObject{{"id", "P-2"},
                                           {"full_name", "Old"},
                                           {"status", "hidden"},
                                           {"project_schema", schema}}}},
        {"AssetVersion",
         QJsonArray{version(1, "Approved"), version(2, "Pending", ""), version(3, "Pending")}},
        {"AssetVersionList",
         QJsonArray{QJsonObject{
             {"id", "L-1"}, {"name", "dailies"}, {"is_open", true}, {"project_id", "P-1"}}}},
        {"ReviewSession",
         QJsonArray{
             QJsonObject{{"id", "RS-1"},
                         {"name", "review"},
                         {"project_id", "P-1"},
                         {"availability", "always_open"},
                         {"start_date", QJsonObject{{"value", "2020-01-01T00:00:00+0000"}}},
                         {"end_date", QJsonObject{{"value", "2020-01-02T00:00:00+0000"}}},
                         {"review_session_objects",
                          QJsonArray{QJsonObject{{"sort_order", 1},
                                                 {"asset_version", version(2, "Pending", "")}}}}}}},
        {"Note", QJsonArray{note("N-1", "10:00", "<b>x</b>", 5), note("N-2", "11:00", "", 0)}}};
}

} // namespace orvanewindowtest

using namespace orvanewindowtest;

// Gives each test its own service and its own window. The client, the controllers and the
// application state are shared by the whole process, so they are reset both before and after a
// test; otherwise picks, playlists or credentials would leak into the next one.
class OrvaneBrowserWindow : public ::testing::Test {
protected:
    // The order matters: the service must run before its address is known, the state must hold
    // address, user and key before the client reads them, and the window comes last. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        reset();
        MessageBoxes::SetRecordingForTests(true);
        // A key with the characters that would end or split a query value.
        fake = std::make_unique<FakeOrvaneService>(
            QJsonObject{{"users", QJsonArray{user("U-1", "ann", "K&+#1")}}, {"entities", world()}});
        ASSERT_NE(0, fake->port);
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = fake->baseUrl().toStdString();
        state->orvaneUser = "ann";
        state->orvaneApiKey = "K&+#1";
        client = OrvaneInstance();
        client->UpdateCredentialsFromApplicationState();
        window = std::make_unique<OrvaneBrowserDialog>();
        // Keeps the real clock, since a test may replace this process-wide function.
        wallClock = OrvaneBrowserDialog::clock();
    }
    void TearDown() override {
        // The service may be missing when SetUp stopped early. Otherwise, anything it noted as a
        // deviation during the test fails the test here, even if the test's own checks passed.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        // A test's replacement clock can refer to a local variable of that test, which no longer
        // exists at this point. The real clock therefore goes back before anything below could ask
        // for the time.
        OrvaneBrowserDialog::clock() = wallClock;
        MessageBoxes::SetRecordingForTests(false);
        // Takes things down in the reverse order of SetUp: the window first, then the shared
        // client and controllers it uses, and the service last.
        window.reset();
        reset();
        fake.reset();
    }
    static void reset() {
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetPlaylistControllerForTests();
        ResetPlaylistHooksForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }
    //! Shows the window and waits for its project rows (the active one, or both).
    void open(int rows = 1) {
        // With the default of one row the hidden project must be filtered out; a test that wants
        // both has to set projectsShowAll before calling this. The ASSERT below returns from this
        // helper and does not stop the test.
        window->show();
        ASSERT_TRUE(waitFor([&] { return rows == table()->rowCount(); }));
        settle();
    }
    QTableWidget* table() const { return window->listPage()->table(); }
    //! The row widget of that kind, once the page shows one (null after the wait).
    template <typename T>
    T* row(int index) const {
        // A refresh can replace the cell widgets, so the table is asked again on each poll. The
        // pointer returned is good until the next rebuild; callers fetch the row anew after one. A
        // row of another kind makes the cast null, and the wait then runs to its limit.
        T* found = nullptr;
        waitFor([&] {
            found = qobject_cast<T*>(table()->cellWidget(index, 0));
            return found != nullptr;
        });
        return found;
    }
    // Looks the row up by its version id, so callers do not depend on the sort order. Returns null
    // when no row has that id.
    OrvaneListCellVersion* versionRow(const char* id) const {
        for (int i = 0; i < table()->rowCount(); ++i) {
            auto* cell = row<OrvaneListCellVersion>(i);
            if (cell && cell->movie.id == id) {
                return cell;
            }
        }
        return nullptr;
    }
    // Searches the whole window by object name and returns null when nothing of that type has it.
    // Names that occur in several rows or on both pages, such as "addToSessionButton", have to be
    // looked up from the row or page instead.
    template <typename T>
    T* find(const char* name) const {
        return window->findChild<T*>(name);
    }
    // The count runs from the start of the test and is not reset. Tests store it before an action
    // and compare afterwards, and they also use it as an index into the expressions, which relies
    // on one expression per query.
    int posts() const { return fake->requests("POST /api").size(); }
    //! Waits for one more query than `before`; its expression.
    QString nextQuery(int before) const {
        // Returns the newest expression once the wait ends, which is not necessarily the first one
        // after `before`. When several queries may be under way, sentEndingWith is the better
        // choice. An empty string means that no query came.
        if (!waitFor([&] { return posts() > before; })) {
            return QString();
        }
        return fake->expressions().last();
    }
    //! Waits for a query since `before` that ends with the text.
    bool sentEndingWith(int before, const QString& end) const {
        // Looks through all expressions since `before`, so a later query cannot hide the one that
        // is wanted.
        return waitFor([&] {
            for (const QString& expression : fake->expressions().mid(before)) {
                if (expression.endsWith(end)) {
                    return true;
                }
            }
            return false;
        });
    }
    //! Waits until the refreshes after the last query are in.
    void settle() {
        // Waits for one refresh after this call, then a little longer for any that follow closely.
        // The result of the wait is ignored: if the refresh had already happened, this takes the
        // full time limit and the test carries on.
        const int asked = window->userInterfaceUpdates;
        waitFor([&] { return window->userInterfaceUpdates > asked; }, 3000);
        spin(100);
    }
    //! The controls shown on the list page, as one text.
    QString controls() const {
        // The names come out in the order of the array below, whatever the layout, so the expected
        // texts must keep that order, as in "back combo search paging".
        QStringList shown;
        const std::pair<const char*, QWidget*> widgets[] = {
            {"back", find<QPushButton>("backButton")},
            {"combo", find<QComboBox>("comboBox_sort")},
            {"kind", find<QPushButton>("pushButtonSearchType")},
            {"search", find<QLineEdit>("lineEditSearch")},
            {"paging", find<QLabel>("labelPageNumber")},
            {"all", find<QCheckBox>("checkBox_ShowAllVersions")}};
        for (const auto& [name, widget] : widgets) {
            // isVisibleTo leaves out whether the window itself is on screen, but does count a
            // hidden page in between. A control on a page that is not shown is therefore not
            // listed.
            if (widget && widget->isVisibleTo(window.get())) {
                shown << name;
            }
        }
        return shown.join(" ");
    }

    std::unique_ptr<FakeOrvaneService> fake;
    std::unique_ptr<OrvaneBrowserDialog> window;
    // The shared instance, not owned here. It is fetched anew in SetUp because the reset drops the
    // earlier one.
    Orvane* client = nullptr;
    std::function<double()> wallClock;
};

// The view numbers in this test are 0 for projects, 2 for a project's menu, 1 for its versions, 3
// for review sessions, 4 for one session's versions, 5 for lists, 6 for one list's versions, 7 for
// the version view and 8 for no page after signing out.
TEST_F(OrvaneBrowserWindow, EachPageShowsItsRowsAndControlsAndBackRestoresWhereItWas) {
    // Has to be set before the first show, because that show already sends the project query and
    // fills the filter. With it the hidden project "Old" appears too, so two rows are expected.
    window->projectsShowAll = 1;
    window->resize(717, 699);
    open(2);
    EXPECT_EQ(0, window->currentView);
    // The first show asks for what the filter combo shows: all projects.
    EXPECT_TRUE(fake->expressions().contains(
        "select id, full_name, thumbnail_id, status, "
        "project_schema._version_workflow.statuses.name from Project"));
    // On the project page this combo box is the filter, and index 1 stands for all projects. On
    // the versions page the same widget chooses the sort order.
    EXPECT_EQ(1, find<QComboBox>("comboBox_sort")->currentIndex());
    EXPECT_EQ("combo search", controls().toStdString());
    EXPECT_EQ("Browse orvane", window->windowTitle().toStdString());
    OrvaneListCellProject* film = row<OrvaneListCellProject>(0);
    ASSERT_TRUE(film);
    QLabel* filmName = film->findChild<QLabel*>("nameLabel");
    EXPECT_EQ("<b>Film</b>", filmName->text().toStdString());
    EXPECT_EQ(Qt::PlainText, filmName->textFormat());
    // The project's thumbnail arrives through the cache and the throttled refresh.
    EXPECT_TRUE(waitFor([&] {
        // Comparing pointers checks that the refresh kept the row widget found above and did not
        // replace it.
        return fake->requests("GET /component/thumbnail").size() >= 1 &&
               film == row<OrvaneListCellProject>(0);
    }));
    const QJsonObject asked = fake->requests("GET /component/thumbnail").value(0);
    EXPECT_EQ("T-P-1", asked.value("queryValues").toObject().value("id").toString());
    EXPECT_EQ("K&+#1", asked.value("queryValues").toObject().value("apiKey").toString())
        << "the key reaches the service whole";
    // Longer than the one-second thumbnail throttle, so a refresh still pending is done before the
    // picture is taken.
    spin(1500);
    window->grab().save(shot("orvane_browser_projects.png"));

    // The project's menu: three fixed rows and no query.
    int before = posts();
    doubleClick(row<OrvaneListCellProject>(0), Qt::RightButton);
    EXPECT_EQ(0, window->currentView) << "the right button does nothing";
    doubleClick(row<OrvaneListCellProject>(0));
    EXPECT_EQ(2, window->currentView);
    EXPECT_EQ("P-1", window->activeProject.id.toStdString());
    ASSERT_EQ(3, table()->rowCount());
    EXPECT_EQ("back", controls().toStdString());
    // Gives an unwanted query time to reach the service. Without the pause the comparison below
    // could pass simply because it was too early.
    spin(200);
    EXPECT_EQ(before, posts());

    // One way through the menu: which row to open, the page it leads to, the controls and query
    // expected there, and the same for the page behind its first row. A subPage of -1 means the
    // first row is not opened in this loop.
    struct Step {
        int menuRow;
        int page;
        const char* shown;
        const char* query;
        int subPage;
        const char* subShown;
        const char* subQuery;
        int subRows;
    };
    const Step steps[] = {
        {0, 1, "back combo kind search paging all", "from AssetVersion where project_id is P-1", -1,
         "", "", 0},
        {1, 3, "back combo search paging", "from ReviewSession where project_id is P-1", 4,
         "back paging", "from ReviewSession where id is RS-1", 1},
        {2, 5, "back combo search paging", "from AssetVersionList where project_id is P-1", 6,
         "back combo kind search paging all", "lists.id is L-1", 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.page);
        before = posts();
        doubleClick(row<OrvaneListCellVersionPlayList>(step.menuRow));
        EXPECT_EQ(step.page, window->currentView);
        EXPECT_TRUE(nextQuery(before).contains(step.query));
        settle();
        // Compared after settle, so a second query caused by the page change or by a refresh would
        // be counted as well.
        EXPECT_EQ(before + 1, posts()) << "one query";
        EXPECT_EQ(step.shown, controls().toStdString());
        ASSERT_GE(table()->rowCount(), 1);
        if (1 == step.page) {
            window->grab().save(shot("orvane_browser_versions.png"));
        }
        if (step.subPage >= 0) {
            before = posts();
            // Taken straight from the table because the kind of row differs between the steps,
            // while the double click works on any widget.
            QWidget* first = table()->cellWidget(0, 0);
            find<QLineEdit>("lineEditSearch")->setText("typed");
            doubleClick(first);
            EXPECT_EQ(step.subPage, window->currentView);
            const QString query = nextQuery(before);
            EXPECT_TRUE(query.contains(step.subQuery)) << query.toStdString();
            EXPECT_FALSE(query.contains("typed")) << "the search is emptied with the page";
            settle();
            EXPECT_EQ(step.subShown, controls().toStdString());
            ASSERT_EQ(step.subRows, table()->rowCount());
            EXPECT_TRUE(row<OrvaneListCellVersion>(0));
            // Back has to restore the page together with the text typed on it, although the sub
            // page cleared the same search field in between.
            window->OnBack();
            EXPECT_EQ(step.page, window->currentView);
            EXPECT_EQ("typed", find<QLineEdit>("lineEditSearch")->text().toStdString())
                << "Back brings the search text back";
            settle();
        }
        window->OnBack();
        EXPECT_EQ(2, window->currentView);
    }
    // The project list is the first page, so this step empties the stack, and the further OnBack
    // below must leave the view as it is.
    window->OnBack();
    EXPECT_EQ(0, window->currentView);
    EXPECT_TRUE(window->backStack().empty());
    window->OnBack();
    EXPECT_EQ(0, window->currentView) << "nothing to go back to";

    // A version row leads to the version view; Back restores page, offsets and search.
    doubleClick(row<OrvaneListCellProject>(0));
    doubleClick(row<OrvaneListCellVersionPlayList>(0));
    settle();
    find<QLineEdit>("lineEditSearch")->setText("v");
    window->currentPage = 1;
    // Sets up a second result page by hand, starting at offset 2. Back must take the offset from
    // this map: the query then ends with "offset 2 limit 50", while page number times limit would
    // give 50.
    window->pageOffsets = {{0, 0}, {1, 2}};
    doubleClick(row<OrvaneListCellVersion>(0));
    EXPECT_EQ(7, window->currentView);
    EXPECT_EQ(window->versionPage(), window->shownPage());
    ASSERT_FALSE(window->backStack().empty());
    EXPECT_EQ(0, window->currentPage) << "a new page starts at the first result page";
    before = posts();
    window->OnBack();
    EXPECT_EQ(1, window->currentView);
    EXPECT_EQ(1, window->currentPage);
    EXPECT_EQ((std::map<int, int>{{0, 0}, {1, 2}}), window->pageOffsets);
    EXPECT_EQ("v", window->listPage()->getSearch().toStdString());
    // Opening the version view may have sent a query for notes that arrives late, so this searches
    // all queries since Back instead of looking at the newest.
    EXPECT_TRUE(sentEndingWith(before, "offset 2 limit 50"));
    settle();

    // Signing out leaves no page; the next show starts at the projects again.
    window->resetView();
    // View 8 has no page, so the fullUpdate below must not ask for projects. The count of exactly
    // one project query after the next show would reveal it.
    EXPECT_EQ(8, window->currentView);
    EXPECT_TRUE(window->backStack().empty());
    before = posts();
    window->fullUpdate();
    window->hide();
    window->show();
    EXPECT_EQ(0, window->currentView);
    ASSERT_TRUE(waitFor([&] { return posts() >= before + 2; }));
    EXPECT_EQ(1, fake->expressions().mid(before).count(
                     "select id, full_name, thumbnail_id, status, "
                     "project_schema._version_workflow.statuses.name from Project"))
        << "the user id and all projects, as the filter shows";
    settle();
}

TEST_F(OrvaneBrowserWindow, PagingSortReturnAndShowAllRunTheirQueries) {
    // With one entity per page the three versions make three result pages, at offsets 0, 1 and 2.
    GetApplicationState()->orvaneEntitiesPerPage = 1;
    open();
    doubleClick(row<OrvaneListCellProject>(0));
    int before = posts();
    doubleClick(row<OrvaneListCellVersionPlayList>(0));
    EXPECT_TRUE(nextQuery(before).endsWith("offset 0 limit 1"));
    settle();
    // The offset of the next page is known only once a reply has named it. Next depends on this
    // entry, so clicking before the reply is in would lead nowhere.
    ASSERT_EQ(1, window->pageOffsets.count(1)) << "the reply named a next page";
    QPushButton* next = find<QPushButton>("pushButtonIncPage");
    QPushButton* previous = find<QPushButton>("pushButtonDecPage");

    previous->click();
    spin(200);
    EXPECT_EQ(0, window->currentPage) << "nothing before the first page";
    before = posts();
    next->click();
    EXPECT_EQ(1, window->currentPage);
    EXPECT_TRUE(nextQuery(before).endsWith("offset 1 limit 1"));
    settle();
    before = posts();
    next->click();
    EXPECT_TRUE(nextQuery(before).endsWith("offset 2 limit 1"));
    settle();
    EXPECT_EQ(2, window->currentPage);
    before = posts();
    next->click();
    spin(300);
    // The third reply names no further offset, so there is no entry to move to and the click sends
    // nothing. The label counts from one: currentPage 2 reads "Page 3".
    EXPECT_EQ(before, posts()) << "the last page has no next page";
    EXPECT_EQ(2, window->currentPage);
    EXPECT_EQ("Page 3", find<QLabel>("labelPageNumber")->text().toStdString());

    // A new sort runs on the result page shown.
    before = posts();
    find<QComboBox>("comboBox_sort")->setCurrentIndex(1);
    EXPECT_EQ(1, window->versionSortOrder);
    const QString sorted = nextQuery(before);
    EXPECT_TRUE(sorted.endsWith("order by asset.name offset 2 limit 1")) << sorted.toStdString();
    // Unlike a new search, a new sort keeps the result page, and so the offset stays at 2.
    EXPECT_EQ(2, window->currentPage);
    settle();

    // Return in the search field starts again at the first page.
    find<QLineEdit>("lineEditSearch")->setText("v2");
    before = posts();
    // Emits the signal directly, so the test needs neither a key event nor the keyboard focus.
    QMetaObject::invokeMethod(find<QLineEdit>("lineEditSearch"), "returnPressed");
    const QString searched = nextQuery(before);
    EXPECT_EQ(0, window->currentPage);
    EXPECT_TRUE(searched.contains("\"%%v2%%\"") && searched.endsWith("offset 0 limit 1"))
        << searched.toStdString();
    settle();

    // "Show All Versions" is the setting, and starts again too.
    before = posts();
    find<QCheckBox>("checkBox_ShowAllVersions")->setChecked(true);
    EXPECT_TRUE(GetApplicationState()->orvaneShowAllVersions);
    EXPECT_TRUE(nextQuery(before).endsWith("offset 0 limit 1"));
    settle();
    EXPECT_TRUE(find<QCheckBox>("checkBox_ShowAllVersions")->isChecked());
}

TEST_F(OrvaneBrowserWindow, TheSearchKindPopupOffersTheProjectsStatuses) {
    open();
    doubleClick(row<OrvaneListCellProject>(0));
    doubleClick(row<OrvaneListCellVersionPlayList>(0));
    settle();
    OrvaneList* list = window->listPage();
    // Opens the popup through its own slot, reads it while it is open and hides it again. A star
    // marks a checked entry. The action that holds the status submenu is skipped, and the
    // submenu's entries follow the others, so the text has "Search by name" first and then the
    // statuses.
    const auto popup = [&] {
        list->on_pushButtonSearchType_clicked();
        QStringList entries;
        for (QAction* action : list->searchKindMenu()->actions()) {
            if (!action->menu()) {
                entries << action->text() + (action->isChecked() ? "*" : "");
            }
        }
        for (QAction* action : list->searchStatusMenu()->actions()) {
            entries << action->text() + (action->isChecked() ? "*" : "");
        }
        list->searchKindMenu()->hide();
        return entries.join(",");
    };
    EXPECT_EQ("Search by name*,Approved,Pending,Custom Status", popup().toStdString());

    int before = posts();
    list->on_pushButtonSearchType_clicked();
    QAction* pending = list->searchStatusMenu()->actions().at(1);
    // Triggering sets both the search kind and the search text. Each of them could start a search,
    // which is why the number of queries is checked after settling.
    pending->trigger();
    list->searchKindMenu()->hide();
    EXPECT_EQ(1, list->getSearchType());
    EXPECT_EQ("Pending", list->getSearch().toStdString());
    EXPECT_EQ("Search Status...",
              find<QLineEdit>("lineEditSearch")->placeholderText().toStdString());
    const QString query = nextQuery(before);
    EXPECT_TRUE(query.contains("status.name like \"%%Pending%%\"")) << query.toStdString();
    settle();
    EXPECT_EQ(before + 1, posts()) << "one query for one choice";
    // Versions 2 and 3 are Pending, version 1 is Approved.
    EXPECT_EQ(2, table()->rowCount());
    EXPECT_EQ("Search by name,Approved,Pending*,Custom Status", popup().toStdString());

    QString typed = "Pend";
    // "Pend" equals none of the project's statuses, so the custom entry is checked, although it is
    // the beginning of "Pending".
    list->setSearch(typed);
    EXPECT_EQ("Search by name,Approved,Pending,Custom Status*", popup().toStdString());

    // A status the list no longer has empties the field.
    list->on_pushButtonSearchType_clicked();
    QAction* approved = list->searchStatusMenu()->actions().at(0);
    // The popup is open and still offers "Approved" when the list behind it is emptied. The
    // handler must look the choice up in the current list and cope with finding nothing. The
    // search kind stays on status, so the next popup marks the custom entry.
    window->activeProject.statuses.clear();
    approved->trigger();
    list->searchKindMenu()->hide();
    EXPECT_EQ("", list->getSearch().toStdString());
    EXPECT_EQ("Search by name,Custom Status*", popup().toStdString());
    settle();

    list->on_pushButtonSearchType_clicked();
    list->searchKindMenu()->actions().at(0)->trigger();
    list->searchKindMenu()->hide();
    EXPECT_EQ(0, list->getSearchType());
    EXPECT_EQ("Search Name...", find<QLineEdit>("lineEditSearch")->placeholderText().toStdString());
    settle();
}

TEST_F(OrvaneBrowserWindow, AddToSessionActsOnceAndFollowsTheGuestPermission) {
    open();
    doubleClick(row<OrvaneListCellProject>(0));
    doubleClick(row<OrvaneListCellVersionPlayList>(1));
    settle();
    OrvaneListCellReview* review = row<OrvaneListCellReview>(0);
    ASSERT_TRUE(review);
    QPushButton* addList = review->findChild<QPushButton*>("addToSessionButton");
    int before = posts();
    addList->click();
    // No event loop runs between the two clicks, so no reply can have been handled yet. The first
    // click has to block the second by itself.
    addList->click();
    EXPECT_EQ("color: grey;", addList->styleSheet().toStdString());
    EXPECT_TRUE(nextQuery(before).contains("from ReviewSession where id is RS-1"));
    spin(500);
    EXPECT_EQ(before + 1, posts()) << "the second click sends nothing";

    // A version row adds its version once, and a rebuilt row knows it is in the playlist.
    window->OnBack();
    doubleClick(row<OrvaneListCellVersionPlayList>(0));
    settle();
    OrvaneListCellVersion* v3 = versionRow("V-3");
    ASSERT_TRUE(v3);
    QPushButton* add = v3->findChild<QPushButton*>("addToSessionButton");
    ASSERT_TRUE(add->isEnabled());
    add->click();
    // The row gives up its permission at once, while the version reaches the playlist later; the
    // wait below covers that gap.
    EXPECT_FALSE(v3->canAddToSession);
    std::string id = "V-3";
    EXPECT_TRUE(
        waitFor([&] { return GetPlaylistController()->MovieExistForOrvaneAssetVersionId(id); }));
    before = posts();
    add->click();
    spin(300);
    EXPECT_EQ(before, posts()) << "the second click adds nothing";
    // Rebuilds the rows, after which v3 and add must not be used any more. The next line looks the
    // row up again and finds the button disabled because the playlist already holds the version.
    window->updateUserInterface();
    EXPECT_FALSE(versionRow("V-3")->findChild<QPushButton*>("addToSessionButton")->isEnabled());

    // Outside a session, as its host, or as a guest allowed to control: the rows may add.
    struct Guest {
        bool inSession;
        bool host;
        bool guestControl;
        bool enabled;
    };
    // Just the last case is refused: in a session, not its host, and without guest control. Any
    // one of the other conditions is enough to allow adding.
    for (const Guest& g : {Guest{false, false, false, true}, Guest{true, true, false, true},
                           Guest{true, false, true, true}, Guest{true, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << g.inSession << g.host << g.guestControl);
        ResetApplicationHooksForTests();
        GetApplicationState()->SetGuestCanControl(g.guestControl);
        // Hooks and guest setting are in place before the rows below are built, because the
        // buttons are checked right after construction with no refresh in between.
        GetApplicationHooks().inSession = [g] { return g.inSession; };
        GetApplicationHooks().isSessionHost = [g] { return g.host; };
        OrvaneListItem item{"L-1", "dailies", true};
        OrvaneListCellList listRow(nullptr, item);
        OrvaneReviewItem review{"RS-1", "review", true};
        OrvaneListCellReview reviewRow(nullptr, review);
        OrvaneMovie movie = client->movies.back();
        // The copied movie may be the one already in the playlist, and its row would then be
        // disabled for that reason. An id that the playlist does not hold leaves the guest
        // permission as the deciding point.
        movie.id = "V-9";
        OrvaneListCellVersion versionRow(nullptr, movie);
        EXPECT_EQ(g.enabled, listRow.findChild<QPushButton*>()->isEnabled());
        EXPECT_EQ(g.enabled, reviewRow.findChild<QPushButton*>()->isEnabled());
        EXPECT_EQ(g.enabled, versionRow.findChild<QPushButton*>("addToSessionButton")->isEnabled());
    }
}

TEST_F(OrvaneBrowserWindow, ThumbnailArrivalsRefreshAtMostOncePerSecond) {
    double now = 1000.2;
    // The lambda refers to `now`, so a later assignment moves the time for the window. It is
    // installed before the window opens, so refreshes during the opening use it too.
    OrvaneBrowserDialog::clock() = [&now] { return now; };
    open();
    // Whatever happened during the opening, this puts the last refresh into an earlier second. The
    // time 1000.2 counts as second 1000, which is later than 999, so the next arrival refreshes at
    // once.
    window->lastThumbnailUpdate = 999;
    OrvaneBrowserDialog::updateThumbnails();
    EXPECT_EQ(1000, window->lastThumbnailUpdate) << "the first in a new second refreshes at once";
    EXPECT_FALSE(window->thumbnailUpdatePending);
    // 1000.9 is still second 1000, the one just recorded, so the arrival has to wait. The second
    // call while one is pending joins it.
    now = 1000.9;
    OrvaneBrowserDialog::updateThumbnails();
    EXPECT_TRUE(window->thumbnailUpdatePending) << "within the second: one refresh later";
    OrvaneBrowserDialog::updateThumbnails();
    // Moved on before the delayed refresh runs, so that it records second 1001 instead of 1000.
    now = 1001.4;
    EXPECT_TRUE(waitFor([&] { return !window->thumbnailUpdatePending; }, 3000));
    EXPECT_EQ(1001, window->lastThumbnailUpdate);
}

TEST_F(OrvaneBrowserWindow, VersionRowsOfferTheirComponentsAndTheViewShowsEachNote) {
    open();
    doubleClick(row<OrvaneListCellProject>(0));
    doubleClick(row<OrvaneListCellVersionPlayList>(0));
    settle();
    ASSERT_EQ(3, table()->rowCount());
    OrvaneListCellVersion* v2 = versionRow("V-2");
    ASSERT_TRUE(v2);
    // Version 2 was made with an empty first name, which the row replaces with this word.
    EXPECT_EQ("Someone", v2->findChild<QLabel*>("owner")->text().toStdString());
    OrvaneListCellVersion* v1 = versionRow("V-1");
    ASSERT_TRUE(v1);

    // The chooser lists the components in record order with their location's icon.
    auto* chooser = v1->findChild<QComboBox*>("comboBox_components");
    ASSERT_EQ(3, chooser->count());
    const QImage storage = QIcon(":/Resources/storage.svg").pixmap(16).toImage();
    const QImage cloud = QIcon(":/Resources/cloud.svg").pixmap(16).toImage();
    // If the icon were missing, null images could compare equal and the icon checks below would
    // prove nothing.
    ASSERT_FALSE(storage.isNull());
    for (int i = 0; i < 3; ++i) {
        const OrvaneComponent& component = v1->movie.components[static_cast<size_t>(i)];
        EXPECT_EQ(component.displayName, chooser->itemText(i).toStdString());
        // A component without a local id gets the cloud icon, and one with a local id gets the
        // storage icon.
        EXPECT_EQ(component.localComponentId.empty() ? cloud : storage,
                  chooser->itemIcon(i).pixmap(16).toImage());
    }
    EXPECT_EQ(client->getCurrentSelectedComponentForMovie(v1->movie), chooser->currentIndex());
    // Filling a combo box changes its current index and emits the same signal as a later change.
    // The row must not take that for a choice by the user.
    EXPECT_TRUE(client->userSelectedComponents.isEmpty()) << "building stores no pick";
    // An earlier pick is preselected by the next row; a change by the user is stored.
    std::string versionId = "V-1";
    // Index 2 is "proxy", as the components keep the record order of main, mp4 and proxy.
    std::string proxy = v1->movie.components[2].id;
    client->addUserSelectedComponent(versionId, proxy);
    window->updateUserInterface();
    // The refresh rebuilt the rows, so both the row and its chooser are looked up again.
    v1 = versionRow("V-1");
    chooser = v1->findChild<QComboBox*>("comboBox_components");
    EXPECT_EQ(2, chooser->currentIndex());
    // Outside of building a row, a changed index counts as the user's choice and replaces the
    // stored proxy.
    chooser->setCurrentIndex(0);
    EXPECT_EQ(v1->movie.components[0].id, client->getUserSelectedComponent(versionId));

    // The version view: one row per note (replies add none), newest first.
    int before = posts();
    doubleClick(v1);
    EXPECT_EQ(7, window->currentView);
    EXPECT_TRUE(nextQuery(before).contains("from Note where id is N-1 or id is N-2"));
    ASSERT_TRUE(waitFor([&] {
        auto* notes = window->versionPage()->findChild<QTableWidget*>("notesTableWidget");
        // The view opens before the reply is in, so the rows are waited for. N-3 is a reply and is
        // missing from the query, which leaves two.
        return 2 == notes->rowCount();
    }));
    OrvaneVersionView* view = window->versionPage();
    EXPECT_EQ("v1", view->findChild<QLabel*>("nameLabel")->text().toStdString());
    EXPECT_EQ("Status Approved",
              view->findChild<QLabel*>("descriptionLabel")->text().toStdString());
    EXPECT_EQ("Created by Ann", view->findChild<QLabel*>("createdByLabel")->text().toStdString());
    EXPECT_EQ(3, view->findChild<QComboBox*>("comboBox_components")->count());
    auto* notes = view->findChild<QTableWidget*>("notesTableWidget");
    // Column 0 holds the author and column 1 the note. N-2 from 11:00 comes before N-1 from 10:00,
    // so row 0 is the note without text or images and row 1 is the one with five images.
    auto* newest = qobject_cast<OrvaneVersionViewCellNote*>(notes->cellWidget(0, 1));
    auto* images = qobject_cast<OrvaneVersionViewCellNote*>(notes->cellWidget(1, 1));
    ASSERT_TRUE(newest && images);
    EXPECT_EQ("No Notes", newest->findChild<QLabel*>("noteLabel")->text().toStdString());
    EXPECT_EQ(64, newest->imageAreaHeight);
    EXPECT_EQ(141, newest->height()) << "one short line and no images";
    QLabel* text = images->findChild<QLabel*>("noteLabel");
    EXPECT_EQ("<b>x</b>", text->text().toStdString()) << "the tags are shown, not rendered";
    EXPECT_EQ(Qt::PlainText, text->textFormat());
    // Five images fill two rows. Both heights fit 64 for each image row plus one more 64: none
    // gives 64, two give 192.
    EXPECT_EQ(64 * 3, images->imageAreaHeight);
    auto* rows = images->findChild<QVBoxLayout*>("verticalLayout_2");
    ASSERT_EQ(2, rows->count());
    // Counts the widgets in one image row. The flag is overwritten at each entry, so in the end it
    // tells whether the last entry is a spacer, which keeps a short row to the left.
    const auto labelsIn = [](QLayoutItem* item) {
        int labels = 0;
        bool stretchLast = false;
        for (int i = 0; i < item->layout()->count(); ++i) {
            QLayoutItem* entry = item->layout()->itemAt(i);
            labels += entry->widget() ? 1 : 0;
            stretchLast = nullptr != entry->spacerItem();
        }
        return std::make_pair(labels, stretchLast);
    };
    // The five images split into a row of three and a row of two.
    EXPECT_EQ(std::make_pair(3, true), labelsIn(rows->itemAt(0)));
    EXPECT_EQ(std::make_pair(2, true), labelsIn(rows->itemAt(1)));
    auto* user = qobject_cast<OrvaneVersionViewCellUser*>(notes->cellWidget(1, 0));
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->findChild<QLabel*>("userImageLabel")->pixmap().isNull())
        << "the default picture at once";
    // The note images arrive and become labels that open the full image.
    EXPECT_TRUE(waitFor([&] {
        // Arriving images can rebuild the note rows, so the cell is taken from the table on each
        // poll; the pointer `images` from above is not used again.
        auto* cell = qobject_cast<OrvaneVersionViewCellNote*>(notes->cellWidget(1, 1));
        return cell && 5 == cell->findChildren<OrvaneDoubleClickImageLabel*>().size();
    }));
    spin(300);
    window->grab().save(shot("orvane_browser_version_view.png"));

    // "Add To Session" on the view adds once and disables itself.
    auto* add = view->findChild<QPushButton*>("addToSessionButton");
    ASSERT_TRUE(add->isEnabled());
    add->click();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(waitFor(
        [&] { return GetPlaylistController()->MovieExistForOrvaneAssetVersionId(versionId); }));

    // A negative index gives no title, and other indexes are shown counting from one.
    OrvaneDoubleClickImageLabel none(nullptr, "x", -1);
    OrvaneDoubleClickImageLabel first(nullptr, "x", 0);
    EXPECT_EQ("", none.viewerTitle().toStdString());
    EXPECT_EQ("Frame 1", first.viewerTitle().toStdString());
}

TEST_F(OrvaneBrowserWindow, AHiddenWindowAndThePagesWithoutAQueryAskNothing) {
    QString none;
    // Loads the projects through the client while the window is still hidden. This is the single
    // query that the count below allows.
    client->setupProjectList(false, none);
    ASSERT_TRUE(waitFor([&] { return 2 == client->projects.size(); }));
    window->updateUserInterface();
    window->fullUpdate();
    spin(200);
    EXPECT_EQ(0, table()->rowCount()) << "hidden: nothing is rebuilt";
    // No page has been chosen before the first show, so fullUpdate has nothing to ask for.
    EXPECT_EQ(nullptr, window->shownPage());
    EXPECT_EQ(1, posts()) << "no page yet: no query";

    open();
    doubleClick(row<OrvaneListCellProject>(0));
    doubleClick(row<OrvaneListCellVersionPlayList>(0));
    settle();
    doubleClick(row<OrvaneListCellVersion>(0));
    EXPECT_EQ(7, window->currentView);
    // Lets a query for the version's notes go out before the count is taken, so that it is not
    // blamed on fullUpdate.
    spin(300);
    int before = posts();
    window->fullUpdate();
    spin(300);
    EXPECT_EQ(before, posts()) << "the version page runs no query";
    window->OnBack();
    window->OnBack();
    EXPECT_EQ(2, window->currentView);
    // The first Back went through the versions page, which runs its query again. The pause keeps
    // that query out of the count that follows.
    spin(300);
    before = posts();
    window->fullUpdate();
    spin(300);
    EXPECT_EQ(before, posts()) << "the project menu runs no query";
}
