/*
 * Tests the inspector, audio mixer, version menu, asset thumbnails and share list of the side
 * panel against a fake engine player. The fixture makes that fake the current media of a 24 fps
 * movie; a test then changes plain fields on the fake, the movie or the shared service object,
 * calls the panel's update method or switches its view, and reads the result from the widgets or
 * the model. Traffic the other way, from panel to player, is kept in the fake's lists. The service
 * object, thumbnail cache and thumbnail clock outlive a single panel, so the thumbnail test puts
 * them back itself.
 */
#include "tests/app/sidepanel/sidebartestsupport.h"

#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/dialogs/elidedlabel.h"
#include "app/mirelo/mirelolistsharecell.h"
#include "app/output/audiochannelitem.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeView>

//! The engine player as the panel sees it: its speed, its channels, and what it was sent.
class FakeEngineMedia : public CommentMedia {
public:
    FakeEngineMedia()
        : CommentMedia(100) {}
    std::string Media_GetType() override { return "MediaVLR"; }
    double Media_GetPlaySpeed() override { return speed; }
    int Media_GetAudioChannelCount() override { return channels; }
    void Media_SetPanAudioChannels(const std::vector<float>& pans) override {
        // Each call is appended, an empty vector included. That lets a test tell "never called"
        // (sentPans is empty) from "called with no values" (sentPans.back() is empty).
        sentPans.push_back(pans);
    }
    void Media_SetVolumeAudioChannels(const std::vector<float>& volumes) override {
        sentVolumes.push_back(volumes);
    }

    // Plain values with no change signal: after setting one, a test has to call the panel's
    // matching update method before it looks at the panel.
    double speed = 1.0;
    int channels = 0;
    std::vector<std::vector<float>> sentPans;
    std::vector<std::vector<float>> sentVolumes;
};

// Fixture in which the fake player is the current media. A test that replaces currentMedia puts
// the engine back before it ends.
class SidebarInspector : public SidebarTest {
protected:
    void SetUp() override {
        SidebarTest::SetUp();
        movie = item("/media/shot.mov");
        // The base of the expected rates: at speed 2 the target reads "24x2".
        movie->fps = 24.0F;
        engine = new FakeEngineMedia;
        // The player and the controller both carry this movie's id, so current media and current
        // movie agree.
        engine->movieId = movie->id;
        MediaController* controller = GetMediaController();
        controller->currentMedia = engine;
        controller->currentMovieId = movie->id;
    }

    QString modelValue(int row) const {
        // Column 0 holds the name and column 1 the value. This reads the source model and not the
        // filter proxy, so row numbers stay the same whatever the search field holds.
        return panel->infoModel.data(panel->infoModel.index(row, 1), Qt::DisplayRole).toString();
    }

    std::vector<AudioChannelItem*> strips() const {
        // Looks the strips up afresh on each call and returns bare pointers, so a result kept from
        // before an update may only be compared, not dereferenced.
        const QList<AudioChannelItem*> found =
            panel->ui->channelWidgetsScrollArea->widget()->findChildren<AudioChannelItem*>();
        return {found.begin(), found.end()};
    }

    Movie* movie = nullptr;
    FakeEngineMedia* engine = nullptr;
};

TEST_F(SidebarInspector, TheTargetRateIsTheChosenRateAndNamesTheSpeedOnlyWhenItIsNotPlainPlay) {
    panel->infoModel.addItem("Target Fps", "");
    panel->infoModel.addItem("Playing Fps", "");
    // The two rows are made by hand and the panel is told where they are, so UpdatePlaySpeedActual
    // can be tested without filling the whole inspector.
    panel->targetFpsRow = 0;
    panel->playingFpsRow = 1;
    // The multiplier is the size of the speed without its sign, so -2 gives "24x2" just as 2 does.
    // At 1, -1 and 0 the bare rate is shown.
    const std::pair<double, const char*> cases[] = {{2.0, "24x2"}, {-2.0, "24x2"}, {0.5, "24x0.5"},
                                                    {-1.0, "24"},  {0.0, "24"},    {1.0, "24"}};
    for (const auto& [speed, shown] : cases) {
        SCOPED_TRACE(speed);
        engine->speed = speed;
        panel->UpdatePlaySpeedActual();
        EXPECT_EQ(modelValue(0), shown);
        EXPECT_EQ(modelValue(1), "0") << "no viewer measures a rate";
    }
    // A frame rate chosen for the item (Modify Frame Rate) is its target: the back end then
    // plays 30 / 24 faster, and only the user's multiplier stands beside it.
    movie->arbitraryPlaySpeed = 30.0F;
    // The speed is divided by 30 / 24 = 1.25 before it is shown: 1.25 / 1.25 = 1 gives plain "30",
    // and 2.5 / 1.25 = 2 gives "30x2". Speed 0 again shows the bare rate.
    const std::pair<double, const char*> chosen[] = {{1.25, "30"}, {0.0, "30"}, {2.5, "30x2"}};
    for (const auto& [speed, shown] : chosen) {
        SCOPED_TRACE(speed);
        engine->speed = speed;
        panel->UpdatePlaySpeedActual();
        EXPECT_EQ(modelValue(0), shown);
    }
}

TEST_F(SidebarInspector, CopyingWithNothingSelectedAsksAndCopiesEveryRowOnce) {
    panel->SetSidebarView(4);
    ASSERT_GT(panel->infoModel.rowCount(), 3);
    // The expected text is built from the model in row order, so the test holds whichever rows the
    // inspector lists.
    QStringList lines;
    QStringList values;
    for (int row = 0; row < panel->infoModel.rowCount(); ++row) {
        const QString name =
            panel->infoModel.data(panel->infoModel.index(row, 0), Qt::DisplayRole).toString();
        lines << name + ": " + modelValue(row);
        values << modelValue(row);
    }
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A marker text: if it is still there after the refusal, the panel did not touch the
    // clipboard.
    clipboard->setText("before");
    // The reply to the question the panel is about to ask. The questions are collected in asked
    // and the notices in shown, each as "title / text".
    answers = {false};
    panel->onCopyInspectorNameAndValues();
    EXPECT_EQ(clipboard->text(), "before");
    EXPECT_FALSE(panel->ui->treeViewInspector->selectionModel()->hasSelection());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Copy media metadata to clipboard / No media metadata has been selected. "
                        "Do you wish to copy all names and values to the clipboard?");

    answers = {true};
    panel->onCopyInspectorNameAndValues();
    EXPECT_EQ(clipboard->text(), lines.join("\n"));
    EXPECT_EQ(shown.last(), "Copy media metadata to clipboard / The selected media metadata has "
                            "been copied to the clipboard");

    // Now all is selected: values only, one per row although both cells are selected.
    panel->onCopyInspectorValuesOnly();
    EXPECT_EQ(clipboard->text(), values.join("\n"));

    // A filter narrows what "all" means.
    panel->ui->treeViewInspector->clearSelection();
    // The selection is cleared first so that the panel has to ask again; "all" then means the
    // single row the search leaves.
    panel->ui->lineEdit_inspectorSearch->setText("Frames");
    answers = {true};
    panel->onCopyInspectorNameAndValues();
    EXPECT_EQ(clipboard->text(), "Frames: 100");
}

TEST_F(SidebarInspector, MetadataThatLooksLikeMarkupShowsAsTypedInItsToolTip) {
    // Added before the switch to the inspector, so that it is among the rows when the search looks
    // for it.
    engine->metaData.emplace_back("title", "<b>x</b>");
    panel->SetSidebarView(4);
    QSortFilterProxyModel* proxy = panel->infoProxy;
    panel->ui->lineEdit_inspectorSearch->setText("title");
    ASSERT_EQ(proxy->rowCount(), 1);
    const QString tip = proxy->data(proxy->index(0, 1), Qt::ToolTipRole).toString();
    // Qt chooses between plain and rich display of a tool tip by this same test. If the tip
    // counted as plain text, the escaped characters would be shown literally; as rich text,
    // converting it back must give exactly the typed markup.
    ASSERT_TRUE(Qt::mightBeRichText(tip)) << "shown as rich text, escaped";
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText(), "title: <b>x</b>");
}

TEST_F(SidebarInspector, AudioStripsAreAtMostSixteenAndKeptWhileTheCountStays) {
    // More channels than the panel shows, so the limit of 16 decides the number of strips.
    engine->channels = 24;
    panel->SetSidebarView(6);
    const std::vector<AudioChannelItem*> first = strips();
    EXPECT_EQ(first.size(), 16U);
    panel->UpdateUserInterfaceAudioChannels();
    // Compares pointers and not just counts: strips that were rebuilt in equal number would fail
    // here.
    EXPECT_EQ(strips(), first) << "the same widgets";

    engine->channels = 2;
    panel->UpdateUserInterfaceAudioChannels();
    // Runs whatever the smaller count left in the event queue before the strips are counted.
    QApplication::processEvents();
    EXPECT_EQ(strips().size(), 2U);

    // Switching the mixer off sends plain mixing; the strips stay.
    panel->ui->checkBox_EnableChannels->setChecked(true);
    EXPECT_TRUE(GetApplicationState()->enableAudioChannelMixer);
    EXPECT_TRUE(panel->findChild<QPushButton*>("pushButton_resetAll")->isEnabled());
    panel->ui->checkBox_EnableChannels->setChecked(false);
    // The last entry is read with back(), which is undefined on an empty vector, so the test has
    // to stop here if nothing was sent.
    ASSERT_FALSE(engine->sentPans.empty());
    EXPECT_TRUE(engine->sentPans.back().empty());
    ASSERT_FALSE(engine->sentVolumes.empty());
    EXPECT_TRUE(engine->sentVolumes.back().empty());
    EXPECT_FALSE(GetApplicationState()->enableAudioChannelMixer);
    EXPECT_FALSE(panel->findChild<QPushButton*>("pushButton_resetAll")->isEnabled());
    EXPECT_EQ(strips().size(), 2U);

    // Media the engine does not play shows no strips.
    GetMediaController()->currentMedia = nullptr;
    panel->UpdateUserInterfaceAudioChannels();
    QApplication::processEvents();
    EXPECT_TRUE(strips().empty());
    GetMediaController()->currentMedia = engine;
}

TEST_F(SidebarInspector, TheVersionMenuListsActiveVersionsLastFirstThenAll) {
    // Two active versions around which the order can be seen: A comes before B here, so the menu
    // must list B, A and then "All". C is not active and gets no entry, though it is the current
    // version.
    movie->mireloVersions = {
        {"id-a", "", "A", "ACTIVE"}, {"id-b", "", "B", "ACTIVE"}, {"id-c", "", "C", "PROMOTED"}};
    movie->mireloVersionId = "id-c";
    panel->UpdateMireloVersionsMenu();
    QToolButton* button = panel->ui->toolButton_versions;
    QStringList texts;
    for (QAction* action : button->menu()->actions()) {
        texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"B", "A", "All"}));
    EXPECT_EQ(button->text(), "C") << "a current version that is not active still names it";
    // Choosing an entry changes the button's text: the last entry gives "ALL" and the first gives
    // "B".
    button->menu()->actions().last()->trigger();
    EXPECT_EQ(button->text(), "ALL");
    button->menu()->actions().first()->trigger();
    EXPECT_EQ(button->text(), "B");
}

TEST_F(SidebarInspector, ThumbnailCompletionsInOneSecondRefreshOnceNowAndOnceLater) {
    // The clock stands still, so all ten calls below fall at the same moment, and the later
    // refresh cannot come from the clock moving on.
    Sidebar::thumbnailClock = [] { return int64_t{100}; };
    MireloBrowserWidget* browser = panel->GetMireloBrowserWidget();
    Mirelo* mirelo = MireloInstance();
    mirelo->authToken = "token";
    // One listed asset whose keyframe the cache holds: a refresh shows what it holds now.
    QString keyframe = "http://127.0.0.1:9/keyframe.png";
    // Overwrites the cached picture with one plain colour without telling the panel, so the colour
    // on screen tells which refresh drew it.
    auto holds = [&](QColor colour) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(colour);
        TheThumbnailCache()->addToThumbnailToCache(true, keyframe, image);
    };
    // Reads the middle pixel of the displayed thumbnail. Without a label or picture it returns an
    // invalid colour, which fails the comparison instead of crashing. Within this test the name
    // hides the fixture's list of notices.
    auto shown = [&] {
        auto* thumbnail = browser->findChild<QLabel*>("thumbnail");
        const QImage image = thumbnail ? thumbnail->pixmap().toImage() : QImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    };
    MireloAsset asset;
    asset.id = "A1";
    asset.title = "Shot";
    asset.keyframeUrl = keyframe;
    mirelo->assetList = {asset};
    holds(Qt::red);
    panel->SetSidebarView(0);
    ASSERT_EQ(shown(), QColor(Qt::red));
    holds(Qt::green);
    for (int i = 0; i < 10; ++i) {
        // Only the first call finds green; the other nine find blue. Green afterwards proves that
        // the first call refreshed at once and that none of the later ones did.
        holds(i < 1 ? Qt::green : Qt::blue);
        panel->throttleAssetThumbnails();
    }
    EXPECT_EQ(shown(), QColor(Qt::green)) << "one refresh at once";
    EXPECT_TRUE(panel->assetThumbnailRefreshPending);
    // Lets the event loop run past the one second delay, so the pending refresh can happen and
    // pick up blue.
    settle(1200);
    EXPECT_EQ(shown(), QColor(Qt::blue)) << "and one a second later";
    EXPECT_FALSE(panel->assetThumbnailRefreshPending);
    // The clock is static and the list and cache are shared, so they would otherwise carry over
    // into later tests.
    Sidebar::thumbnailClock = nullptr;
    mirelo->assetList.clear();
    TheThumbnailCache()->removeThumbnailFromCache(true, keyframe);
}

TEST_F(SidebarInspector, TheShareListFiltersByTitleAndExpiryAndShowsTitlesAsTyped) {
    Mirelo* mirelo = MireloInstance();
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(3);
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    mirelo->shares.resize(3);
    for (int i = 0; i < 3; ++i) {
        const char* titles[] = {"<b>Alpha</b>", "Beta", "alpine"};
        mirelo->shares[i].id = QString::number(i + 1);
        mirelo->shares[i].title = titles[i];
        // Only "Beta" has expired, so the list starts with two rows and shows three once the
        // filter is set to index 0.
        mirelo->shares[i].expires = 1 == i ? past : later;
    }
    QTableWidget* table = panel->ui->mireloSharesTableWidget;
    panel->UpdateUserInterfaceMireloShares();
    EXPECT_EQ(table->rowCount(), 2) << "active shares only";
    panel->ui->comboBox_shareFilter->setCurrentIndex(0);
    EXPECT_EQ(table->rowCount(), 3);
    // The search ignores case: "alp" finds "<b>Alpha</b>" and "alpine" but not "Beta".
    panel->ui->lineEdit_shareSearch->setText("alp");
    ASSERT_EQ(table->rowCount(), 2);
    auto* cell = qobject_cast<MireloListShareCell*>(table->cellWidget(0, 0));
    ASSERT_NE(cell, nullptr);
    // The full text is compared because an elided label may show a shortened one.
    EXPECT_EQ(cell->findChild<ElidedLabel*>("label_title")->fullText(), "<b>Alpha</b>");
    EXPECT_EQ(cell->findChild<ElidedLabel*>("label_title")->textFormat(), Qt::PlainText);
}
