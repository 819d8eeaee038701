/*
 * Drives the command line controller through parsing, error reporting and running, against real
 * files in a temporary directory. SetCommandLineArgs only checks a list and records its arguments;
 * RunCommandLineArgs carries them out through service hooks, which the tests replace with lambdas
 * that log into a local vector, so order can be compared as a whole. Some hooks finish within
 * their call, while others take a callback and hold back everything after them until it is called.
 * Controller and hooks are reached through global getters, so the fixture resets them around each
 * test. Message boxes appear only once the event loop has turned, hence the processEvents calls
 * before boxes are counted.
 */
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/servicehooks.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>

namespace {

// Gives each test its own directory with one entry per kind of bare path the parser tells apart:
// media, session, timeline, unrelated file and folder. The upper-case extensions of S.MVS and
// cut.OTIO make the tests cover matching without regard to case.
class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        ResetCommandLineContollerForTests();
        std::ofstream(dir / "a.mov") << "x";
        std::ofstream(dir / "b.mov") << "x";
        std::ofstream(dir / "S.MVS") << "{}";
        std::ofstream(dir / "notes.txt") << "x";
        std::ofstream(dir / "cut.OTIO") << "{}";
        std::filesystem::create_directories(dir / "folder");
    }
    void TearDown() override {
        // The lambdas set by a test capture its locals by reference, and those are gone by now; a
        // hook left in place would write to dead objects when a later test runs the controller.
        GetServiceHooks() = ServiceHooks();
        ResetCommandLineContollerForTests();
    }
    std::string p(const std::string& name) const { return (dir / name).string(); }

    // Flattens the recorded arguments to "name=value" in list order. The name is the option as
    // spelled without its dashes, so "--open s2" gives "open=s2", and an option without a value
    // gives "c=". The controller is fetched anew on each call, so this stays right after a reset.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& a : GetCommandLineContoller()->arguments()) {
            out.push_back(a->name + "=" + a->value);
        }
        return out;
    }

    mirelo::test::TempDir dir;
};

} // namespace

TEST_F(CommandLine, ParsesTheOptionTable) {
    struct Case {
        std::vector<std::string> args;
        bool valid;
        std::vector<std::string> recorded;
    };
    const std::string mov = p("a.mov");
    // Expected results by rule: the first entry is the program name and is skipped; one or two
    // dashes work for short and long names, three do not; a failed list records nothing. Repeats
    // are judged by spelling, so "-o s1 -o s2" fails while "-o s1 --open s2" passes, and "-a" may
    // repeat. A link makes the whole list valid with nothing recorded, even when an unknown option
    // follows it. Debugging switches are accepted but leave no argument.
    const std::vector<Case> cases = {
        {{}, true, {}},
        {{"prog"}, true, {}},
        {{"prog", "-a"}, false, {}},
        {{"prog", "--addfile", "--addfolder", "x"}, false, {}},
        {{"prog", "-o", "s1", "-o", "s2"}, false, {}},
        {{"prog", "-o", "s1", "--open", "s2"}, true, {"o=s1", "open=s2"}},
        {{"prog", "-a", mov, "-a", p("b.mov")}, true, {"a=" + mov, "a=" + p("b.mov")}},
        {{"prog", "---a", mov}, false, {}},
        {{"prog", "-addfile", mov, "--a", "x"}, true, {"addfile=" + mov, "a=x"}},
        {{"prog", mov, "-c"}, true, {"a=" + mov, "c="}},
        {{"prog", "--nosuch"}, false, {}},
        // A bare path that opens nothing is skipped, not fatal; the others are kept.
        {{"prog", p("folder")}, true, {}},
        {{"prog", p("notes.txt")}, true, {}},
        {{"prog", p("missing.mov")}, true, {}},
        {{"prog", p("missing.mov"), mov}, true, {"a=" + mov}},
        {{"prog", "-missing.mov", mov}, false, {}},
        {{"prog", p("S.MVS")}, true, {"o=" + p("S.MVS")}},
        // A timeline is added as Files > Add Media adds it.
        {{"prog", p("cut.OTIO"), mov}, true, {"a=" + p("cut.OTIO"), "a=" + mov}},
        {{"prog", "-a", mov, "duruvadezira://mirelo/addasset?asset_ids=1", "--nosuch"}, true, {}},
        {{"prog", "-s", "--logpython"}, true, {"s=", "logpython="}},
        {{"prog", "--debugwebengine", "-a", mov}, true, {"a=" + mov}},
        {{"prog", "-qmljsdebugger=port:1", "-f", p("folder")}, true, {"f=" + p("folder")}},
    };
    for (const auto& c : cases) {
        // Without a fresh controller, arguments recorded by one case could show up in the next
        // one's result.
        ResetCommandLineContollerForTests();
        EXPECT_EQ(c.valid, GetCommandLineContoller()->SetCommandLineArgs(c.args))
            << testing::PrintToString(c.args);
        EXPECT_EQ(c.recorded, names()) << testing::PrintToString(c.args);
    }
}

TEST_F(CommandLine, NamesTheArgumentItDidNotUnderstandBeforeTheHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Lists with an empty error also follow failing ones, so a message left over from an earlier
    // list would be caught. The first list shows that a missing bare path is no parse error.
    const std::string mov = p("a.mov");
    const std::vector<Case> cases = {
        {{"prog", mov, p("x.mov"), p("b.mov")}, ""},
        {{"prog", "--nosuch"}, "'--nosuch': unknown option"},
        {{"prog", "-a"}, "'-a': needs <filename>"},
        {{"prog", "-o", "s1", "-o", "s2"}, "'-o': given more than once"},
        {{"prog", mov, "duruvadezira://mirelo/addasset?asset_ids=1"}, ""},
        {{"prog", mov}, ""},
    };
    auto* controller = GetCommandLineContoller();
    for (const auto& c : cases) {
        controller->SetCommandLineArgs(c.args);
        EXPECT_EQ(c.error, controller->ParseError()) << testing::PrintToString(c.args);
        controller->ClearArguments();
    }
    // The cause comes first, on the error stream; the option list follows it.
    controller->SetCommandLineArgs({"prog", mov, "--nosuch"});
    // DisplayHelp ends the process, so it runs in the child process of a death test. The pattern
    // is anchored at both ends: the error stream must hold the cause and nothing else, which means
    // the option list may not be written there.
    EXPECT_EXIT(controller->DisplayHelp(), testing::ExitedWithCode(255),
                "^'--nosuch': unknown option\n$");
}

TEST_F(CommandLine, PathsThatOpenNothingAreNamedInOneBoxAfterTheOthersOpen) {
    std::vector<std::string> calls;
    auto& hooks = GetServiceHooks();
    hooks.addMovie = [&](const std::string& path, bool, int) {
        calls.push_back("add " + std::filesystem::path(path).filename().string());
    };
    std::vector<QString> boxes;
    // Logs into the same vector as the adds, so a box shown too early would appear among them in
    // the comparison below.
    GetApplicationHooks().showMessage = [&](const QString& title, const QString& text) {
        calls.push_back("box");
        boxes.push_back(title + "|" + text);
    };
    const std::string missing = p("x.mov");
    auto* controller = GetCommandLineContoller();
    // "-a" takes its path as it is: a "\\" is part of a name here, and a path naming nothing
    // adds no item.
    std::ofstream(dir / "sh010\\a.mov") << "x";
    const std::string gone = p("gone.mov");
    ASSERT_TRUE(
        controller->SetCommandLineArgs({"prog", missing, p("a.mov"), p("folder"), p("notes.txt"),
                                        p("b.mov"), "-a", gone, "-a", p("sh010\\a.mov")}));
    EXPECT_EQ("", controller->ParseError());
    // Three, not four: the bare missing path, the folder and the text file are set aside while
    // parsing. The missing path given with "-a" is recorded as an argument and found out only
    // during the run.
    EXPECT_EQ(3U, controller->UnopenedPaths().size());
    controller->RunCommandLineArgs();
    EXPECT_EQ((std::vector<std::string>{"add a.mov", "add b.mov", "add sh010\\a.mov"}), calls)
        << "no box yet";
    // The box is posted to the event loop rather than shown within the run, so it needs one turn
    // to appear.
    QCoreApplication::processEvents();
    // One box carries all four paths, each with its own reason, in the order they were given.
    ASSERT_EQ(1U, boxes.size());
    EXPECT_EQ(("Files Not Opened|These files given to the program could not be opened:\n\n'" +
               missing + "': no such file\n'" + p("folder") +
               "': a folder (add folders with --addfolder)\n'" + p("notes.txt") +
               "': not a media or session file\n'" + gone + "': no such file")
                  .c_str(),
              boxes[0].toStdString());
    // Showing the box empties the list, so the same paths are not reported a second time.
    EXPECT_TRUE(controller->UnopenedPaths().empty());

    // A list that fails drops its skipped paths with the rest; a good list names none.
    ASSERT_FALSE(controller->SetCommandLineArgs({"prog", missing, "--nosuch"}));
    EXPECT_TRUE(controller->UnopenedPaths().empty());
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", p("a.mov")}));
    controller->RunCommandLineArgs();
    QCoreApplication::processEvents();
    // Still the one box from before: neither the rejected list nor the good one added another.
    EXPECT_EQ(1U, boxes.size());
    // TearDown restores the service hooks only, so this lambda, which refers to local vectors, has
    // to be removed here.
    GetApplicationHooks().showMessage = nullptr;
}

TEST_F(CommandLine, HelpListsTheVisibleOptions) {
    EXPECT_EQ("\nMirelo Player [options]\n\nOptions:\n\n"
              "-a --addfile <filename>\n"
              "-f --addfolder <foldername>\n"
              "-o --open <sessionfile>\n"
              "-c --clearplaylist \n"
              "\n",
              GetCommandLineContoller()->HelpText());
    // The empty pattern matches any error output; only the exit code is checked here.
    EXPECT_EXIT(GetCommandLineContoller()->DisplayHelp(), testing::ExitedWithCode(255), "");
}

TEST_F(CommandLine, RunsClearFirstThenTheRestInOrder) {
    std::vector<std::string> calls;
    auto& hooks = GetServiceHooks();
    hooks.clearPlaylist = [&] { calls.push_back("clear"); };
    hooks.addMovie = [&](const std::string& path, bool active, int digits) {
        calls.push_back("add " + std::filesystem::path(path).filename().string() +
                        (active ? " active" : "") + " " + std::to_string(digits));
    };
    hooks.loadSession = [&](const std::string& path, QString&) {
        calls.push_back("session " + std::filesystem::path(path).filename().string());
        // The hook itself stores the path, so the later check on lastUsedSessionFilePath shows
        // that the rest of the run leaves it as the load set it.
        GetApplicationState()->SetLastUsedSessionFilePath(path);
        return true;
    };
    // The name arrives already filled with the folder's last path component, which is why the log
    // reads "folder folder 0".
    hooks.addFolder = [&](const std::string&, std::string& name, bool& active, int depth) {
        calls.push_back("folder " + name + (active ? " active" : "") + " " + std::to_string(depth));
    };
    hooks.runScriptFile = [&](const QString& path) {
        calls.push_back("run " + path.toStdString());
    };
    hooks.releaseReadAhead = [&] { calls.push_back("release read-ahead"); };
    auto* controller = GetCommandLineContoller();
    ASSERT_TRUE(
        controller->SetCommandLineArgs({"prog", p("a.mov"), "-a", p("b.mov"), "-o", p("S.MVS"),
                                        "-f", p("folder"), "-r", "x.py", "--clearplaylist", "-l"}));
    // The file read ahead while the window is built is the one opened first.
    EXPECT_EQ(p("a.mov"), controller->FirstFileToOpen());
    controller->RunCommandLineArgs();
    // "--clearplaylist" stands near the end of the list yet runs first; the others keep their
    // order. Releasing the read-ahead comes last, after everything that opens files.
    EXPECT_EQ((std::vector<std::string>{"clear", "add a.mov 9", "add b.mov 9", "session S.MVS",
                                        "folder folder 0", "run x.py", "release read-ahead"}),
              calls);
    // A run uses up its arguments, so a second run would not open the same files again.
    EXPECT_TRUE(controller->arguments().empty());
    EXPECT_TRUE(controller->FirstFileToOpen().empty());
    EXPECT_EQ(p("S.MVS"), GetApplicationState()->lastUsedSessionFilePath);

    // A folder added in turns holds the arguments after it, and a list forwarded meanwhile,
    // until its last add.
    calls.clear();
    std::function<void()> folderDone;
    hooks.addFolderInTurns = [&](const std::string&, std::string& name, bool&,
                                 std::function<void()> done) {
        calls.push_back("folder in turns " + name);
        // Keeping the callback without calling it leaves the folder unfinished, which lets the
        // test look at the state in between.
        folderDone = std::move(done);
    };
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", "-f", p("folder"), "-r", "x.py"}));
    controller->RunCommandLineArgs();
    // A new list is accepted while the first is still held, and must neither replace nor overtake
    // what is left of it.
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", "-r", "y.py"}));
    controller->RunCommandLineArgs();
    EXPECT_EQ((std::vector<std::string>{"folder in turns folder"}), calls);
    ASSERT_TRUE(folderDone);
    folderDone();
    // The single callback releases both lists. Each ends with its own read-ahead release, so the
    // second starts only after the first is complete.
    EXPECT_EQ((std::vector<std::string>{"folder in turns folder", "run x.py", "release read-ahead",
                                        "run y.py", "release read-ahead"}),
              calls);

    // So does a session file read in turns; one that did not load is named with its reason,
    // and one that ends within the call holds nothing.
    calls.clear();
    std::function<void(bool, const QString&)> sessionDone;
    hooks.loadSessionInTurns = [&](const std::string& path,
                                   std::function<void(bool, const QString&)> done) {
        const std::string name = std::filesystem::path(path).filename().string();
        calls.push_back("session in turns " + name);
        // Calling back before returning covers a load that ends at once: the controller must go on
        // to the next argument without waiting.
        if ("quick.mvs" == name) {
            done(true, QString());
        } else {
            sessionDone = std::move(done);
        }
    };
    std::vector<QString> boxes;
    GetApplicationHooks().showMessage = [&](const QString&, const QString& text) {
        boxes.push_back(text);
    };
    // Neither session file exists on disk, yet the hook is called for both: unlike a path given
    // with "-a", one given with "-o" reaches the hook, which reports the failure.
    ASSERT_TRUE(controller->SetCommandLineArgs(
        {"prog", "-o", p("quick.mvs"), "--open", p("long.mvs"), "-r", "x.py"}));
    controller->RunCommandLineArgs();
    EXPECT_EQ((std::vector<std::string>{"session in turns quick.mvs", "session in turns long.mvs"}),
              calls);
    ASSERT_TRUE(sessionDone);
    // A failed load still releases the arguments after it; the reason passed here ends up in the
    // message box.
    sessionDone(false, "the file is empty");
    EXPECT_EQ((std::vector<std::string>{"session in turns quick.mvs", "session in turns long.mvs",
                                        "run x.py", "release read-ahead"}),
              calls);
    QCoreApplication::processEvents();
    ASSERT_EQ(1U, boxes.size());
    EXPECT_TRUE(boxes[0].endsWith("long.mvs': the file is empty")) << boxes[0].toStdString();
    GetApplicationHooks().showMessage = nullptr;

    // A script waits for the start-up's work and runs in a turn of its own: not within the
    // call that carries out the list; what follows it, and a list forwarded meanwhile, wait
    // for it.
    calls.clear();
    std::vector<std::function<void()>> afterStartUp;
    hooks.afterStartUp = [&](std::function<void()> work) {
        calls.push_back("after start-up");
        afterStartUp.push_back(std::move(work));
    };
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", "-r", "x.py", p("a.mov")}));
    controller->RunCommandLineArgs();
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", p("b.mov")}));
    controller->RunCommandLineArgs();
    // Only the request to wait is logged. Even a.mov, which needs no script, stays behind x.py
    // because order within the list is kept.
    EXPECT_EQ((std::vector<std::string>{"after start-up"}), calls);
    ASSERT_EQ(1U, afterStartUp.size());
    // Plays the part of the finished start-up. The script, the rest of its list and the forwarded
    // list all run within this call.
    afterStartUp.front()();
    EXPECT_EQ((std::vector<std::string>{"after start-up", "run x.py", "add a.mov 9",
                                        "release read-ahead", "add b.mov 9", "release read-ahead"}),
              calls);
}

// A name that is not UTF-8 opens by its bytes, given bare, with "-a" or as a folder's.
TEST_F(CommandLine, ANameThatIsNotUtf8IsOpenedByItsBytes) {
    // Neither \xff\xfe nor a lone \xe9 is valid UTF-8, so a round trip through QString would
    // replace these bytes and the resulting path would name no file.
    const std::string movie = p("clip-\xff\xfe.mov");
    const std::string other = p("shot-\xe9.mov");
    const std::string folder = p("plates-\xe9");
    std::ofstream(movie) << "x";
    std::ofstream(other) << "x";
    std::filesystem::create_directories(folder);
    std::vector<std::string> calls;
    auto& hooks = GetServiceHooks();
    // Logs the full path untouched, so the comparison below is byte for byte.
    hooks.addMovie = [&](const std::string& path, bool, int) { calls.push_back(path); };
    hooks.addFolder = [&](const std::string& path, std::string& group, bool&, int) {
        calls.push_back(path + " as " + group);
    };
    auto* controller = GetCommandLineContoller();
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", movie, "-a", other, "-f", folder}));
    EXPECT_TRUE(controller->UnopenedPaths().empty());
    controller->RunCommandLineArgs();
    EXPECT_EQ((std::vector<std::string>{movie, other, folder + " as plates-\xe9"}), calls);
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", movie}));
    EXPECT_TRUE(controller->OpensOnlyLocalFiles());
}
