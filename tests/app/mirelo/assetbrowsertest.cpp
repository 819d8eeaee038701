// The asset browser: the panel's collection tree, search and paging at the strict local service,
// the list cells, the window with its thumbnail throttle, the collection picker and the local
// files with their manage-media menu. Offscreen, with the main window's side panel and dialogs.

#include "dialogtestsupport.h"
#include "heldmireloqueue.h"
#include "mirelofakeservice.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/support/reviewsyncsent.h"

#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/mirelo/mirelocollectionbrowser.h"
#include "app/mirelo/mirelolistcell.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"
#include "app/playlist/playlisttable.h"
#include "app/reviewsync/reviziz.h"
#include "app/sidepanel/sidebar.h"

#include "ui_mirelobrowserwidget.h"
#include "ui_mirelocollectionbrowser.h"
#include "ui_mirelolistcell.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Exercises the asset browser through a real main window: clicks, keys and signals go in at the
// widgets, and the checks read widgets, client state and recorded requests. The fixture signs the
// client in by setting its fields. A test then either calls start() for a fake service that
// answers, or creates a HeldMireloQueue that keeps requests waiting so they can be inspected. The
// same browser widget lives in the side panel and in a window of its own, and a preference decides
// which is in use. The helpers at the top build collections and assets, and find tree items by id
// rather than by title.
QJsonObject listedCollection(const QString& id, const QString& title, const QString& parent = {}) {
    QJsonObject c{{"id", id}, {"title", title}};
    if (parent.isEmpty()) {
        c.insert("is_root", true);
    } else {
        c.insert("parent", parent);
    }
    return c;
}

QJsonArray cloudProxies(const QString& storage = "S-CLOUD") {
    return QJsonArray{QJsonObject{{"id", "P-" + storage},
                                  {"name", "a.mp4"},
                                  {"storage_id", storage},
                                  {"storage_method", "GCS"},
                                  {"status", "CLOSED"},
                                  {"frame_rate", "24"},
                                  {"resolution", QJsonObject{{"width", 640}, {"height", 360}}}}};
}

//! 250 assets "cat 000" ... "cat 249" in the root, in pages of 100.
QJsonArray cats() {
    QJsonArray assets;
    for (int i = 0; i < 250; ++i) {
        // The titles are padded to three digits so that sorting them as text gives the numeric
        // order: "cat 099" comes before "cat 100". The paging test counts on that.
        assets.append(QJsonObject{{"id", QString("CAT-%1").arg(i)},
                                  {"title", QString("cat %1").arg(i, 3, 10, QChar('0'))},
                                  {"object_type", "assets"},
                                  {"media_type", "video"},
                                  {"proxies", cloudProxies()}});
    }
    return assets;
}

// The path is built from the node's own title alone, however deep the node is hung. The picker
// test therefore expects "/Inner" for a node below P3, and the root, with an empty title, gets
// "/".
MireloCollection treeNode(const QString& id, const QString& title,
                          std::vector<MireloCollection> children = {}) {
    return MireloCollection{title, "/" + title, id, std::move(children)};
}

QStringList childTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) {
        texts << item->child(i)->text(0);
    }
    return texts;
}

// Returns the first match from the top of the tree, or null. Where two items share an id it cannot
// reach the second one, so a test goes through the parent instead.
QTreeWidgetItem* itemWithId(QTreeWidget* tree, const QString& id) {
    QTreeWidgetItemIterator it(tree);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toString() == id) {
            return *it;
        }
        ++it;
    }
    return nullptr;
}

class AssetBrowser : public mainwindowtest::WindowTest {
protected:
    // The hook for messages is set before the window exists, so that even a message from its
    // construction lands in shown instead of opening a box. Automatic sign-in is made to do
    // nothing, and the token is stamped with the current time so that it counts as fresh. View 0
    // is the one with the asset panel; the panel has to be visible, since a hidden one does not
    // rebuild its rows.
    void SetUp() override {
        WindowTest::SetUp();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        mirelotest::releaseNotesRead();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            shown << title + " / " + text;
        };
        window = std::make_unique<MainWindow>();
        GetServiceHooks().tryAutoLogin = [] {};
        client = MireloInstance();
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        client->authTokenTime = client->now();
        window->resize(1400, 900);
        window->show();
        window->ShowSidebar(true);
        sidebar()->SetSidebarView(0);
        QApplication::processEvents();
    }
    // Undoes the set-up in reverse. The thumbnail clock is static and would carry a frozen time
    // into later tests. The window goes before the client its widgets use, and the fake after
    // both.
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        MireloBrowserDialog::thumbnailClock = nullptr;
        window.reset();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
        WindowTest::TearDown();
    }

    // May be called twice in one test. The second fake replaces the first together with its log,
    // so a test that does this has to read the first one's deviations beforehand; TearDown sees
    // only the last.
    void start(QJsonObject world) {
        world.insert("accounts", QJsonArray{account("ann@example.com", "pass-1", "TOKEN-ANN")});
        fake = std::make_unique<FakeMireloService>(world);
        ASSERT_NE(0, fake->port);
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
    }
    int searches() const { return fake->requests("POST /API/search/v1/search/").size(); }
    // Needs at least one recorded search, since last() must not be called on an empty list; tests
    // wait for the count first.
    QJsonObject lastSearch() const {
        return QJsonDocument::fromJson(fake->requests("POST /API/search/v1/search/")
                                           .last()
                                           .value("body")
                                           .toString()
                                           .toUtf8())
            .object();
    }

    Sidebar* sidebar() const { return window->getSidebar(); }
    MireloBrowserWidget* panel() const { return sidebar()->GetMireloBrowserWidget(); }
    Ui_MireloBrowserWidget* form() const { return panel()->ui; }
    QTreeWidget* tree() const { return form()->collectionTreeWidget; }
    // Null if the row does not exist or holds another widget.
    MireloListCell* cell(int row) const {
        return qobject_cast<MireloListCell*>(form()->tableWidget_assets->cellWidget(row, 0));
    }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<FakeMireloService> fake;
    Mirelo* client = nullptr;
    QStringList shown;
};

} // namespace

// The panel's tree

TEST_F(AssetBrowser, TheTreeMergesEachLevelByIdAndLeavesAlikeTitlesAlone) {
    ASSERT_EQ(2, tree()->topLevelItemCount());
    EXPECT_EQ("/", tree()->topLevelItem(0)->text(0));
    QTreeWidgetItem* local = tree()->topLevelItem(1);
    EXPECT_EQ("Local Files", local->text(0));
    EXPECT_EQ(QTreeWidgetItem::DontShowIndicator, local->childIndicatorPolicy());

    // Five children under the root, each with a child of its own.
    MireloCollection root = treeNode("", "");
    for (const char* id : {"C1", "C2", "C3", "C4", "C5"}) {
        root.children.push_back(treeNode(id, QString("T") + id));
    }
    panel()->UpdateCollectionTree(&root);
    QTreeWidgetItem* top = tree()->topLevelItem(0);
    EXPECT_EQ(QStringList({"TC1", "TC2", "TC3", "TC4", "TC5"}), childTexts(top));
    EXPECT_TRUE(top->isExpanded());
    for (const char* id : {"C1", "C3", "C5"}) {
        // A level carries one collection with the children listed for it. An update looks up the
        // item by id and merges only its direct children, the way listings arrive one level at a
        // time.
        MireloCollection level =
            treeNode(id, QString("T") + id, {treeNode(QString(id) + "x", "Same")});
        panel()->UpdateCollectionTree(&level);
    }
    // Two of the five go: exactly those items, the others keep their subtrees and order.
    root.children.erase(root.children.begin() + 3);
    root.children.erase(root.children.begin() + 1);
    panel()->UpdateCollectionTree(&root);
    EXPECT_EQ(QStringList({"TC1", "TC3", "TC5"}), childTexts(top));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QStringList({"Same"}), childTexts(top->child(i))) << i;
    }

    // "Same" on three branches: only the item with the id changes.
    MireloCollection same = treeNode("C3x", "Same", {treeNode("DEEP", "Deep")});
    panel()->UpdateCollectionTree(&same);
    EXPECT_EQ(QStringList({"Deep"}), childTexts(itemWithId(tree(), "C3x")));
    EXPECT_EQ(0, itemWithId(tree(), "C1x")->childCount());
    EXPECT_EQ(0, itemWithId(tree(), "C5x")->childCount());
    // The title matches three items but the id none, so nothing may be added.
    MireloCollection unknown = treeNode("NOPE", "Same", {treeNode("X", "X")});
    panel()->UpdateCollectionTree(&unknown);
    EXPECT_EQ(nullptr, itemWithId(tree(), "X"));

    // Two items with one id: the last match stays current.
    MireloCollection again = treeNode("C5x", "Same", {treeNode("DEEP", "Deep")});
    // DEEP now exists below both C3x and C5x. itemWithId would return the one under C3x, so the
    // expected item is reached as the child of C5x.
    panel()->UpdateCollectionTree(&again);
    QString deep = "DEEP";
    panel()->SelectCollectionInTree(deep);
    EXPECT_EQ(itemWithId(tree(), "C5x")->child(0), tree()->currentItem());
    mirelotest::windowShot(panel(), "assetbrowser-tree.png");
}

TEST_F(AssetBrowser, HidingTheTreeTwiceAndShowingItOnceRestoresTheSplitter) {
    QSplitter* splitter = form()->splitter;
    splitter->setSizes({250, 600});
    // The sizes are settled by the layout only once events have run; they are read after that, as
    // the splitter may have adjusted the 250 and 600 asked for.
    QApplication::processEvents();
    const QList<int> before = splitter->sizes();
    const int handle = splitter->handleWidth();
    panel()->ShowCollectionTree(false);
    // The second call is the point of the test: if it stored the sizes again, it would remember
    // the collapsed tree, and showing it would restore a width of nothing.
    panel()->ShowCollectionTree(false);
    EXPECT_FALSE(panel()->IsCollectionTreeVisible());
    EXPECT_EQ(0, splitter->handleWidth());
    EXPECT_FALSE(form()->label_path->isVisibleTo(panel()));
    panel()->ShowCollectionTree(true);
    QApplication::processEvents();
    EXPECT_TRUE(panel()->IsCollectionTreeVisible());
    EXPECT_EQ(handle, splitter->handleWidth());
    EXPECT_EQ(before, splitter->sizes());
}

TEST_F(AssetBrowser, InAShareTheRootOnlyRefreshesThePathLine) {
    client->shareId = "SHARE-1";
    client->currentCollectionPath[0] = "/Shared/";
    {
        // While it lives, the queue keeps requests instead of sending them, so an empty list
        // proves that the double click asked for nothing. The block ends it before the second
        // half, where a request is really sent.
        HeldMireloQueue held;
        emit tree()->itemDoubleClicked(tree()->topLevelItem(0), 0);
        EXPECT_EQ("/Shared/", form()->label_path->fullText());
        EXPECT_TRUE(held.requests().empty()) << "nothing is listed";
    }
    MireloCollection root = treeNode("", "", {treeNode("C-S", "Shared")});
    panel()->UpdateCollectionTree(&root);
    // The share's listing of the collection (sent where nothing answers) makes it the current one.
    client->sessionBaseUrl = "http://127.0.0.1:1";
    emit tree()->itemDoubleClicked(itemWithId(tree(), "C-S"), 0);
    // Checked without waiting: the collection becomes current when the listing is started, not
    // when an answer arrives.
    EXPECT_EQ("C-S", client->currentCollectionId[0]);
    EXPECT_EQ("Shared", client->currentCollectionName[0]);
}

TEST_F(AssetBrowser, ServiceTextsShowAsTheyAre) {
    const QString markup = "<b>x</b>";
    MireloCollection root = treeNode("", "", {treeNode("C-M", markup)});
    panel()->UpdateCollectionTree(&root);
    EXPECT_EQ(markup, itemWithId(tree(), "C-M")->text(0));
    MireloAsset asset;
    asset.id = "A-M";
    asset.title = markup;
    client->assetList = {asset};
    client->currentCollectionPath[0] = "/" + markup + "/";
    panel()->UpdateUserInterface();
    ASSERT_NE(nullptr, cell(0));
    EXPECT_EQ(Qt::PlainText, cell(0)->ui->nameLabel->textFormat());
    EXPECT_EQ(markup, cell(0)->ui->nameLabel->fullText());
    EXPECT_EQ(Qt::PlainText, form()->label_path->textFormat());
    // A label can be set to plain text, but a tool tip is shown as rich text whenever its content
    // looks like markup, so there the characters have to be escaped.
    EXPECT_TRUE(form()->label_path->toolTip().contains("&lt;b&gt;x&lt;/b&gt;"));
    QString status = markup + " added";
    panel()->ShowStatusMessage(status, Qt::white, 3);
    EXPECT_EQ(Qt::PlainText, form()->label_Status->textFormat());
    EXPECT_EQ(status, form()->label_Status->text());
    mirelotest::windowShot(panel(), "assetbrowser-markup.png");
}

// Search and paging at the service

TEST_F(AssetBrowser, TypingSearchesOnceForTheWholeTextAndPagesThroughTheResults) {
    start({{"assets", cats()}});
    QLineEdit* search = form()->lineEdit_search;
    search->setFocus();
    // Each key starts the 750 ms over, so a word typed quickly leads to one search, after the last
    // key. The check that no search has gone out comes before events run long enough for the timer
    // to fire.
    for (const char* key : {"c", "a", "t"}) {
        QTest::keyClicks(search, key);
        EXPECT_TRUE(panel()->searchTextTimer->isActive());
        EXPECT_EQ(750, panel()->searchTextTimer->interval());
    }
    EXPECT_EQ(0, searches());
    ASSERT_TRUE(waitFor([&] { return client->assetList.size() == 100; }));
    ASSERT_EQ(1, searches());
    EXPECT_EQ("cat*", lastSearch().value("query").toString());
    EXPECT_EQ("Search Results", form()->label_path->fullText());
    // 250 assets in pages of 100 give 3 pages, the last one with 50 rows.
    EXPECT_EQ("Page 1/3", form()->label_Page->text());
    EXPECT_EQ("cat 000", cell(0)->asset.title);

    // Previous on page 1 does nothing; next goes to 2, then 3; next on the last does nothing.
    form()->pushButton_PrevPage->click();
    QApplication::processEvents();
    EXPECT_EQ(1, searches());
    form()->pushButton_NextPage->click();
    ASSERT_TRUE(waitFor([&] { return form()->label_Page->text() == "Page 2/3"; }));
    EXPECT_EQ("cat 100", cell(0)->asset.title);
    mirelotest::windowShot(window.get(), "assetbrowser-search-page2.png");

    // A selected asset stays selected while it is on the page; the header click re-sorts on
    // the same page.
    form()->tableWidget_assets->selectRow(5);
    // Row 5 of page 2 is "cat 105". It is remembered by asset id because the rows are rebuilt
    // twice below, first in the same order and then in the reverse one.
    const QString chosen = cell(5)->asset.id;
    client->assetListPage = 2;
    panel()->UpdateUserInterface();
    EXPECT_EQ(QList<QModelIndex>{form()->tableWidget_assets->model()->index(5, 0)},
              form()->tableWidget_assets->selectionModel()->selectedRows(0));
    // The third search, after the typed one and page 2. The order flips but the page stays:
    // descending, page 1 holds 249 to 150 and page 2 runs from 149 to 50. The first row becomes
    // "cat 149" and the chosen 105 is still on the page, now in row 44.
    emit form()->tableWidget_assets->horizontalHeader()->sectionClicked(0);
    ASSERT_TRUE(waitFor([&] { return searches() == 3 && client->assetList.size() == 100; }));
    // section('&', 1) drops the first parameter, so only the page number is compared.
    EXPECT_EQ("page=2", fake->requests("POST /API/search/v1/search/")
                            .last()
                            .value("query")
                            .toString()
                            .section('&', 1));
    EXPECT_EQ("desc", lastSearch().value("sort").toArray()[0].toObject().value("order").toString());
    EXPECT_FALSE(client->assetSortAscending);
    ASSERT_TRUE(waitFor([&] { return cell(0)->asset.title == "cat 149"; }));
    // The chosen asset moved to another row of the page: the selection follows it.
    ASSERT_EQ(1, form()->tableWidget_assets->selectionModel()->selectedRows(0).size());
    EXPECT_EQ(
        chosen,
        cell(form()->tableWidget_assets->selectionModel()->selectedRows(0)[0].row())->asset.id);
    form()->pushButton_NextPage->click();
    ASSERT_TRUE(waitFor([&] { return form()->label_Page->text() == "Page 3/3"; }));
    // The count is taken here so that the click on the last page and the later clearing can both
    // be shown to add no search.
    const int atLast = searches();
    form()->pushButton_NextPage->click();
    QApplication::processEvents();
    EXPECT_EQ(atLast, searches());

    // Clearing sends nothing; no pages hide the paging.
    panel()->ClearSearch();
    EXPECT_EQ("", search->text());
    EXPECT_FALSE(panel()->searchTextTimer->isActive());
    client->assetListPages = 0;
    panel()->UpdateUserInterface();
    EXPECT_FALSE(form()->label_Page->isVisible());
    EXPECT_FALSE(form()->pushButton_NextPage->isVisible());
    EXPECT_FALSE(form()->pushButton_PrevPage->isVisible());
    EXPECT_EQ(atLast, searches());
}

TEST_F(AssetBrowser, AHiddenPanelDoesNotChange) {
    // View 4 hides the asset panel. The client holds one asset, but the table stays empty, since
    // rows are built only for a visible panel.
    sidebar()->SetSidebarView(4);
    MireloAsset asset;
    asset.id = "A1";
    asset.title = "Shot";
    client->assetList = {asset};
    client->assetListPages = 1;
    panel()->UpdateUserInterface();
    EXPECT_EQ(0, form()->tableWidget_assets->rowCount());
}

TEST_F(AssetBrowser, LocalFilesAreEnteredFromTheTreeAndACollectionLeadsBack) {
    start({{"collections", QJsonArray{listedCollection("C-A", "A")}}, {"assets", cats()}});
    GetPlaylistController()->NewMovie("/media/one.mov");
    // Top-level item 1 is Local Files and item 0 the service's root. Entering the first swaps the
    // asset table for the playlist table without a request; going back to the root lists the
    // collections, and the test has to wait for that answer before C-A can be clicked.
    emit tree()->itemDoubleClicked(tree()->topLevelItem(1), 0);
    EXPECT_TRUE(panel()->IsPlayListVisible());
    EXPECT_FALSE(form()->widget_assetContainer->isVisible());
    EXPECT_EQ("/Local Files/", form()->label_path->fullText());
    EXPECT_EQ(1, form()->tableWidget_playlist->rowCount());
    mirelotest::windowShot(panel(), "assetbrowser-localfiles.png");
    emit tree()->itemDoubleClicked(tree()->topLevelItem(0), 0);
    EXPECT_FALSE(panel()->LocalFilesViewShown());
    EXPECT_TRUE(form()->widget_assetContainer->isVisible());
    ASSERT_TRUE(waitFor([&] { return itemWithId(tree(), "C-A") != nullptr; }));
    emit tree()->itemDoubleClicked(itemWithId(tree(), "C-A"), 0);
    ASSERT_TRUE(waitFor([&] { return form()->label_path->fullText() == "/A/"; }));
}

// The cells

TEST_F(AssetBrowser, TimecodesAtWholeRates) {
    // The rate is rounded to whole frames first, so 23.976 counts like 24: 90061 = 3752 * 24 + 13,
    // and 3752 s are 1 h 2 min 32 s. Hours do not wrap at 24. A rate of 0.4 rounds to 0, which
    // would mean dividing by zero, and gives an empty text.
    const struct {
        int frames;
        float rate;
        const char* text;
    } toText[] = {{90061, 24.0F, "01:02:32:13"},
                  {90061, 23.976F, "01:02:32:13"},
                  {0, 25.0F, "00:00:00:00"},
                  {25 * 3600 * 30, 25.0F, "30:00:00:00"},
                  {100, 0.4F, ""}};
    for (const auto& row : toText) {
        EXPECT_EQ(row.text, MireloListCell::framesToTimeCode(row.frames, row.rate).toStdString())
            << row.frames << " at " << row.rate;
    }
    // The text must have four fields between colons: 1 h at 25 plus 10 frames is 3600 * 25 + 10 =
    // 90010. With a semicolon or a field missing there are fewer than four and the result is 0. A
    // field that is no number counts as 0, so "01:xx:00:10" also gives 90010.
    const struct {
        const char* text;
        float rate;
        int frames;
    } toFrames[] = {{"01:00:00:10", 25.0F, 90010}, {"01:00:00;10", 25.0F, 0},
                    {"01:xx:00:10", 25.0F, 90010}, {"00:00:01:00", 23.976F, 24},
                    {"1:2:3", 24.0F, 0},           {"", 24.0F, 0}};
    for (const auto& row : toFrames) {
        QString text = row.text;
        EXPECT_EQ(row.frames, MireloListCell::timecodeToFrames(text, row.rate)) << row.text;
    }
}

TEST_F(AssetBrowser, ASubClipShowsItsRangeOnlyWithAWholeRate) {
    auto subclip = [](int start, int end, float rate, const QString& timecode) {
        MireloAsset asset;
        asset.id = "SUB";
        asset.title = "Sub";
        asset.type = "SUBCLIP";
        asset.timeStartMilliseconds = start;
        asset.timeEndMilliseconds = end;
        MireloFile file;
        file.frameRate = rate;
        file.startTimeCode = timecode;
        asset.files = {file};
        return asset;
    };
    ApplicationState* state = GetApplicationState();
    // At 24 frames 1500 ms are 36 frames, shown as 1 s and 12 frames. The file's start of one hour
    // is added only while the state asks for the file's timecode; the third row has a start but
    // does not use it. Null stands for a hidden label: an empty or reversed range, or a rate that
    // rounds to 0.
    const struct {
        bool fromFile;
        int start, end;
        float rate;
        const char* timecode;
        const char* shown;
    } rows[] = {{false, 1500, 4000, 24.0F, "", "00:00:01:12 - 00:00:04:00"},
                {true, 1500, 4000, 24.0F, "01:00:00:00", "01:00:01:12 - 01:00:04:00"},
                {false, 1500, 4000, 24.0F, "01:00:00:00", "00:00:01:12 - 00:00:04:00"},
                {true, 4000, 4000, 24.0F, "", nullptr},
                {true, 5000, 4000, 24.0F, "", nullptr},
                {true, 1500, 4000, 0.4F, "01:00:00:00", nullptr},
                {true, 1500, 4000, 0.0F, "", nullptr}};
    for (const auto& row : rows) {
        state->readTimeCodeFromFile = row.fromFile;
        MireloAsset asset = subclip(row.start, row.end, row.rate, row.timecode);
        MireloListCell cell(nullptr, asset);
        if (row.shown) {
            EXPECT_FALSE(cell.ui->label_subclip->isHidden()) << row.shown;
            EXPECT_EQ(row.shown, cell.ui->label_subclip->text().toStdString());
        } else {
            EXPECT_TRUE(cell.ui->label_subclip->isHidden()) << row.start << " " << row.rate;
        }
    }
}

TEST_F(AssetBrowser, TheStorageMenuListsKnownStoragesAndAnotherOneReloadsAtTheFrame) {
    client->storages = {MireloStorage{"", "S-CLOUD", "Cloud", "GCS", "", "PROXIES", ""},
                        MireloStorage{"", "S-NSG", "Gateway", "FILE", "/mnt/nsg", "FILES", ""}};
    MireloAsset asset;
    asset.id = "A1";
    asset.title = "Shot";
    // The third file lies on a storage the client does not know, so the menu must leave it out.
    // The entries keep the order of the files, which lets action 1 stand for file index 1 here.
    for (const char* storage : {"S-CLOUD", "S-NSG", "S-UNKNOWN"}) {
        MireloFile file;
        file.kind = 1;
        file.id = QString("F-") + storage;
        file.originalName = QString("shot-") + storage + ".mov";
        file.storageId = storage;
        file.status = "CLOSED";
        asset.files.push_back(file);
    }
    HeldMireloQueue held;
    MireloListCell cell(nullptr, asset);
    ASSERT_EQ(0, cell.chosenFileIndex);
    EXPECT_EQ("Cloud", cell.ui->pushButton_storageName->text());
    cell.ui->pushButton_storageName->click();
    ASSERT_NE(nullptr, cell.storageMenu);
    QStringList entries;
    for (QAction* action : cell.storageMenu->actions()) {
        entries << action->text();
    }
    EXPECT_EQ(QStringList({"shot-S-CLOUD.mov  (Cloud)", "shot-S-NSG.mov  (Gateway)"}), entries);

    // Not in the playlist: the choice is only recorded.
    cell.storageMenu->actions()[1]->trigger();
    EXPECT_EQ("Gateway", cell.ui->pushButton_storageName->text());
    EXPECT_EQ(1, cell.chosenFileIndex);
    EXPECT_TRUE(held.requests().empty());

    // In the playlist on the cloud storage: the gateway reloads it at the current frame; the
    // storage it uses records the choice only.
    Movie* movie = GetPlaylistController()->NewMovie("");
    movie->mireloAssetId = "A1";
    movie->mireloStorageId = "S-CLOUD";
    // The menu is opened again before each choice, so the test acts on the entries as they are
    // built for the item now in the playlist.
    cell.showStorageMenu(cell.ui->pushButton_storageIcon);
    // The item already plays from S-CLOUD, so choosing it must not reload. The next choice differs
    // from the item's storage and does.
    cell.storageMenu->actions()[0]->trigger();
    EXPECT_TRUE(held.requests().empty());
    cell.showStorageMenu(cell.ui->pushButton_storageIcon);
    cell.storageMenu->actions()[1]->trigger();
    ASSERT_EQ(1U, held.requests().size());
    EXPECT_EQ("/API/assets/v1/assets/A1/", held.requests()[0].first);
    EXPECT_EQ(1, held.requests()[0].second.value("fileIndex").toInt());
    // Carrying the current frame lets the reload come back to the same place. An asset that is
    // newly added carries -1 instead, as the double-click test shows.
    EXPECT_EQ(GetMediaController()->GetCurrentFrame(),
              held.requests()[0].second.value("frameIndex").toInt());
}

TEST_F(AssetBrowser, ADoubleClickAddsOnceWithTheLeftButtonAndOnlyWhenAllowed) {
    HeldMireloQueue held;
    // The asset reads the adds start (the panel's own requests wait beside them).
    const auto adds = [&] {
        // Filters by path because the panel puts requests of its own into the same queue; only
        // reads of A1 count as adds. The contexts are copied out, so each call reflects the queue
        // at that moment.
        std::vector<QJsonObject> found;
        for (const auto& [path, context] : held.requests()) {
            if (path == "/API/assets/v1/assets/A1/") {
                found.push_back(context);
            }
        }
        return found;
    };
    client->storages = {MireloStorage{"", "S-CLOUD", "Cloud", "GCS", "", "PROXIES", ""}};
    MireloAsset asset;
    asset.id = "A1";
    asset.title = "Shot";
    MireloFile file;
    file.kind = 1;
    file.storageId = "S-CLOUD";
    file.status = "CLOSED";
    asset.files = {file};
    client->assetList = {asset};
    panel()->UpdateUserInterface();
    MireloListCell* row = cell(0);
    ASSERT_NE(nullptr, row);
    EXPECT_TRUE(row->addToSessionEnabled);
    QTest::mouseDClick(row, Qt::RightButton);
    EXPECT_TRUE(adds().empty());
    QTest::mouseDClick(row, Qt::LeftButton);
    ASSERT_EQ(1U, adds().size());
    EXPECT_EQ(-1, adds()[0].value("frameIndex").toInt());
    EXPECT_EQ("Shot added to DuruvaDezira", form()->label_Status->text());
    // The row closes itself as soon as the add starts, not when it succeeds, so a second double
    // click during the read cannot add the asset twice.
    EXPECT_FALSE(row->addToSessionEnabled);
    QTest::mouseDClick(row, Qt::LeftButton);
    EXPECT_EQ(1U, adds().size());
    // The add fails: the row may be added again.
    QString refused = R"({"errors":["down"]})";
    MireloReplyHeaders headers;
    // The held queue never answers, so the failure is handed straight to the reply handler. The
    // context names the asset, which is how the handler finds the row to open again.
    client->setupAssetAndAddTokorvalaResponse(refused, stringToBlindData(R"({"assetId":"A1"})"),
                                              500, headers);
    EXPECT_TRUE(row->addToSessionEnabled);
    QTest::mouseDClick(row, Qt::LeftButton);
    EXPECT_EQ(2U, adds().size());

    // In the playlist already, or a guest without control: not offered.
    Movie* movie = GetPlaylistController()->NewMovie("");
    movie->mireloAssetId = "A1";
    row->updateCellForNewAsset(asset);
    EXPECT_FALSE(row->addToSessionEnabled);
    // Gives the playlist item another asset, so that the refusal that follows can only come from
    // the session rule.
    movie->mireloAssetId = "OTHER";
    // Three things must come together to refuse: a session is running, this user is not its host,
    // and guests may not control. Turning only the host answer to true offers the add again. The
    // cell works this out in updateCellForNewAsset, which has to be called after each change.
    GetApplicationState()->SetGuestCanControl(false);
    GetApplicationHooks().inSession = [] { return true; };
    GetApplicationHooks().isSessionHost = [] { return false; };
    row->updateCellForNewAsset(asset);
    EXPECT_FALSE(row->addToSessionEnabled);
    GetApplicationHooks().isSessionHost = [] { return true; };
    row->updateCellForNewAsset(asset);
    EXPECT_TRUE(row->addToSessionEnabled);
}

TEST_F(AssetBrowser, InAReviewSessionAnAddedRowNamesItsPlaylistItemToThePeers) {
    client->storages = {MireloStorage{"", "S-CLOUD", "Cloud", "GCS", "", "PROXIES", ""}};
    // The peers are told whenever the asset carries a playlist item id, whether or not the add
    // itself goes ahead. The row without such an id is added like any other asset, but nothing is
    // announced.
    const struct {
        const char* assetId;
        const char* playlistItemId;
        bool sent;
    } rows[] = {
        {"A1", "PI-1", true},
        // Refused by the add chain (no such id goes into a path): the peers still hear of it.
        {"A 1", "PI-2", true},
        {"A2", "", false},
    };
    for (const auto& row : rows) {
        HeldMireloQueue held;
        MireloAsset asset;
        asset.id = row.assetId;
        asset.title = "Shot";
        asset.playlistItemId = row.playlistItemId;
        asset.versionId = "V-7";
        asset.timeStartMilliseconds = 1500;
        MireloFile file;
        file.kind = 1;
        file.storageId = "S-CLOUD";
        file.status = "CLOSED";
        asset.files = {file};
        MireloListCell cell(nullptr, asset);
        std::vector<std::string> atoms;
        {
            // Records what is sent to the peers while it is in scope, so the atoms are copied out
            // before the block ends.
            ReviewSyncSent sent;
            cell.onAddToSession();
            atoms = sent.atoms();
        }
        ResetRevizizForTests();
        const auto has = [&](const std::string& atom) {
            return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
        };
        EXPECT_EQ(row.sent, has(std::string("currentPlaylistItemId ") + row.playlistItemId))
            << row.assetId;
        EXPECT_EQ(row.sent, has("currentVersionId V-7")) << row.assetId;
        // The asset's 1500 ms start is announced in seconds.
        EXPECT_EQ(row.sent, has("targetTime 1.5")) << row.assetId;
        const auto requests = held.requests();
        const bool read = std::any_of(requests.begin(), requests.end(), [](const auto& request) {
            return request.first.startsWith("/API/assets/v1/assets/");
        });
        // "A 1" contains a space and is refused as part of a path, so no read may be queued for
        // it; the two other rows must each start one.
        EXPECT_EQ(std::string("A 1") != row.assetId, read) << row.assetId;
    }
}

TEST_F(AssetBrowser, ADoubleClickOnACollectionRowOpensItInTheBrowserInUse) {
    start({{"collections", QJsonArray{listedCollection("C-A", "A")}}, {"assets", cats()}});
    MireloCollection root = treeNode("", "", {treeNode("C-A", "A")});
    panel()->UpdateCollectionTree(&root);
    MireloAsset folder;
    folder.id = "C-A";
    folder.title = "A";
    // The object type alone turns the row into a collection, which is opened rather than added to
    // the playlist.
    folder.objectType = "collections";
    client->assetList = {folder};
    panel()->UpdateUserInterface();
    ASSERT_NE(nullptr, cell(0));
    EXPECT_TRUE(cell(0)->ui->pushButton_storageName->isHidden()) << "a collection has no file";
    {
        // Setting the text would otherwise start the search timer. With the signals blocked, a
        // timer found running after the double click could only come from the clearing.
        QSignalBlocker blocker(form()->lineEdit_search);
        form()->lineEdit_search->setText("old");
    }
    QTest::mouseDClick(cell(0), Qt::LeftButton);
    EXPECT_EQ(itemWithId(tree(), "C-A"), tree()->currentItem());
    EXPECT_EQ("", form()->lineEdit_search->text());
    EXPECT_FALSE(panel()->searchTextTimer->isActive()) << "clearing starts no search";
    ASSERT_TRUE(waitFor([&] { return form()->label_path->fullText() == "/A/"; }));
    ASSERT_TRUE(waitFor([&] { return searches() == 1; }));
    // The second filter term holds the collection searched in. It has to be the row's id, which
    // shows that the double click moved the search there and did not just mark the tree item.
    EXPECT_EQ("C-A", lastSearch()
                         .value("filter")
                         .toObject()
                         .value("terms")
                         .toArray()[1]
                         .toObject()
                         .value("value")
                         .toString());
    EXPECT_EQ("C-A", client->currentCollectionId[0]);
}

TEST_F(AssetBrowser, ThePlaylistViewsReachTheWindowsPanel) {
    MireloBrowserDialog* browserWindow = window->mireloBrowserDialog;
    browserWindow->ShowAndUpdate();
    EXPECT_EQ(browserWindow->GetPlaylistTable(), playlistneighbours::mireloBrowserPlaylistTable());
    EXPECT_FALSE(playlistneighbours::mireloBrowserPlaylistVisible());
    browserWindow->OpenLocalFileBrowser();
    EXPECT_TRUE(playlistneighbours::mireloBrowserPlaylistVisible());
    // Added after the view was opened, so the row can appear only if the update that follows
    // reaches the window's table.
    GetPlaylistController()->NewMovie("/m/late.mov", "late");
    playlistneighbours::updateMireloBrowserPlaylist();
    EXPECT_EQ(1, browserWindow->GetPlaylistTable()->rowCount());

    // The playlist's refresh of the window rebuilds its asset rows (the root's listing waits
    // in the queue).
    HeldMireloQueue held;
    emit browserWindow->browser()->ui->collectionTreeWidget->itemDoubleClicked(
        browserWindow->browser()->ui->collectionTreeWidget->topLevelItem(0), 0);
    MireloAsset asset;
    asset.id = "A1";
    asset.title = "Shot";
    client->assetList = {asset};
    playlistneighbours::refreshMireloBrowser();
    EXPECT_EQ(1, browserWindow->browser()->ui->tableWidget_assets->rowCount());
}

// The window

TEST_F(AssetBrowser, TheWindowRefreshesThumbnailsOnceNowAndOnceASecondLater) {
    MireloBrowserDialog* browserWindow = window->mireloBrowserDialog;
    ASSERT_EQ(browserWindow, &*TheMireloBrowserWindow());
    EXPECT_EQ("mireloBrowserWidget", browserWindow->browser()->objectName());
    GetApplicationState()->preferredMireloBrowserUI = 1;
    // With the clock frozen, every call below falls at the same moment. Only the first can count
    // as due; the rest have to be gathered into a single later refresh.
    MireloBrowserDialog::thumbnailClock = [] { return int64_t{500}; };
    QString keyframe = "http://127.0.0.1:9/keyframe.png";
    // Puts one plain colour into the thumbnail cache under the asset's address. The colour seen in
    // the cell then tells at which moment the cell last read the cache. Here shown is a local
    // lambda that covers the fixture's list of the same name.
    auto holds = [&](QColor colour) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(colour);
        TheThumbnailCache()->addToThumbnailToCache(true, keyframe, image);
    };
    auto shown = [&] {
        auto* thumbnail = browserWindow->browser()->findChild<QLabel*>("thumbnail");
        const QImage image = thumbnail ? thumbnail->pixmap().toImage() : QImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    };
    MireloAsset asset;
    asset.id = "A1";
    asset.title = "Shot";
    asset.keyframeUrl = keyframe;
    client->assetList = {asset};
    holds(Qt::red);
    browserWindow->ShowAndUpdate();
    ASSERT_EQ(QColor(Qt::red), shown());
    // The first round stores green and refreshes at once; the nine others store blue and are held
    // back. Green on screen with blue in the cache therefore proves that none of the nine got
    // through, and the pending flag that one refresh is still to come.
    for (int i = 0; i < 10; ++i) {
        holds(i < 1 ? Qt::green : Qt::blue);
        MireloBrowserDialog::UpdateThumbnails();
    }
    EXPECT_EQ(QColor(Qt::green), shown());
    EXPECT_TRUE(browserWindow->thumbnailUpdatePending);
    // The later refresh is run by a real timer, so it fires although the clock stands still. It
    // reads the cache as it is then, and shows the newest colour.
    ASSERT_TRUE(waitFor([&] { return !browserWindow->thumbnailUpdatePending; }, 3000));
    EXPECT_EQ(QColor(Qt::blue), shown());

    // One scheduled while the main window closes does nothing when it fires.
    MireloBrowserDialog::UpdateThumbnails();
    EXPECT_TRUE(browserWindow->thumbnailUpdatePending);
    holds(Qt::yellow);
    window->closing = true;
    // Longer than the second the refresh is put off by, so the timer has fired by now. Yellow is
    // in the cache; blue on screen means the refresh gave up because of closing.
    QTest::qWait(1300);
    EXPECT_EQ(QColor(Qt::blue), shown());
    window->closing = false;
    // The cache is shared by the whole process, so the test takes out its entry.
    TheThumbnailCache()->removeThumbnailFromCache(true, keyframe);

    // The path line of a hidden window stays.
    browserWindow->hide();
    client->currentCollectionPath[0] = "/Elsewhere/";
    browserWindow->UpdateSearchAndPathMirelo();
    EXPECT_NE("/Elsewhere/", browserWindow->browser()->ui->label_path->fullText());
}

TEST_F(AssetBrowser, ThePreferenceMovesTheBrowserBothWays) {
    ApplicationState* state = GetApplicationState();
    // 1 stands for the window and 0 for the side panel. Changing the value does nothing by itself;
    // SetupPreferredMireloBrowserUI shows one browser and hides the other.
    state->preferredMireloBrowserUI = 1;
    window->SetupPreferredMireloBrowserUI();
    EXPECT_TRUE(window->mireloBrowserDialog->isVisible());
    OpenLocalFilesInBrowserInUse();
    EXPECT_TRUE(window->mireloBrowserDialog->IsPlayListVisible());
    mirelotest::windowShot(window->mireloBrowserDialog, "assetbrowser-window.png");
    state->preferredMireloBrowserUI = 0;
    window->SetupPreferredMireloBrowserUI();
    EXPECT_FALSE(window->mireloBrowserDialog->isVisible());
    EXPECT_TRUE(sidebar()->IsMireloBrowserVisible());
}

TEST_F(AssetBrowser, TheMenuOpensTheBrowserInUseAndTogglesItsTree) {
    // Both actions are looked up by object name, so renaming them in the form breaks this test at
    // the null checks and not at compile time.
    QAction* assets = window->findChild<QAction*>("actionMirelo");
    QAction* toggle = window->findChild<QAction*>("actionHide_Show_Mirelo_Collections");
    ASSERT_NE(nullptr, assets);
    ASSERT_NE(nullptr, toggle);
    MireloBrowserDialog* browserWindow = window->mireloBrowserDialog;

    // The side panel: "Assets" brings its assets view back; the tree goes and comes again.
    sidebar()->SetSidebarView(4);
    assets->trigger();
    EXPECT_TRUE(panel()->isVisible());
    toggle->trigger();
    EXPECT_FALSE(panel()->IsCollectionTreeVisible());
    toggle->trigger();
    EXPECT_TRUE(panel()->IsCollectionTreeVisible());

    // The window: the same for its own panel, the side panel's tree left alone.
    GetApplicationState()->preferredMireloBrowserUI = 1;
    assets->trigger();
    EXPECT_TRUE(browserWindow->isVisible());
    // The same menu entry now has to reach the window's tree. The side panel's tree is checked as
    // well, because the two browsers keep their visibility apart.
    toggle->trigger();
    EXPECT_FALSE(browserWindow->IsCollectionTreeVisible());
    EXPECT_TRUE(panel()->IsCollectionTreeVisible());
    toggle->trigger();
    EXPECT_TRUE(browserWindow->IsCollectionTreeVisible());
    browserWindow->hide();

    // Signed out, "Assets" offers the sign-in.
    client->authToken.clear();
    assets->trigger();
    EXPECT_TRUE(window->mireloLogingDialog->isVisible());
    window->mireloLogingDialog->hide();
}

TEST_F(AssetBrowser, AStatusLineReplacesTheOneShownAndGoesWhenItsTimeIsUp) {
    QLabel* status = form()->label_Status;
    EXPECT_TRUE(status->isHidden());
    QString first = "first";
    panel()->ShowStatusMessage(first, Qt::red, 10);
    // The time is given in seconds, the timer runs in milliseconds. Both messages share one timer:
    // the second sets it to its own 3 s, so it is not cut short or kept longer by the 10 s of the
    // first.
    EXPECT_EQ(10000, panel()->statusMessageTimer->interval());
    EXPECT_EQ(QColor(Qt::red), status->palette().color(QPalette::WindowText));
    QString second = "second";
    panel()->ShowStatusMessage(second, Qt::white, 3);
    EXPECT_EQ("second", status->text());
    EXPECT_EQ(3000, panel()->statusMessageTimer->interval());
    EXPECT_TRUE(panel()->statusMessageTimer->isActive());
    EXPECT_EQ(QColor(Qt::white), status->palette().color(QPalette::WindowText));
    QString brief = "brief";
    // A time of 0 hides the line as soon as the event loop runs, and the text is emptied along
    // with it.
    panel()->ShowStatusMessage(brief, Qt::white, 0);
    ASSERT_TRUE(waitFor([&] { return status->isHidden(); }, 2000));
    EXPECT_EQ("", status->text());
}

// The picker

TEST_F(AssetBrowser, ThePickerMergesLevelsAndKeepsItsChoice) {
    MireloCollectionBrowser* picker = window->mireloCollectionBrowser;
    QTreeWidget* pickerTree = picker->ui->collectionTreeWidget;
    MireloCollection root = treeNode("", "");
    for (const char* id : {"P1", "P2", "P3", "P4", "P5"}) {
        root.children.push_back(treeNode(id, QString("T") + id));
    }
    picker->UpdateCollectionTree(&root);
    MireloCollection level = treeNode("P3", "TP3", {treeNode("P3a", "Inner")});
    picker->UpdateCollectionTree(&level);
    // Again the higher index first: 4 removes P5, then 0 removes P1, and P2 to P4 stay in order.
    root.children.erase(root.children.begin() + 4);
    root.children.erase(root.children.begin() + 0);
    picker->UpdateCollectionTree(&root);
    EXPECT_EQ(QStringList({"TP2", "TP3", "TP4"}), childTexts(pickerTree->topLevelItem(0)));
    QTreeWidgetItem* childless = itemWithId(pickerTree, "P2");
    EXPECT_FALSE(childless->isExpanded());
    // A collection without children still shows the arrow, because its children may simply not
    // have been listed yet. Local Files in the panel's tree shows none, as nothing can come below
    // it.
    EXPECT_EQ(QTreeWidgetItem::ShowIndicator, childless->childIndicatorPolicy());

    // A selection is the choice; it survives its item's removal; the root gives "" and "/".
    itemWithId(pickerTree, "P3a")->setSelected(true);
    EXPECT_EQ("P3a", picker->selectedCollectionId);
    EXPECT_EQ("/Inner", picker->selectedCollectionPath);
    // An update with no children removes the selected item. The choice is kept as an id and path
    // of its own, so it does not vanish with the item.
    level.children.clear();
    picker->UpdateCollectionTree(&level);
    EXPECT_EQ("P3a", picker->selectedCollectionId);
    pickerTree->topLevelItem(0)->setSelected(true);
    EXPECT_EQ("", picker->selectedCollectionId);
    EXPECT_EQ("/", picker->selectedCollectionPath);

    // Cancel after a new selection is Rejected; the next accepted run returns it.
    mirelotest::UserSteps steps;
    // exec() does not return until the dialog closes, so the clicks are registered beforehand and
    // run from inside its event loop once the picker is visible.
    steps.when([&] { return picker->isVisible(); },
               [&] {
                   pickerTree->clearSelection();
                   itemWithId(pickerTree, "P4")->setSelected(true);
                   picker->ui->pushButton_cancel->click();
               });
    EXPECT_EQ(QDialog::Rejected, picker->exec());
    steps.when([&] { return picker->isVisible(); },
               [&] {
                   mirelotest::windowShot(picker, "assetbrowser-picker.png");
                   picker->ui->pushButton_select->click();
               });
    // This run selects nothing itself, so P4 comes from the run that was cancelled: Cancel reports
    // Rejected but does not put the earlier choice back. A caller has to look at the result before
    // using the id.
    EXPECT_EQ(QDialog::Accepted, picker->exec());
    EXPECT_EQ("P4", picker->selectedCollectionId);
    EXPECT_EQ("/TP4", picker->selectedCollectionPath);
}

TEST_F(AssetBrowser, AfterSignOutThePickerHoldsOnlyTheNextUsersCollections) {
    start({{"collections", QJsonArray{listedCollection("C-ANN", "Ann's")}}});
    client->setupCollectionList("", "", 1);
    QTreeWidget* pickerTree = window->mireloCollectionBrowser->ui->collectionTreeWidget;
    ASSERT_TRUE(waitFor([&] { return itemWithId(pickerTree, "C-ANN") != nullptr; }));
    itemWithId(pickerTree, "C-ANN")->setSelected(true);
    EXPECT_EQ("C-ANN", window->mireloCollectionBrowser->selectedCollectionId);
    // A search typed before the sign-out is gone with it.
    {
        // Only the text is wanted here, not the search it would start. The label is then brought
        // up to date by hand and shows "Search Results" because the field is not empty.
        QSignalBlocker quiet(form()->lineEdit_search);
        form()->lineEdit_search->setText("cat");
    }
    panel()->UpdateSearchAndPath();
    ASSERT_EQ("Search Results", form()->label_path->fullText());
    // Clears the panel and the picker along with the sign-in: search text, path line, both trees
    // and the picker's choice, which falls back to the root's "" and "/".
    client->LogOut();
    EXPECT_EQ("", form()->lineEdit_search->text());
    EXPECT_NE("Search Results", form()->label_path->fullText());
    EXPECT_EQ(nullptr, itemWithId(pickerTree, "C-ANN"));
    EXPECT_EQ("", window->mireloCollectionBrowser->selectedCollectionId);
    EXPECT_EQ("/", window->mireloCollectionBrowser->selectedCollectionPath);
    EXPECT_EQ(nullptr, itemWithId(tree(), "C-ANN"));

    // The next user's first level holds only what the service lists for them.
    EXPECT_EQ("", fake->deviations().toStdString());
    start({{"collections", QJsonArray{listedCollection("C-BOB", "Bob's")}}});
    // The credentials are set again after the sign-out. The token is the same because start()
    // registers only that one; what marks the next user is the different collection the second
    // fake lists.
    client->appId = "APP-1";
    client->authToken = "TOKEN-ANN";
    client->authTokenTime = client->now();
    client->setupCollectionList("", "", 1);
    ASSERT_TRUE(waitFor([&] { return itemWithId(pickerTree, "C-BOB") != nullptr; }));
    ASSERT_EQ(1, pickerTree->topLevelItemCount());
    // The whole first level is compared, since finding C-BOB alone would not show that C-ANN is
    // gone.
    EXPECT_EQ(QStringList({"Bob's"}), childTexts(pickerTree->topLevelItem(0)));
}

// The local files

TEST_F(AssetBrowser, TheLocalFilesFilterSplitsWordsOrTakesTheWholeText) {
    ApplicationState* state = GetApplicationState();
    // Type 0 splits at blanks and drops empty pieces, so a text of blanks gives no terms. Type 1
    // keeps the text as a single term, even when it is empty.
    state->playlistFilterType = 0;
    EXPECT_EQ(QList<QString>({"a", "b"}), MireloBrowserWidget::LocalFilesSearchTerms("  a   b "));
    EXPECT_TRUE(MireloBrowserWidget::LocalFilesSearchTerms("   ").isEmpty());
    state->playlistFilterType = 1;
    EXPECT_EQ(QList<QString>({""}), MireloBrowserWidget::LocalFilesSearchTerms(""));

    PlaylistController* playlist = GetPlaylistController();
    Movie* ab = playlist->NewMovie("/m/ab.mov", "a b");
    Movie* b = playlist->NewMovie("/m/b.mov", "b only");
    Movie* a = playlist->NewMovie("/m/a.mov", "a only");
    Movie* asset = playlist->NewMovie("", "a asset");
    asset->mireloAssetId = "A1";
    panel()->OpenLocalFileBrowser();
    // The single empty term lets every local file through in playlist order. The item with a
    // service asset is left out whatever its name is.
    EXPECT_EQ((std::vector<unsigned int>{ab->id, b->id, a->id}), panel()->playlistIds);
    state->playlistFilterType = 0;
    {
        QSignalBlocker blocker(form()->lineEdit_search);
        form()->lineEdit_search->setText("  a   b ");
    }
    panel()->UpdatePlaylistTable();
    // The result follows the terms, not the playlist: first the names with "a" (ab, a), then those
    // with "b" that are not listed yet (b). ab matches both terms and appears once.
    EXPECT_EQ((std::vector<unsigned int>{ab->id, a->id, b->id}), panel()->playlistIds);
}

TEST_F(AssetBrowser, TheManageMediaMenuActsOnTheLocalRows) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* one = playlist->NewMovie("/m/one.mov", "one");
    one->filePath = "/m/one.mov";
    playlist->NewMovie("/m/two.mov", "two");
    panel()->OpenLocalFileBrowser();
    PlaylistTable* table = form()->tableWidget_playlist;
    ASSERT_EQ(2, table->rowCount());
    // Fills a fresh menu on each call, so the texts reflect the rights and the selection of that
    // moment. Disabled entries get " (off)", which lets one list comparison cover both order and
    // state.
    auto entries = [&] {
        QMenu menu;
        panel()->SetupMireloBrowserManageMediaMenu(&menu);
        QStringList texts;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                texts << action->text() + (action->isEnabled() ? "" : " (off)");
            }
        }
        return texts;
    };
    table->selectRow(0);
    EXPECT_EQ(
        QStringList({"Add Local File", "Add files to Mirelo", "Clear selected transfer status",
                     "Rename Media", "Open Folder", "Delete Media"}),
        entries());
    // A guest without control keeps only the clearing of the transfer status; every other entry is
    // switched off but stays in the menu.
    GetApplicationState()->SetGuestCanControl(false);
    GetApplicationHooks().inSession = [] { return true; };
    GetApplicationHooks().isSessionHost = [] { return false; };
    EXPECT_EQ(QStringList({"Add Local File (off)", "Add files to Mirelo (off)",
                           "Clear selected transfer status", "Rename Media (off)",
                           "Open Folder (off)", "Delete Media (off)"}),
              entries());
    // Without the hooks there is no session, so the guest rule, still set to false, no longer
    // applies to the steps below.
    GetApplicationHooks().inSession = nullptr;
    GetApplicationHooks().isSessionHost = nullptr;

    // The three roads of "Add files to Mirelo": signed in, the bulk uploader queues the row.
    panel()->PublishFilesToMirelo();
    // A reference to the uploader's own list, so the size checked after the refused attempt in the
    // share is the current one.
    const QList<FileUpload*>& queued = window->mireloBulkUploaderDialog->fileUploads;
    ASSERT_EQ(1, queued.size());
    EXPECT_EQ(one->id, queued[0]->uploadMovieIndex);
    client->shareId = "SHARE-1";
    QStringList asked;
    // Stands for a user who answers No. The question is asked because uploads need a sign-in of
    // one's own, and No must leave the share, the token and the queue as they were.
    GetApplicationHooks().askQuestion = [&asked](const QString& title, const QString& text,
                                                 const QString&, const QString&) {
        asked << title + " / " + text;
        return false;
    };
    panel()->PublishFilesToMirelo();
    EXPECT_EQ(QStringList({"Unable to upload files to Mirelo. / To upload files you must first "
                           "be logged into Mirelo. Do you want to leave this share and log into "
                           "Mirelo?"}),
              asked);
    EXPECT_FALSE(client->authToken.empty()) << "No keeps the share";
    EXPECT_EQ(1, queued.size());
    client->shareId.clear();
    // With neither share nor token there is nothing to leave, so a plain message takes the place
    // of the question; it arrives in shown through the fixture's hook.
    client->authToken.clear();
    panel()->PublishFilesToMirelo();
    EXPECT_EQ(QStringList({"Unable to upload files to Mirelo. / To upload files to Mirelo you "
                           "must first be logged into Mirelo."}),
              shown);
    client->authToken = "TOKEN-ANN";

    // Delete in the asset view does nothing; in the local files it removes the row.
    emit tree()->itemDoubleClicked(tree()->topLevelItem(0), 0);
    // The playlist table keeps its rows and takes a selection even while it is hidden, so the key
    // could hit a real row. The file must survive because the asset view is showing.
    table->selectRow(0);
    QTest::keyClick(panel(), Qt::Key_Delete);
    EXPECT_TRUE(playlist->MovieIndexIsValid(one->id));
    panel()->OpenLocalFileBrowser();
    table->selectRow(0);
    table->setFocus();
    const unsigned int oneId = one->id; // the record goes with the row
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_FALSE(playlist->MovieIndexIsValid(oneId));
    EXPECT_EQ(1, table->rowCount());
}
