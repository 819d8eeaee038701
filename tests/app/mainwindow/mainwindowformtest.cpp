#include "tests/app/mainwindow/mainwindowformtable.h"

#include "app/mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

//! The entries of a menu by object name; "-" for a separator.
QStringList entriesOf(const QMenu* menu) {
    QStringList names;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            names << "-";
        } else if (action->menu()) {
            names << action->menu()->objectName();
        } else {
            names << action->objectName();
        }
    }
    return names;
}

class MainWindowForm : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<MainWindow>(); }
    void TearDown() override { window.reset(); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowForm, HasEveryActionWithItsTextShortcutAndSettings) {
    // The form as the designer left it: the window's menu refresh changes what is enabled.
    QMainWindow form;
    Ui_MainWindow formUi;
    formUi.setupUi(&form);
    QSet<QString> named;
    for (const auto& expected : mainwindowform::actions) {
        SCOPED_TRACE(expected.name);
        auto* action = form.findChild<QAction*>(expected.name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(action, nullptr);
        named << expected.name;
        EXPECT_EQ(action->text(), QString(expected.text));
        EXPECT_EQ(action->shortcut(), QKeySequence(expected.shortcut, QKeySequence::NativeText));
        EXPECT_EQ(action->isCheckable(), expected.checkable);
        EXPECT_EQ(action->isChecked(), expected.checked);
        // Qt disables an action while it is hidden.
        EXPECT_EQ(action->isEnabled(), expected.enabled && expected.visible);
        EXPECT_EQ(action->isVisible(), expected.visible);
        if (*expected.toolTip) {
            EXPECT_EQ(action->toolTip(), QString(expected.toolTip));
        }
        EXPECT_EQ(action->statusTip(), QString(expected.statusTip));
        if (*expected.icon) {
            EXPECT_FALSE(action->icon().pixmap(24, 24).isNull());
        }
    }
    // Nothing besides: every named action of the window is one of the table.
    for (QAction* action : form.findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        if (!action->objectName().isEmpty()) {
            EXPECT_TRUE(named.contains(action->objectName())) << action->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowForm, HasEveryMenuWithItsEntriesInOrder) {
    // The form as designed, before the window fills its dynamic menus and mode states.
    QMainWindow form;
    Ui_MainWindow formUi;
    formUi.setupUi(&form);
    QStringList bar;
    for (QAction* action : form.menuBar()->actions()) {
        bar << (action->menu() ? action->menu()->objectName() : action->objectName());
    }
    QStringList expectedBar;
    for (const char* name : mainwindowform::menuBar) {
        expectedBar << name;
    }
    EXPECT_EQ(bar, expectedBar);

    for (const auto& expected : mainwindowform::menus) {
        SCOPED_TRACE(expected.name);
        auto* menu = form.findChild<QMenu*>(expected.name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString(expected.title));
        QStringList entries;
        for (const char* entry : expected.entries) {
            entries << entry;
        }
        EXPECT_EQ(entriesOf(menu), entries);
    }
}

TEST_F(MainWindowForm, SharedDefaultShortcutsGoToBothActions) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> shared = {
        {"Ctrl+B", {"actionRaise_Selected_To_Top", "actionCheckerboard"}},
        {"Alt+3", {"actionEllipse", "actionCircle"}},
        {"Alt+5", {"actionLine", "actionEraser"}},
        {"Ctrl+Shift+L", {"actionShow_Playlist", "actionPlaylist"}},
        {"Alt+7", {"actionText", "actionZoom"}},
        {"Alt+8", {"actionLaser", "actionColor_Picker"}},
        {"B", {"actionCompare_Show_B", "actionToggle_Banner"}},
    };
    for (const auto& [keys, names] : shared) {
        for (const char* name : names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(window->findChild<QAction*>(name)->shortcut(),
                      QKeySequence(keys, QKeySequence::NativeText));
        }
    }
    // The hidden playback action leaves Ctrl+F to full screen.
    EXPECT_FALSE(window->ui->actionFrame_Playback->isVisible());
    EXPECT_TRUE(window->ui->actionFullscreen->isVisible());
}

TEST_F(MainWindowForm, BuildsTheWindowAndItsWidgetTree) {
    EXPECT_EQ(window->objectName(), "MainWindow");
    // The form's title; the refresh then names the window after the current item (none here).
    QMainWindow form;
    Ui_MainWindow formUi;
    formUi.setupUi(&form);
    EXPECT_EQ(form.windowTitle(), "Tobrik");
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->size(), QSize(1440, 900));
    EXPECT_EQ(window->minimumSize(), QSize(1200, 550));

    // The widgets of the form by object name and class.
    const std::vector<std::pair<const char*, const char*>> widgets = {
        {"centralwidget", "QWidget"},
        {"bannerWidget", "QWidget"},
        {"label_bannerName", "ElidedLabel"},
        {"sidebarSplitter", "QSplitter"},
        {"movieContainerWidget", "QWidget"},
        {"stackedWidget", "QStackedWidget"},
        {"sidebar", "Sidebar"},
        {"hiddenTextEdit", "ScreenNotesTextEdit"},
        {"timelineContainer", "TimelineContainer"},
        {"timelineSlider", "TimelineSlider"},
        {"controlsContainer", "QWidget"},
        {"playlistComboBox", "PlaylistComboBox"},
        {"selectColourToolButton", "ColourPickerButton"},
        {"playButton", "QToolButton"},
        {"pushButton_userIcon", "QPushButton"},
    };
    for (const auto& [name, className] : widgets) {
        SCOPED_TRACE(name);
        auto* widget = window->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), className);
    }

    const auto* splitter = window->ui->sidebarSplitter;
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(splitter->handleWidth(), 15);
    EXPECT_FALSE(splitter->childrenCollapsible());
    EXPECT_EQ(splitter->widget(0), window->ui->movieContainerWidget);
    EXPECT_EQ(splitter->widget(1), window->ui->sidebar);
    EXPECT_EQ(window->ui->sidebar->minimumWidth(), 615);

    const auto* slider = window->ui->timelineSlider;
    EXPECT_EQ(slider->maximum(), 9999);
    EXPECT_EQ(slider->pageStep(), 0);
    EXPECT_EQ(slider->maximumHeight(), 15);
    EXPECT_EQ(slider->palette().color(QPalette::Active, QPalette::Highlight), QColor(147, 91, 162));
    EXPECT_EQ(slider->palette().color(QPalette::Disabled, QPalette::Highlight), QColor(70, 70, 70));

    EXPECT_EQ(window->ui->hiddenTextEdit->size(), QSize(0, 0));
    EXPECT_EQ(window->ui->hiddenTextEdit->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window->ui->hiddenTextEdit->lineWrapMode(), QTextEdit::NoWrap);
    // Without media the refresh shows the placeholder of the time style (2: timecode).
    EXPECT_EQ(window->ui->timeCodeToolButtonText->text(), "--:--:--:--");
    EXPECT_EQ(window->ui->playButton->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(window->ui->loopButton->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(window->ui->drawingToolsToolButton->text(), "...");
    EXPECT_EQ(window->ui->playlistComboBox->iconSize(), QSize(40, 40));
    EXPECT_FALSE(window->ui->playButton->icon().pixmap(24, 24).isNull());
}

TEST_F(MainWindowForm, ActionContextsNameActionsOfTheForm) {
    // The constructor's menu refresh built the list: one record for each action of the table
    // that needs control or media.
    EXPECT_EQ(window->actionContextList.size(), 69u);
    window->BuildActionContextList();
    ASSERT_EQ(window->actionContextList.size(), 69u);
    QSet<QString> names;
    for (const ActionContext& context : window->actionContextList) {
        EXPECT_NE(window->findChild<QAction*>(context.actionName), nullptr)
            << context.actionName.toStdString();
        EXPECT_TRUE(context.needsControl || context.needsMedia) << context.actionName.toStdString();
        EXPECT_FALSE(names.contains(context.actionName)) << context.actionName.toStdString();
        names.insert(context.actionName);
    }
    const auto& first = window->actionContextList.front();
    EXPECT_EQ(first.actionName, "actionAdd_Media");
    EXPECT_TRUE(first.needsControl);
    EXPECT_FALSE(first.needsMedia);
    const auto& last = window->actionContextList.back();
    EXPECT_EQ(last.actionName, "actionRender_non_scaled_1_1");
    EXPECT_FALSE(last.needsControl);
    EXPECT_TRUE(last.needsMedia);
    // Rebuilding replaces the records.
    window->BuildActionContextList();
    EXPECT_EQ(window->actionContextList.size(), 69u);
}

TEST_F(MainWindowForm, EachActionReachesItsHandlerOnceThroughTheTable) {
    // No handler is also a slot that the form's by-name connection would connect a second time.
    const QMetaObject* meta = window->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QByteArray name = meta->method(i).name();
        EXPECT_FALSE(name.startsWith("on_action") && name.endsWith("_triggered"))
            << name.toStdString();
    }
    // Each action reaches its handler through exactly one connection: a disconnect finds it
    // once. Actions that share a handler each have their own.
    using Command = void (MainWindow::*)();
    const std::pair<QAction*, Command> commands[] = {
        {window->ui->actionAdd_Media, &MainWindow::on_actionAdd_Media_triggered},
        {window->ui->actionQuit, &MainWindow::on_actionQuit_triggered},
        {window->ui->actionPencil, &MainWindow::on_actionPencil_triggered},
        {window->ui->actionPlaylist, &MainWindow::on_actionPlaylist_triggered},
        {window->ui->actionShow_Playlist, &MainWindow::on_actionPlaylist_triggered},
        {window->ui->actionAdd_Notes, &MainWindow::openMireloComments},
    };
    for (const auto& [action, handler] : commands) {
        EXPECT_TRUE(QObject::disconnect(action, &QAction::triggered, window.get(), handler))
            << action->objectName().toStdString();
        EXPECT_FALSE(QObject::disconnect(action, &QAction::triggered, window.get(), handler))
            << action->objectName().toStdString();
    }
    EXPECT_TRUE(QObject::disconnect(window->ui->actionRedChannel, &QAction::triggered, window.get(),
                                    &MainWindow::on_actionRedChannel_triggered));
    EXPECT_TRUE(QObject::disconnect(window->ui->actionEdit_Timeline, &QAction::triggered,
                                    window.get(), &MainWindow::on_actionEdit_Timeline_triggered));
}

TEST(MainWindowAccessor, FindsTheWindowByItsNameAndForgetsItWhenItIsGone) {
    EXPECT_EQ(getMainWindow(), nullptr);
    auto window = std::make_unique<MainWindow>();
    EXPECT_EQ(getMainWindow(), window.get());
    window.reset();
    EXPECT_EQ(getMainWindow(), nullptr);
}

TEST_F(MainWindowForm, ShowsTheWholeForm) {
    window->show();
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/mainwindow_form.png"));
}

} // namespace
