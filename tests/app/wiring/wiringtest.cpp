#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/hook.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/servicehooks.h"
#include "app/core/startup.h"
#include "app/core/surfaceformat.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/mediapdf.h"
#include "app/media/movieexport.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/playlist/playlistviewhooks.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"
#include "app/viewing/saveframecontroller.h"

#include <engine/core/Context.h>
#include <engine/device/Init.h>
#include <engine/qtwidget/Init.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QTextStream>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

const QString tableHeading = "### Hook slots not connected yet";

//! The rows of the notes' table: slot name -> the neighbour it waits for.
std::map<std::string, std::string> documentedSlots(bool& found) {
    std::map<std::string, std::string> rows;
    QFile file(MIRELO_ARCHITECTURE_NOTES);
    found = false;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return rows;
    }
    QTextStream in(&file);
    static const QRegularExpression row(R"(^\|\s*`([^`]+)`\s*\|\s*(.*?)\s*\|\s*$)");
    bool inTable = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed() == tableHeading) {
            inTable = found = true;
            continue;
        }
        if (inTable && line.startsWith('#')) {
            break;
        }
        if (inTable) {
            const QRegularExpressionMatch match = row.match(line);
            if (match.hasMatch()) {
                rows[match.captured(1).toStdString()] = match.captured(2).toStdString();
            }
        }
    }
    return rows;
}

//! Every slot name of which some live instance is empty.
std::set<std::string> emptySlots() {
    std::set<std::string> empty;
    for (const HookSlotState& slot : ListHookSlots()) {
        if (!slot.connected) {
            empty.insert(slot.name);
        }
    }
    return empty;
}

//! Makes every hook table exist, so that a table nobody reached at start is listed too.
void touchEveryTable() {
    GetApplicationHooks();
    GetServiceHooks();
    GetPlaylistHooks();
    GetPlaylistViewHooks();
    GetMediaControllerHooks();
    GetAnnotationHooks();
    GetViewerLinks();
}

void processEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

} // namespace

// The start of app/main.cpp, from the engine context to the shown main window (its
// controllers and dialogs are made by their own construction), kept off the network.
TEST(Wiring, TheHookSlotsLeftEmptyAreTheOnesTheNotesList) {
    if (QGuiApplication::platformName() == "offscreen") {
        GTEST_SKIP() << "No display to open the window on";
    }
    auto context = vl::system::Context::create();
    vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    vl::device::init(context);
    QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));

    GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
    GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
    GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");

    GetVlrController()->SetContext(context);
    setColourStyle();
    GetOcioController();
    GetCompareController();
    GetDisplayStore();
    GetSaveFrameController();
    QByteArray geometry;
    QByteArray state;
    LoadLanguageAndMainWindowGeo(*qApp, geometry, state);
    auto window = std::make_unique<MainWindow>();
    window->restoreGeometry(geometry);
    window->restoreState(state, 0);
    window->show();
    processEventsFor(1500);
    touchEveryTable();

    const std::set<std::string> empty = emptySlots();
    bool found = false;
    const std::map<std::string, std::string> documented = documentedSlots(found);

    std::ostringstream differences;
    for (const std::string& name : empty) {
        if (!documented.count(name)) {
            differences << "  empty in the program, not in the table: " << name << "\n";
        }
    }
    for (const auto& [name, waitsFor] : documented) {
        if (!empty.count(name)) {
            differences << "  in the table, not an empty slot of the program: " << name << "\n";
        }
    }
    std::ostringstream table;
    table << tableHeading.toStdString() << "\n\n| slot | waits for |\n|---|---|\n";
    for (const std::string& name : empty) {
        const auto row = documented.find(name);
        table << "| `" << name << "` | "
              << (row != documented.end() ? row->second : std::string("(name the neighbour)"))
              << " |\n";
    }
    EXPECT_TRUE(found) << "No heading \"" << tableHeading.toStdString() << "\" in "
                       << MIRELO_ARCHITECTURE_NOTES;
    EXPECT_TRUE(differences.str().empty())
        << "The hook slots left empty differ from the table in " << MIRELO_ARCHITECTURE_NOTES
        << ":\n"
        << differences.str() << "\nThe table as the program stands:\n\n"
        << table.str();

    window.reset();
    ViewController::instance.reset();
    ResetVlrControllerForTests();
}
