/*
 * Exercises the small building blocks of the dialogs: the wrapping layout, the click-to-jump
 * slider, the tint cache, the version menu, the information model and the two combo boxes. Most
 * checks give a widget fixed sizes or names and compare positions, texts or values worked out by
 * hand. The tint cache and the playlist are shared by the whole process, so the cache is measured
 * by its change in count and the playlist is reset before and after use.
 */
#include "app/dialogs/clickableslider.h"
#include "app/dialogs/comparecombobox.h"
#include "app/dialogs/elidedcombobox.h"
#include "app/dialogs/flowlayout.h"
#include "app/dialogs/infomodel.h"
#include "app/dialogs/tintcache.h"
#include "app/dialogs/translationstrings.h"
#include "app/dialogs/versionmenu.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QAction>
#include <QApplication>
#include <QWheelEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Widgets, FlowLayoutWrapsAndClearDeletes) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 0, 0, 0);
    // QPointer turns null when its widget is deleted, which lets the end of the test tell deletion
    // from mere removal out of the layout.
    QList<QPointer<QWidget>> children;
    for (int i = 0; i < 5; ++i) {
        auto* child = new QWidget(&host);
        child->setFixedSize(100, 30);
        flow->addWidget(child);
        children << child;
    }
    host.resize(250, 200);
    host.show();
    // Two children of 100 fit into 250 and a third would end at 300, so the rows hold 2, 2 and 1
    // children. Three rows of 30 give the height of 90 checked below.
    flow->setGeometry(QRect(0, 0, 250, 200));
    const int rows[] = {0, 0, 30, 30, 60};
    const int columns[] = {0, 100, 0, 100, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(QPoint(columns[i], rows[i]), children[i]->pos()) << i;
    }
    EXPECT_EQ(90, flow->heightForWidth(250));
    flow->clear();
    EXPECT_EQ(0, flow->count());
    for (const QPointer<QWidget>& child : children) {
        // No event loop runs after clear(), so the widgets have to be deleted at once and not
        // merely scheduled for it.
        EXPECT_TRUE(child.isNull());
    }
}

TEST(Widgets, ClickableSliderJumpsToThePress) {
    ClickableSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 20);
    slider.show();
    QSignalSpy changes(&slider, &QSlider::valueChanged);
    struct Case {
        int x;
        int atLeast, atMost;
    };
    // On a 200 pixel slider from 0 to 100, x = 195 is near 97 and x = 100 near 50. The ranges
    // leave room for the handle and margins of the style.
    for (const Case& c : {Case{195, 90, 100}, Case{100, 40, 60}, Case{2, 0, 5}}) {
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(c.x, 10));
        EXPECT_GE(slider.value(), c.atLeast) << c.x;
        EXPECT_LE(slider.value(), c.atMost) << c.x;
        EXPECT_EQ(slider.valueAt(QPoint(c.x, 10)), slider.value());
    }
    // Each press must change the value once, with no intermediate page step before the jump.
    EXPECT_EQ(3, changes.count());
}

TEST(Widgets, TintCacheKeysAndColoursByPixel) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dot.png");
    QImage source(8, 8, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    // One opaque pixel on a transparent picture is enough to show both halves of tinting: the
    // colour is replaced where there is something to see, and empty pixels stay empty.
    source.setPixelColor(4, 4, Qt::white);
    source.save(path);

    EXPECT_EQ(TintCache::key(path, QSize(8, 8), Qt::red),
              TintCache::key(path, QSize(8, 8), QColor(255, 0, 0)));
    EXPECT_NE(TintCache::key(path, QSize(8, 8), Qt::red),
              TintCache::key(path, QSize(8, 8), Qt::green));
    // The size is part of the key, so even one pixel of height gives a separate entry.
    EXPECT_NE(TintCache::key(path, QSize(8, 8), Qt::red),
              TintCache::key(path, QSize(8, 9), Qt::red));

    const QImage tinted = TintCache::tinted(path, QSize(8, 8), QColor(0, 128, 255));
    EXPECT_EQ(QColor(0, 128, 255), tinted.pixelColor(4, 4));
    EXPECT_EQ(0, tinted.pixelColor(0, 0).alpha());
    // The cache may already hold other pictures, so the count is compared before and after the
    // same request instead of with a fixed number.
    const int cached = TintCache::cachedCount();
    TintCache::tinted(path, QSize(8, 8), QColor(0, 128, 255));
    EXPECT_EQ(cached, TintCache::cachedCount());
    const QPixmap pixmap = TintCache::tintedPixmap(path, QSize(8, 8), QColor(0, 128, 255));
    EXPECT_EQ(QColor(0, 128, 255), pixmap.toImage().pixelColor(4, 4));
}

TEST(Widgets, VersionMenuOrdersByNumberAndGroupsInTens) {
    // The actions belong to this object, which is declared before the menu and therefore destroyed
    // after it.
    QObject owner;
    auto make = [&owner](const QStringList& names) {
        QList<QAction*> actions;
        for (const QString& name : names) {
            actions << new QAction(name, &owner);
        }
        return actions;
    };
    VersionMenu menu;
    // Sorted as text, v10 and v11 would come before v2; the expected order shows that the numbers
    // are compared.
    menu.setVersionActions(make({"v11", "v2", "v10"}));
    QStringList texts;
    for (QAction* action : menu.actions()) {
        texts << action->text();
    }
    EXPECT_EQ(QStringList({"v2", "v10", "v11"}), texts);

    QStringList many;
    // The names are made from 12 down to 1, so a correct order can come only from the menu.
    for (int i = 12; i >= 1; --i) {
        many << QString("shot v%1").arg(i);
    }
    menu.setVersionActions(make(many));
    ASSERT_EQ(2, menu.actions().size());
    // Groups break at multiples of ten: versions 1 to 9 share the first submenu and version 10
    // opens the second.
    EXPECT_EQ("v1 - v9", menu.actions()[0]->text().toStdString());
    ASSERT_TRUE(menu.actions()[1]->menu());
    EXPECT_EQ("shot v10", menu.actions()[1]->menu()->actions()[0]->text().toStdString());
}

TEST(Widgets, InfoModelRowsAndToolTips) {
    InfoModel model;
    model.addItem("Frames", "48");
    QString value = "50";
    model.setItemValue(value, 0);
    EXPECT_EQ("Name", model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_EQ("Value", model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_EQ("50", model.data(model.index(0, 1), Qt::DisplayRole).toString());
    // The tool tip on the name column uses the new value 50, not the 48 the row was added with.
    EXPECT_EQ("Frames: 50", model.data(model.index(0, 0), Qt::ToolTipRole).toString());
}

TEST(Widgets, ElidedComboBoxElidesInTheMiddleAndTurnsOnlyWithFocus) {
    const QString name = "shot_010_comp_lighting_pass_beauty_v012.exr";
    ElidedComboBox box;
    box.addItems({name, "v2", "v3"});
    EXPECT_EQ(Qt::ClickFocus, box.focusPolicy());
    box.resize(140, 26);
    box.show();
    struct Case {
        int width;
        bool icon;
    };
    // The second case stores its text length here and the third compares with it, so the case
    // without an icon has to run first at the same width.
    int narrowWithoutIcon = 0;
    for (const Case& c : {Case{800, false}, Case{140, false}, Case{140, true}}) {
        SCOPED_TRACE(c.width);
        box.resize(c.width, 26);
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        // An empty icon clears the one from an earlier case, since the same box is used
        // throughout.
        box.setItemIcon(0, c.icon ? QIcon(icon) : QIcon());
        const QString shown = box.shownText();
        if (c.width == 800) {
            EXPECT_EQ(name, shown);
            continue;
        }
        // Both ends stay: the middle goes.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("sh")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("xr")) << shown.toStdString();
        EXPECT_LT(box.fontMetrics().horizontalAdvance(shown), c.width);
        if (c.icon) {
            EXPECT_LT(shown.size(), narrowWithoutIcon) << "the icon's room is kept free";
        } else {
            narrowWithoutIcon = static_cast<int>(shown.size());
        }
    }
    // Eliding affects only what is painted; the current text is still the full name.
    EXPECT_EQ(name, box.currentText());

    auto turn = [&box] {
        const QPointF at(10, 10);
        // An angle of -120 is one notch of an ordinary wheel turned downwards, which moves to the
        // next entry.
        QWheelEvent wheel(at, box.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &wheel);
        return wheel.isAccepted();
    };
    box.clearFocus();
    // An event that is not accepted goes on to the parent, so a scrolling page keeps moving when
    // the pointer passes over a box without focus.
    EXPECT_FALSE(turn()) << "left to the scrolling parent";
    EXPECT_EQ(0, box.currentIndex());
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(box.hasFocus());
    turn();
    EXPECT_EQ(1, box.currentIndex());
}

TEST(Widgets, CompareEntriesNameTheItemAndItsDownload) {
    ResetPlaylistControllerForTests();
    PlaylistController* playlist = GetPlaylistController();
    Movie* plain = playlist->NewMovie("/media/shot_010.mov", "shot_010");
    Movie* coming = playlist->NewMovie("/media/shot_020.mov", "shot_020");
    coming->downloading = true;
    coming->transferProgress = 42;
    struct Case {
        QVariant id;
        const char* name;
        const char* status;
    };
    // An invalid id leaves both texts blank, while the id 9999, which matches no item, gets a
    // status but no name. The transfer progress of 42 is shown as a whole percentage.
    const Case cases[] = {
        {QVariant(), "", ""},
        {QVariant(plain->id), "shot_010", ""},
        {QVariant(coming->id), "shot_020", "Downloading: 42%"},
        {QVariant(9999u), "", "No Version To Compare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toString().toStdString());
        QString name;
        QString status;
        CompareComboBoxDelegate::EntryTexts(c.id, name, status);
        EXPECT_EQ(c.name, name.toStdString());
        EXPECT_EQ(c.status, status.toStdString());
    }
    ResetPlaylistControllerForTests();
}

} // namespace

// The shared texts the upload, sign-in and service browsers show, each the system's own.
TEST(Widgets, TheSharedTextsAreTheSystemsOwn) {
    const std::pair<QString, const char*> texts[] = {
        {TranslationStrings::UploadHashError(), "Hash Error"},
        {TranslationStrings::GetConnectingString(), "Connecting...."},
        {TranslationStrings::GetIntegrationsErrorString(), "Error updating page"},
        {TranslationStrings::GetShotgunConnectionErrorString(), "Error connecting to server..."},
        {TranslationStrings::GetShotgunVersionErrorString(), "Version error..."},
        {TranslationStrings::ShotgunVersionNotValidForCut(),
         "Some versions are not valid for their cut."},
    };
    for (const auto& [text, expected] : texts) {
        EXPECT_EQ(expected, text.toStdString());
    }
}
