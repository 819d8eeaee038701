/*
 * Drives the orvane script module's sign-in call and the ways versions get into the playlist. A
 * sign-in call names a Python function, which receives the url, user and key in a later script, so
 * the tests drain before they look at calls, the list that the fixture's f fills. With
 * signInValidated set in the dialog the call is queued straight away; without it the name is kept
 * in the window until a validation succeeds. The last tests add versions and check the current
 * item, the stored ids and the missing file.
 */
#include "tests/app/scripting/scriptmodulestestsupport.h"

#include "app/core/filelog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelogindialog.h"

#include "tests/fakes/httpstestserver.h"

namespace {

using scriptmodulestest::ScriptModulesTest;

class ScriptOrvaneModule : public ScriptModulesTest {
protected:
    void SetUp() override {
        ScriptModulesTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = "https://tracking.example.org";
        state->orvaneUser = "reviewer";
        state->orvaneApiKey = "key-0123456789-secret";
        // Both names stay in Python's globals, so later scripts can name f and value() can read
        // what it recorded, in order of the calls.
        run("calls = []\ndef f(url, user, key):\n    calls.append((url, user, key))\n");
    }
    // Sets the dialog's flag by hand; no sign-in is run for it.
    void validated(bool on) { window->orvaneDialog->signInValidated = on; }

    static QString pythonLog() {
        return mirelo::apptest::readTextFile(FileLog::GetLogFolder() + "/Mirelo Player/python.txt");
    }
};

TEST_F(ScriptOrvaneModule, ASignedInFunctionIsCalledOnceAfterTheScriptWithTheCredentials) {
    validated(true);
    EXPECT_EQ("0\n\n", run("korvalaOrvane.LoginIntoOrvane('f')\nprint(len(calls))").toStdString())
        << "the call comes as a script of its own";
    drain();
    EXPECT_EQ("[('https://tracking.example.org', 'reviewer', 'key-0123456789-secret')]",
              value("calls").toStdString());

    // With the log on, the asking script is logged and the key never is.
    GetApplicationState()->logPython = true;
    console->RunScript("korvalaOrvane.LoginIntoOrvane('f')");
    // Two drains leave room for the asking script and then for the call that it queues.
    drain();
    drain();
    // Switched off before the checks, so that their own scripts stay out of the log read below.
    GetApplicationState()->logPython = false;
    EXPECT_EQ("2", value("len(calls)").toStdString());
    const QString log = pythonLog();
    // This also shows that logging worked at all: an empty log would pass the check for the key.
    EXPECT_TRUE(log.contains("korvalaOrvane.LoginIntoOrvane('f')")) << log.toStdString();
    EXPECT_FALSE(log.contains("key-0123456789-secret")) << log.toStdString();
}

TEST_F(ScriptOrvaneModule, CredentialsArriveUnchangedAndRunNoCode) {
    validated(true);
    // Holds both kinds of quote, a backslash and a line break, then text that would end a quoted
    // argument and set a global. Pasted unescaped into a script, it would break the syntax or run
    // as code.
    const QString user = "o'neil \\ \"x\"\n'); injected = True #";
    GetApplicationState()->orvaneUser = user.toStdString();
    run("korvalaOrvane.LoginIntoOrvane('f')");
    drain();
    EXPECT_EQ("1", value("len(calls)").toStdString());
    EXPECT_EQ(user, value("calls[0][1]"));
    EXPECT_EQ("False", value("'injected' in globals()").toStdString());

    // A name that is no identifier is reported and nothing is queued.
    const QString pane = run("korvalaOrvane.LoginIntoOrvane('f(); injected = True #')");
    EXPECT_TRUE(pane.contains("is not the name of a Python function")) << pane.toStdString();
    // There is no drain before this, so a call queued for the refused name would still be waiting
    // here.
    EXPECT_TRUE(console->queued.empty());
    EXPECT_EQ("False", value("'injected' in globals()").toStdString());
}

TEST_F(ScriptOrvaneModule, WithoutAValidatedSignInTheFunctionWaitsForTheValidation) {
    validated(false);
    // No g is defined in Python. One name is held at a time, so the second request overwrites the
    // first and g must not be called.
    run("korvalaOrvane.LoginIntoOrvane('g')\nkorvalaOrvane.LoginIntoOrvane('f')");
    EXPECT_EQ("f", window->orvanePythonFunctionName.toStdString()) << "the last name is kept";
    drain();
    EXPECT_EQ("[]", value("calls").toStdString()) << "refused credentials call nothing";
    EXPECT_EQ(MainWindow::OrvaneValidationForPythonAPI,
              window->orvaneLoginDialog->validationPurpose)
        << "the stored sign-in is validated with the service";

    // A validation that succeeds hands the kept name its call.
    validated(true);
    // Called directly in place of an answer from the service. The flag has to be set first, as the
    // same request with it unset called nothing above.
    window->SetupBrowserForValidation(MainWindow::OrvaneValidationForPythonAPI);
    drain();
    EXPECT_EQ("1", value("len(calls)").toStdString());
}

TEST_F(ScriptOrvaneModule, AddedVersionsAreNotMadeCurrent) {
    const unsigned int first = addItem("first");
    // Something has to be current beforehand, or the check that the added version did not take its
    // place would show nothing.
    GetPlaylistController()->ChangeToMovie(first);
    const std::string path = writeFile("version.pdf", "version");
    run("korvalaOrvane.AddMovieForOrvane(r'" + QString::fromStdString(path) +
        "', 'Version 3', 'av-3', 'review-1', 'list-1')");
    EXPECT_EQ(first, current());
    const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
    ASSERT_EQ(2u, order.size());
    // The new version goes after the item already there; the assertion on the size guards this
    // index.
    Movie* added = GetPlaylistController()->GetMovie(order[1]);
    EXPECT_EQ("av-3", added->orvaneAssetVersionId);
    EXPECT_EQ("review-1", added->orvaneReviewId);
    EXPECT_EQ("list-1", added->orvaneListId);
}

// The original-file road on a machine that cannot reach the service's own client (nothing maps
// the service's disks here): the box says so, and each version is still in the playlist,
// missing, for Locate to find.
TEST_F(ScriptOrvaneModule, TheOriginalFileRoadWithoutTheServiceSaysSoAndAddsTheVersionsMissing) {
    // A None entry in sys.modules makes Python's import raise even where the package is installed,
    // so the test takes the same road on any machine.
    run("import sys\nsys.modules['orvane_api'] = None\n"); // "import orvane_api" fails
    PlaylistController* playlist = GetPlaylistController();
    for (const char* id : {"v-7", "v-8"}) {
        std::string component = "c1", version = id, review = "r1", list = "l1", resource,
                    name = std::string("show/shot_") + id;
        playlist->AddLocalMovieForOrvane(component, version, review, list, resource, name, false);
        drain();
    }
    // The box can come later than the drains, so it is waited for, up to five seconds.
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ("Error connecting to orvane: An error occured connecting to orvane, please check "
              "your orvane credentials.",
              boxes.value(0).toStdString());
    ASSERT_EQ(2u, playlist->GetPlaylistOrder().size());
    for (const char* id : {"v-7", "v-8"}) {
        SCOPED_TRACE(id);
        std::string version = id;
        Movie* added = playlist->GetMovieOrvaneAssetVersion(version);
        ASSERT_NE(nullptr, added);
        ASSERT_EQ(version, added->orvaneAssetVersionId);
        // The name was given as show/shot_v-7, and the item is called shot_v-7: the part up to the
        // slash is dropped.
        EXPECT_EQ(std::string("shot_") + id, added->name);
        EXPECT_TRUE(added->filePath.empty()) << "missing, not a file";
        EXPECT_EQ("r1", added->orvaneReviewId);
    }
}

} // namespace
