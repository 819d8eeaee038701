#include "app/annotations/annotationhooks.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/hook.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/servicehooks.h"
#include "app/core/surfaceformat.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/program.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/playlist/playlisthooks.h"
#include "app/sidepanel/sidebar.h"
#include "app/transfer/filetransferaccountselectiondialog.h"
#include "app/viewer/glwidget.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

#include "tests/app/mirelo/heldmireloqueue.h"
#include "tests/support/TestSupport.h"

#include <engine/core/Context.h>
#include <engine/device/Init.h>
#include <engine/qtwidget/Init.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    GetMediaControllerHooks();
    GetAnnotationHooks();
    GetViewerLinks();
}

//! The hook tables some of whose slots the program connected.
std::set<std::string> connectedTables() {
    std::set<std::string> tables;
    for (const HookSlotState& slot : ListHookSlots()) {
        if (slot.connected) {
            tables.insert(slot.name.substr(0, slot.name.find('.')));
        }
    }
    return tables;
}

//! A call through one slot of a connected table, and whether its owner saw it: the slot
//! reaches the program's own object, not some other that happens to answer.
struct Probe {
    const char* slot;
    std::function<bool()> calledAndSeen;
};

//! The session file given on the command line, loaded in turns through the session
//! controller: the load ends, and the controller makes it the last used session.
bool sessionLoadsInTurns() {
    mirelo::test::TempDir dir;
    const std::string path = (dir / "wiring-probe.mvs").string();
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        file.write(R"({"groups": [], "movies": []})");
    }
    GetApplicationState()->SetLastUsedSessionFilePath(std::string());
    bool ended = false;
    bool loaded = false;
    GetServiceHooks().loadSessionInTurns(path, [&](bool ok, const QString&) {
        ended = true;
        loaded = ok;
    });
    QElapsedTimer waited;
    waited.start();
    while (!ended && waited.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return loaded && GetApplicationState()->lastUsedSessionFilePath == path;
}

//! At least one call per connected table; a slot the command line needs from the start has a
//! call of its own.
std::map<std::string, std::vector<Probe>> probes() {
    return {
        {"ApplicationHooks",
         {{"addColourProfile",
           [] {
               QJsonObject profile;
               profile["name"] = "Wiring probe";
               GetApplicationHooks().addColourProfile(profile);
               const OCIOProfile* added = GetOcioController()->GetOcioProfile("Wiring probe");
               return added && added->name == "Wiring probe";
           }}}},
        {"ServiceHooks",
         {{"showOnScreenMessage",
           [] {
               GetServiceHooks().showOnScreenMessage("Wiring probe", 0);
               const auto& shown = GetViewController()->GetRenderTarget()->onScreenMessages;
               return std::any_of(shown.begin(), shown.end(), [](const OnScreenMessage& message) {
                   return message.text == "Wiring probe";
               });
           }},
          {"loadSessionInTurns", sessionLoadsInTurns}}},
        {"MediaControllerHooks",
         {{"assetServiceLoad",
           [] {
               // The asset's live updates are asked of a service that answers nowhere.
               GetApplicationState()->mireloBaseUrl = "https://127.0.0.1:9";
               GetMediaControllerHooks().assetServiceLoad(0, "wiring-probe", "");
               const bool subscribed = MireloInstance()->assetSocketClient != nullptr;
               MireloInstance()->resetAssetChangesInMireloSocket();
               return subscribed;
           }}}},
        {"PlaylistHooks",
         {{"assetServiceRefreshUrl",
           [] {
               // The client asks for the asset's files; the held queue keeps the request off
               // the network.
               HeldMireloQueue held;
               GetPlaylistHooks().assetServiceRefreshUrl("wiring-probe", 0);
               const auto requests = held.requests();
               return std::any_of(requests.begin(), requests.end(), [](const auto& request) {
                   return request.first.contains("/assets/wiring-probe/");
               });
           }}}},
        {"ViewerLinks",
         {{"openLocalFileBrowser",
           [] {
               GetApplicationState()->preferredMireloBrowserUI = 0;
               GetViewerLinks().openLocalFileBrowser();
               MainWindow* window = getMainWindow();
               return window &&
                      window->getSidebar()->GetMireloBrowserWidget()->LocalFilesViewShown();
           }}}},
    };
}

//! The engine context as main makes it, with the program kept off the network.
std::shared_ptr<vl::system::Context> engineContext() {
    auto context = vl::system::Context::create();
    vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    vl::device::init(context);
    QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));
    GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
    GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
    GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
    return context;
}

void processEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

} // namespace

// The program as app/main.cpp builds it (its construction, `Program`, from the engine context to
// the shown main window), kept off the network.
TEST(Wiring, TheHookSlotsLeftEmptyAreTheOnesTheNotesListAndEachTableReachesItsOwner) {
    if (QGuiApplication::platformName() == "offscreen") {
        MIRELO_SKIP_MISSING() << "No display to open the window on";
    }
    const auto context = engineContext();
    auto program = std::make_unique<Program>(*qApp, context);
    processEventsFor(1500);
    // The dialogs made in turns after the first show connect slots of their own (the update
    // check's answer, the asset browser's local files); on a loaded machine the turns take
    // longer than the wait above.
    QElapsedTimer made;
    made.start();
    while (!program->window().DeferredDialogsMade() && made.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_TRUE(program->window().DeferredDialogsMade());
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

    const std::map<std::string, std::vector<Probe>> calls = probes();
    for (const std::string& tableName : connectedTables()) {
        const auto probed = calls.find(tableName);
        if (probed == calls.end()) {
            ADD_FAILURE() << "No call through " << tableName
                          << " is probed: name one of its connected slots in probes()";
            continue;
        }
        for (const Probe& probe : probed->second) {
            EXPECT_TRUE(probe.calledAndSeen())
                << tableName << "." << probe.slot << " did not reach its owner";
        }
    }

    program.reset();
}

// A new run with transfer accounts in the user's store: the program knows their kinds when it
// reads the preferences, and "Configure Accounts" of "Add From Server" opens their editors.
TEST(Wiring, StoredTransferAccountsLoadAsTheirKindsAndConfigureAccountsOpensTheirEditors) {
    if (QGuiApplication::platformName() == "offscreen") {
        MIRELO_SKIP_MISSING() << "No display to open the window on";
    }
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        store.beginGroup("Main");
        store.beginWriteArray("fileTransferAccounts");
        store.setArrayIndex(0);
        store.setValue("fileTransferAccount",
                       R"({"accountName":"Server","scheme":"ftp","host":"127.0.0.1","port":2121})");
        store.setArrayIndex(1);
        store.setValue("fileTransferAccount",
                       R"({"accountName":"Dailies","scheme":"s3","bucket":"dailies"})");
        store.endArray();
    }
    const auto context = engineContext();
    auto program = std::make_unique<Program>(*qApp, context);
    const auto& accounts = GetApplicationState()->fileTransferAccounts;
    ASSERT_EQ(2u, accounts.size());
    EXPECT_EQ(TransferAccountKind::FTP, accounts[0]->kind());
    EXPECT_EQ(TransferAccountKind::S3, accounts[1]->kind());

    FileTransferAccountSelectionDialog* selection =
        program->window().fileTransferAccountSelectionDialog;
    selection->show();
    selection->updateUI();
    EXPECT_EQ(2, selection->accountTable->rowCount());
    selection->findChild<QPushButton*>("pushButton_configureAccounts")->click();
    QWidget* editors = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "TransferAccountsWindow") {
            editors = widget;
        }
    }
    ASSERT_NE(nullptr, editors);
    ASSERT_TRUE(editors->isVisible());
    auto* table = editors->findChild<QTableWidget*>("accountTable");
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(2, table->rowCount());
    // Selecting the S3 account shows its editor; Add makes a new FTP account in the FTP editor.
    emit table->cellClicked(1, 1);
    auto* stack = editors->findChild<QStackedWidget*>("stackedWidget");
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ("S3TransferAccountWidget", stack->currentWidget()->objectName());
    editors->findChild<QPushButton*>("pushButtonAddAccount")->click();
    EXPECT_EQ(3, table->rowCount());
    EXPECT_EQ(3u, accounts.size());
    EXPECT_EQ("FTPTransferAccountWidget", stack->currentWidget()->objectName());
    processEventsFor(300);
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    EXPECT_TRUE(editors->grab().save(MIRELO_TEST_OUTPUT_DIR "/transferaccounts.png"));
    // The selection window follows the list.
    EXPECT_EQ(3, selection->accountTable->rowCount());

    // Closing the editors keeps the accounts for the next run.
    editors->close();
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        store.beginGroup("Main");
        EXPECT_EQ(3, store.beginReadArray("fileTransferAccounts"));
        store.endArray();
    }
    program.reset();
}
