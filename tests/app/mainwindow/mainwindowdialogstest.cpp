#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"

#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace {

using mainwindowtest::WindowTest;

//! The controls a dialog shows besides its buttons: visible widgets that are neither push
//! buttons, nor button boxes, nor bare containers.
int controlsBesidesButtons(QWidget* dialog) {
    int count = 0;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(dialog) || qobject_cast<QPushButton*>(child) ||
            qobject_cast<QDialogButtonBox*>(child) ||
            child->metaObject() == &QWidget::staticMetaObject) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(child);
            label && label->text().isEmpty() && label->pixmap().isNull()) {
            continue;
        }
        ++count;
    }
    return count;
}

std::set<QWidget*> shownWindows() {
    std::set<QWidget*> out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QDialog*>(widget)) {
            out.insert(widget);
        }
    }
    return out;
}

TEST_F(WindowTest, EveryDialogOfTheHelpToolsAndViewMenusHasItsControls) {
    MainWindow window;
    window.show();
    auto* ui = window.ui.get();
    struct Case {
        const char* menu;
        QAction* action;
        const char* dialog;
        //! The entry is enabled only with a current item.
        bool needsItem = false;
    };
    const Case cases[] = {
        {"Help", ui->actionMovie_Inspector, "MovieInspectorDialog"},
        {"Help", ui->actionCheck_For_Updates, "CheckForUpdatesDialog"},
        {"Help", ui->actionAbout, "AboutBox"},
        {"Tools", ui->actionTimecode, "TimeCodeDialog"},
        {"Tools", ui->actionModify_Frame_Rate, "ChangeFrameRateDialog"},
        {"View", ui->actionGo_To, "GotoDialog"},
        {"View", ui->actionLocation_Folders, "LocationFoldersDialog"},
        {"View", ui->actionOutput_Device, "OutputDeviceDialog"},
        {"Tools", ui->actionAudio_Channels, "AudioChannelsDialog"},
        {"Tools", ui->actionAudio_Sync, "AudioSyncDialog"},
        {"File", ui->actionAdd_Media_plus_Audio, "MediaPlusAudioDialog"},
        {"Tools", ui->actionColour_Grading, "ColourGlueDialog"},
        {"Tools", ui->actionColour_Meter, "ColourMeterDialog"},
        {"Tools", ui->actionDrawing_Colour, "ColourPickerDialog"},
        {"Tools", ui->actionMasking, "MaskingDialog"},
        {"Tools", ui->actionGhosting, "GhostingDialog"},
        {"Edit", ui->actionPreferences, "PreferencesDialog"},
        {"Dev", ui->actionLog_Viewer, "LogDialog"},
        {"View", ui->actionCompare, "CompareDialog", true},
        {"View", ui->action360_Video, "Video360Dialog", true},
    };
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        if (c.needsItem && !c.action->isEnabled()) {
            Movie* item = GetPlaylistController()->NewMovie("/nowhere/shot_010.mov", "shot_010");
            GetMediaController()->currentMovieId = item->id;
            window.UpdateMenuItems();
        }
        ASSERT_TRUE(c.action->isEnabled()) << c.menu;
        const std::set<QWidget*> before = shownWindows();
        // The dialog while it is open (a modal one is gone once it is closed).
        QPointer<QWidget> found;
        bool seen = false;
        int controls = -1;
        auto look = [&] {
            for (QWidget* widget : shownWindows()) {
                if (!before.count(widget) && widget->objectName() == c.dialog) {
                    found = widget;
                    seen = true;
                    controls = controlsBesidesButtons(widget);
                    widget->grab().save(QString(MIRELO_TEST_OUTPUT) + "/menu_" + c.dialog + ".png");
                }
            }
        };
        // A modal dialog is looked at from its own event loop, then closed. The timer ends
        // with the case, so it never fires into the next one.
        QTimer modalCheck;
        modalCheck.setSingleShot(true);
        QObject::connect(&modalCheck, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                look();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        modalCheck.start(0);
        c.action->trigger();
        QApplication::processEvents();
        if (!seen) {
            look();
        }
        ASSERT_TRUE(seen) << c.menu;
        EXPECT_GT(controls, 0) << c.menu;
        if (found && found->isVisible()) {
            found->close();
        }
    }
}

} // namespace
