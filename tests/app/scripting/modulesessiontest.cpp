#include "tests/app/scripting/scriptmodulestestsupport.h"

#include "app/dialogs/busydialog.h"
#include "app/dialogs/translationstrings.h"
#include "app/session/logindialog.h"
#include "app/session/vexahelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

namespace {

using scriptmodulestest::ScriptModulesTest;

class ScriptSessionModule : public ScriptModulesTest {
protected:
    //! Runs the script; as soon as its call waits in the busy dialog, notes the dialog's text
    //! and closes it as the session controller does once the server has answered (no server
    //! answers here: the transport's failure would close it a moment later).
    QString runAnsweredByServer(const QString& script) {
        busyText.clear();
        QTimer::singleShot(0, window.get(), [this] {
            BusyDialog* busy = window->busyDialog;
            if (busy->isVisible()) {
                busyText = busy->GetText();
            }
            window->hideBusyDialog();
        });
        return run(script);
    }

    std::vector<std::string> names() {
        std::vector<std::string> out;
        PlaylistController* playlist = GetPlaylistController();
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            out.push_back(playlist->GetMovie(id)->name);
        }
        return out;
    }

    //! The address the client last asked the transport to connect to; empty when none.
    static std::string connectedTo() {
        const std::string prefix = "SessionConnectToServer ";
        const std::vector<std::string>& events = GetVexaController()->sessionEvents;
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->rfind(prefix, 0) == 0) {
                return it->substr(prefix.size());
            }
        }
        return std::string();
    }

    QString busyText;
};

TEST_F(ScriptSessionModule, JoinAndCreateConnectWithTheirTargetAndWaitForTheAnswer) {
    window->loginDialog->show();
    runAnsweredByServer("korvalaSession.JoinSyncSession('KEY-123')");
    EXPECT_EQ("Joining session KEY-123", busyText.toStdString());
    EXPECT_FALSE(window->loginDialog->isVisible()) << "the create-or-join dialog is closed";
    EXPECT_EQ("wss://" + GetVexa()->GetSyncServerAddress() + ":443", connectedTo());
    EXPECT_EQ("False", value("korvalaSession.IsSyncSession()").toStdString())
        << "no server answered";

    ApplicationState* state = GetApplicationState();
    state->useAltSyncServer = true;
    state->altSyncServer = "sync.example.org";
    state->altSyncServerProtocol = "ws";
    state->altSyncServerPort = 8080;
    runAnsweredByServer("korvalaSession.CreateSyncSession('reviewer', 'pa\"ss')");
    EXPECT_EQ("Connecting to sync.example.org", busyText.toStdString());
    EXPECT_EQ("ws://sync.example.org:8080", connectedTo());

    // A loopback server is refused once, and no busy dialog waits for an answer never coming.
    state->altSyncServer = "127.0.0.1";
    GetVexaController()->sessionEvents.clear();
    boxes.clear();
    runAnsweredByServer("korvalaSession.CreateSyncSession('reviewer', 'secret')");
    EXPECT_EQ("", busyText.toStdString());
    EXPECT_EQ("", connectedTo());
    EXPECT_EQ(QStringList{"Loopback Address Error: Server address cannot be a loopback address."},
              boxes);
}

TEST_F(ScriptSessionModule, InASessionJoinReturnsAtOnceAndCloseLeavesOrEnds) {
    Vexa* vexa = GetVexa();
    run("korvalaSession.CloseSyncSession()");
    EXPECT_FALSE(vexa->inSession);
    vexa->inSession = true;
    vexa->helper->sessionKey = "JOINED";
    GetVexaController()->sessionEvents.clear();
    runAnsweredByServer("korvalaSession.JoinSyncSession('OTHER')");
    EXPECT_EQ("", busyText.toStdString()) << "no busy dialog";
    EXPECT_EQ("", connectedTo());
    EXPECT_EQ("JOINED", value("korvalaSession.GetSyncSessionKey()").toStdString());

    // A guest leaves: the session is over for this program only.
    std::vector<std::string> sent;
    VexaController::AddSentTextObserverForTests(
        this, [&](const std::string& text) { sent.push_back(text); });
    run("korvalaSession.CloseSyncSession()");
    EXPECT_FALSE(vexa->inSession);
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const std::string& text) {
        return text.find("SvrCloseSession") != std::string::npos;
    }));
    // The host closes it for everybody.
    vexa->inSession = true;
    vexa->owner = true;
    run("korvalaSession.CloseSyncSession()");
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& text) {
        return text.find("SvrCloseSession") != std::string::npos;
    }));
    VexaController::RemoveSentTextObserverForTests(this);
}

TEST_F(ScriptSessionModule, TheDocumentAsTextOfAnEmptyPlaylist) {
    const QJsonDocument document =
        QJsonDocument::fromJson(value("korvalaSession.ToText()").toUtf8());
    ASSERT_TRUE(document.isObject());
    const QJsonValue movies = document.object().value("movies");
    const QJsonValue groups = document.object().value("groups");
    ASSERT_TRUE(movies.isArray());
    ASSERT_TRUE(groups.isArray());
    EXPECT_EQ(QJsonArray(), movies.toArray());
    // The playlist's own group that stands for all its items is no group of the user's.
    for (const QJsonValue& group : groups.toArray()) {
        EXPECT_EQ(TranslationStrings::GetAllFilesString(), group.toObject().value("name"));
        EXPECT_EQ(QJsonArray(), group.toObject().value("movieUUIDList").toArray());
    }
}

TEST_F(ScriptSessionModule, SavedAndLoadedOrWrittenAndReadTheSameItemsCome) {
    addItem("first");
    addItem("second");
    const std::vector<std::string> before = names();
    const QString file = folder.filePath("review.mvs");
    EXPECT_EQ("True", value("korvalaSession.Save(r'" + file + "')").toStdString());
    EXPECT_TRUE(QFile::exists(file));
    // A file that cannot be written answers False and stays no session of the user's.
    const QString unwritable = folder.filePath("missing/folder/review.mvs");
    EXPECT_EQ("False", value("korvalaSession.Save(r'" + unwritable + "')").toStdString());
    EXPECT_EQ(file.toStdString(), GetApplicationState()->lastUsedSessionFilePath);
    const std::vector<std::string>& recent = GetApplicationState()->GetRecentSessionFiles();
    EXPECT_NE(recent.end(), std::find(recent.begin(), recent.end(), file.toStdString()));

    run("korvalaSession.Clear()");
    EXPECT_TRUE(names().empty());
    run("korvalaSession.Load(r'" + file + "')");
    EXPECT_EQ(before, names()) << "after Save and Load";
    EXPECT_EQ(file.toStdString(), GetApplicationState()->lastUsedSessionFilePath);

    run("text = korvalaSession.ToText()\nkorvalaSession.Clear()");
    EXPECT_TRUE(names().empty());
    run("korvalaSession.FromText(text)");
    EXPECT_EQ(before, names()) << "after ToText, Clear and FromText";
}

} // namespace
