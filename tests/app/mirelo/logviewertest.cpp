// The request-log viewer: the log's records grouped per request, the reply's tree, and the
// viewer's buttons.

#include "dialogtestsupport.h"
#include "mirelofakeservice.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelomessageviewerdialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using mirelotest::choose;
using mirelotest::waitFor;

namespace {

// Opens the request-log viewer on a fixed text, on a log the client wrote itself and on files a
// user picks. ParseMireloLog() gathers the records into one task per request id, UpdateUI() lists
// the tasks that have a reply, and clicking a row fills the text and the tree. The live log file,
// the hooks and the view setting are shared by the process, so the fixture removes the file around
// each case and replaces the message box, which would otherwise wait for a user.
class LogViewer : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        // Boxes are noted as title and text in one string, so a case can compare both at once.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        QFile::remove(MireloMessageViewerDialog::LiveLogPath());
    }
    void TearDown() override {
        // The answer set by a test refers to variables of its body, which are gone by now, so it
        // must not stay for the next test.
        KVFileDialog::answerForTests = nullptr;
        QFile::remove(MireloMessageViewerDialog::LiveLogPath());
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        WindowTest::TearDown();
    }
    static QStringList listed(MireloMessageViewerDialog& viewer) {
        QStringList out;
        auto* list = viewer.findChild<QListWidget*>("listWidget_tasks");
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }
    static void clickRow(MireloMessageViewerDialog& viewer, int row) {
        auto* list = viewer.findChild<QListWidget*>("listWidget_tasks");
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    QStringList boxes;
};

//! The tree as lines of "depth key value", and which items are open.
void flatten(QTreeWidgetItem* item, int depth, QStringList& out) {
    // Two spaces of indent stand for one level. Passing the texts to a single arg() call fills
    // them in one pass, so a % sign in a reply's value is not taken for a place marker.
    out << QString("%1%2 %3%4")
               .arg(QString(depth * 2, ' '), item->text(0), item->text(1),
                    item->isExpanded() ? " (open)" : "");
    for (int i = 0; i < item->childCount(); ++i) {
        flatten(item->child(i), depth + 1, out);
    }
}

// T1 has other line ends, is sent with another address than it was queued with and gets two
// replies, the last with a blank line inside. T2's reply runs over two lines, T3 gets none, two
// replies carry no id, and T4's reply is empty.
const char* kFixture =
    "[28.12.26 10:00] Queuing task: T1\r\n"
    "[28.12.26 10:00] https://m.example/API/a/one/?x=1\r\n"
    "[28.12.26 10:00] Queuing task: T2\n"
    "[28.12.26 10:00] https://m.example/API/b/two%20words/\n"
    "[28.12.26 10:01] Sending task: T1\n"
    "[28.12.26 10:01] https://m.example/API/a/one/?x=2\n"
    "[28.12.26 10:01] Mirelo API rate: 2 calls/sec | peak: 2 | total: 2 | queued: 0\n"
    "[28.12.26 10:01] Response for task: T2\n"
    "[28.12.26 10:01] {\"first\":\n"
    "  1}\n"
    "[28.12.26 10:02] Response for task: T1\n"
    "[28.12.26 10:02] old reply\n"
    "[28.12.26 10:02] Response for task: T1\n"
    "[28.12.26 10:02] line one\n"
    "line two\n"
    "\n"
    "dropped after the blank line\n"
    "[28.12.26 10:03] Queuing task: T3\n"
    "[28.12.26 10:03] https://m.example/API/c/\n"
    "[28.12.26 10:03] Sending task: T3\n"
    "[28.12.26 10:03] https://m.example/API/c/\n"
    "[28.12.26 10:04] Response for task: \n"
    "[28.12.26 10:04] raw one\n"
    "[28.12.26 10:04] Response for task: \n"
    "[28.12.26 10:04] raw two\n"
    "[28.12.26 10:05] Queuing task: T4\n"
    "[28.12.26 10:05] https://m.example/API/d/\n"
    "[28.12.26 10:05] Response for task: T4\n"
    "[28.12.26 10:05] \n";

} // namespace

TEST_F(LogViewer, TheLogIsGroupedPerRequest) {
    MireloMessageViewerDialog viewer;
    ASSERT_TRUE(viewer.ParseMireloLog(QString(kFixture)));
    // The tasks stand in the order they first appear; the two replies without an id share one,
    // between T3 and T4.
    ASSERT_EQ(5U, viewer.tasks.size());
    struct Expected {
        const char *id, *url, *body, *at;
    };
    // For T1 the address of the sending replaces the queued one and the later reply the earlier,
    // while the time stays that of the queuing. The rate line between the records belongs to no
    // task.
    const Expected expected[] = {
        {"T1", "https://m.example/API/a/one/?x=2", "line one\nline two", "28.12.26 10:00"},
        {"T2", "https://m.example/API/b/two%20words/", "{\"first\":\n  1}", "28.12.26 10:00"},
        {"T3", "https://m.example/API/c/", "", "28.12.26 10:03"},
        {"", "", "raw two", ""},
        {"T4", "https://m.example/API/d/", "", "28.12.26 10:05"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i].id, viewer.tasks[i].taskId) << i;
        EXPECT_EQ(expected[i].url, viewer.tasks[i].requestUrl) << i;
        EXPECT_EQ(expected[i].body, viewer.tasks[i].responseBody) << i;
        EXPECT_EQ(expected[i].at, viewer.tasks[i].queuedAt) << i;
    }
    viewer.UpdateUI();
    // T3 and T4 have no reply text, so they are not listed. A row drops the host and the query and
    // decodes the path; the task without an id has no time, which leaves its brackets empty.
    EXPECT_EQ(
        (QStringList{"[28.12.26 10:00] /API/a/one/", "[28.12.26 10:00] /API/b/two words/", "[] "}),
        listed(viewer));
}

TEST_F(LogViewer, ARepliesTreeShowsItsMembersInOrder) {
    QTreeWidget tree;
    // QJsonObject keeps its keys sorted, so a comes before b although the text has b first. The
    // number in brackets is the count of members.
    ASSERT_TRUE(MireloMessageViewerDialog::LoadJsonIntoTree(&tree, "{\"b\":1,\"a\":[true,null]}"));
    ASSERT_EQ(1, tree.topLevelItemCount());
    QStringList lines;
    flatten(tree.topLevelItem(0), 0, lines);
    EXPECT_EQ((QStringList{"root {2} (open)", "  a [2]", "    0 true", "    1 null", "  b 1"}),
              lines);
    // The second load replaces the first tree. 1234567 is shown with six significant digits.
    ASSERT_TRUE(MireloMessageViewerDialog::LoadJsonIntoTree(&tree, "[1234567,\"x\",{}]"));
    lines.clear();
    flatten(tree.topLevelItem(0), 0, lines);
    EXPECT_EQ((QStringList{"root [3] (open)", "  0 1.23457e+06", "  1 x", "  2 {0}"}), lines);
    // A failed load also empties the tree, so the reply shown before does not stay.
    EXPECT_FALSE(MireloMessageViewerDialog::LoadJsonIntoTree(&tree, "not json"));
    EXPECT_EQ(0, tree.topLevelItemCount());
}

TEST_F(LogViewer, TheRequestQueuesLogReadsBackWithSecretsMasked) {
    // Declared before the window, so the service is still there while the window is destroyed.
    mirelotest::FakeMireloService fake(QJsonObject{
        {"accounts",
         QJsonArray{mirelotest::account("ann@example.com", "pw-secret", "TOKEN-SECRET")}}});
    ASSERT_NE(0, fake.port);
    MainWindow window;
    mirelotest::releaseNotesRead();
    // An automatic login could add requests of its own, and the log has to start with the login
    // made below.
    GetServiceHooks().tryAutoLogin = [] {};
    ApplicationState* state = GetApplicationState();
    // Logging must be on before Login(), or the first request would be missing from the file.
    state->mireloEnableLogging = true;
    state->mireloBaseUrl = fake.baseUrl().toStdString();
    state->mireloUsername = "ann@example.com";
    Mirelo* client = MireloInstance();
    client->SetLoginPassword("pw-secret");
    client->Login();
    ASSERT_TRUE(waitFor([&] { return !client->authToken.empty(); }));
    ASSERT_TRUE(waitFor([&] { return !fake.requests("GET /API/files/v1/storages/").isEmpty(); }));
    // The fake can record a request before the client has handled its reply. The extra 1.2 s let
    // the reply reach the log, as a request without one is not listed.
    waitFor([] { return false; }, 1200);
    MireloMessageViewerDialog* viewer = window.mireloMessageViewerDialog;
    // 1 selects the tree and 0 the text.
    state->mireloLogView = 1;
    viewer->show();
    ASSERT_TRUE(QMetaObject::invokeMethod(viewer, "LoadMireloLog"));
    const QStringList rows = listed(*viewer);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows[0].endsWith("] /API/auth/v1/auth/simple/login/")) << rows[0].toStdString();
    EXPECT_TRUE(rows.filter("/API/files/v1/storages/").size() == 1)
        << rows.join("\n").toStdString();
    for (const LogTask& task : viewer->tasks) {
        EXPECT_EQ(36, task.taskId.size()) << task.taskId.toStdString();
    }
    clickRow(*viewer, 0);
    auto* tree = viewer->findChild<QTreeWidget*>("treeWidget_response");
    ASSERT_EQ(1, tree->topLevelItemCount());
    QStringList lines;
    flatten(tree->topLevelItem(0), 0, lines);
    const QString all = lines.join("\n");
    // The key is still there, indented as a member of the root, while its value is masked.
    EXPECT_TRUE(all.contains("  token ")) << all.toStdString();
    EXPECT_FALSE(all.contains("TOKEN-SECRET")) << all.toStdString();
    // The file is read as well, so the secrets are known to be masked in what is written and not
    // just in what is shown.
    QFile file(MireloMessageViewerDialog::LiveLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    EXPECT_FALSE(log.contains("TOKEN-SECRET"));
    EXPECT_FALSE(log.contains("pw-secret"));
    mirelotest::windowShot(viewer, "asset_service_request_log.png");

    // A reply that is not JSON: its text, and no tree left from the one before.
    viewer->tasks.push_back({"X", "https://h/x/", "plain words", "28.12.26 10:00"});
    viewer->UpdateUI();
    // Row 0 is clicked first to fill the tree, as an empty one would otherwise say nothing about
    // the plain reply.
    clickRow(*viewer, 0);
    clickRow(*viewer, viewer->findChild<QListWidget*>("listWidget_tasks")->count() - 1);
    EXPECT_EQ("plain words", viewer->findChild<QTextEdit*>("textEdit_response")->toPlainText());
    EXPECT_EQ(0, tree->topLevelItemCount());
    viewer->close();
}

TEST_F(LogViewer, AnotherFileIsShownOnlyWhenItHoldsRequests) {
    // An output stream does not create folders.
    QDir().mkpath(QFileInfo(MireloMessageViewerDialog::LiveLogPath()).path());
    {
        // The inner block closes the file, so the text is written out before the viewer reads it.
        std::ofstream live(MireloMessageViewerDialog::LiveLogPath().toStdString());
        live << "[28.12.26 09:00] Queuing task: L1\n[28.12.26 09:00] https://h/live/\n"
                "[28.12.26 09:00] Response for task: L1\n[28.12.26 09:00] {}\n";
    }
    mirelo::test::TempDir dir;
    const std::string other = (dir / "other.txt").string();
    const std::string rates = (dir / "rates.txt").string();
    std::ofstream(other) << kFixture;
    // A regular log line that belongs to no request, so parsing this file finds nothing to show.
    std::ofstream(rates) << "[28.12.26 10:01] Mirelo API rate: 0 calls/sec | peak: 0 | total: 0\n";
    MireloMessageViewerDialog viewer;
    viewer.LoadMireloLog();
    EXPECT_EQ(QStringList{"[28.12.26 09:00] /live/"}, listed(viewer));
    auto* clear = viewer.findChild<QPushButton*>("pushButton_clearLog");
    auto* load = viewer.findChild<QPushButton*>("pushButton_loadLog");
    QString answer = QString::fromStdString(other);
    // The answer is captured by reference, so setting it later changes the next choice; an empty
    // one stands for a cancelled dialog. A dialog with another caption gets no file.
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        return "Mirelo Log File" == caption && !answer.isEmpty() ? QStringList{answer}
                                                                 : QStringList{};
    };
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(3, listed(viewer).size());
    // Clearing deletes the live log, so the button is off while another file is shown.
    EXPECT_FALSE(clear->isEnabled());
    // A cancelled choice keeps what is shown.
    answer.clear();
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(3, listed(viewer).size());
    clickRow(viewer, 0);
    // The reply comes from the chosen file, so its tasks outlived the cancel and not just its
    // rows.
    EXPECT_EQ("line one\nline two",
              viewer.findChild<QTextEdit*>("textEdit_response")->toPlainText());
    // Rate lines only: the error box, then the live log again.
    answer = QString::fromStdString(rates);
    QTest::mouseClick(load, Qt::LeftButton);
    // The list is compared as a whole, so the cancelled choice is known to have raised no box.
    EXPECT_EQ(QStringList{"Error reading Mirelo log file. | There was an error parsing the Mirelo "
                          "log file."},
              boxes);
    EXPECT_EQ(QStringList{"[28.12.26 09:00] /live/"}, listed(viewer));
    EXPECT_TRUE(clear->isEnabled());

    // Clearing asks first; "Yes" deletes the live log.
    bool yes = false;
    // The variable yes is read when the question comes, so one hook serves for both answers.
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString&, const QString&,
                                            const QString&) {
        boxes << title;
        return yes;
    };
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(MireloMessageViewerDialog::LiveLogPath()));
    yes = true;
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(MireloMessageViewerDialog::LiveLogPath()));
    EXPECT_TRUE(listed(viewer).isEmpty());
    EXPECT_EQ("Clear Mirelo Log", boxes.back());
}

TEST_F(LogViewer, SwitchingTheViewHandsOverThePanesHeight) {
    // Set before the viewer is built, so that it opens on the tree.
    GetApplicationState()->mireloLogView = 1;
    MireloMessageViewerDialog viewer;
    viewer.show();
    viewer.UpdateUI();
    auto* splitter = viewer.findChild<QSplitter*>("splitter");
    auto* text = viewer.findChild<QTextEdit*>("textEdit_response");
    auto* tree = viewer.findChild<QTreeWidget*>("treeWidget_response");
    // Gives the layout time to run before the pane sizes are read.
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(tree->isVisible());
    // The second pane is the text and the third the tree; a hidden pane has size 0.
    const QList<int> before = splitter->sizes();
    ASSERT_EQ(3, before.size());
    EXPECT_EQ(0, before[1]);
    choose(viewer.findChild<QComboBox*>("comboBox_response"), 0);
    EXPECT_EQ(0, GetApplicationState()->mireloLogView);
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(tree->isVisible());
    const QList<int> after = splitter->sizes();
    EXPECT_EQ(before[0], after[0]);
    // Sizes of [a, 0, b] become [a, b, 0]: the text takes the tree's height and the first pane
    // keeps its own.
    EXPECT_EQ(before[2], after[1]);
    EXPECT_EQ(0, after[2]);
}
