#include "app/core/applicationstate.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/servicehooks.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        ResetCommandLineContollerForTests();
        std::ofstream(dir / "a.mov") << "x";
        std::ofstream(dir / "b.mov") << "x";
        std::ofstream(dir / "S.MVS") << "{}";
        std::ofstream(dir / "notes.txt") << "x";
        std::filesystem::create_directories(dir / "folder");
    }
    void TearDown() override {
        GetServiceHooks() = ServiceHooks();
        ResetCommandLineContollerForTests();
    }
    std::string p(const std::string& name) const { return (dir / name).string(); }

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
        {{"prog", p("folder")}, false, {}},
        {{"prog", p("notes.txt")}, false, {}},
        {{"prog", p("missing.mov")}, false, {}},
        {{"prog", p("S.MVS")}, true, {"o=" + p("S.MVS")}},
        {{"prog", "-a", mov, "duruvadezira://mirelo/addasset?asset_ids=1", "--nosuch"}, true, {}},
        {{"prog", "-s", "--logpython"}, true, {"s=", "logpython="}},
        {{"prog", "--debugwebengine", "-a", mov}, true, {"a=" + mov}},
        {{"prog", "-qmljsdebugger=port:1", "-f", p("folder")}, true, {"f=" + p("folder")}},
    };
    for (const auto& c : cases) {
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
    const std::string mov = p("a.mov");
    const std::string missing = p("x.mov");
    const std::vector<Case> cases = {
        {{"prog", mov, missing, p("b.mov")}, "'" + missing + "': no such file"},
        {{"prog", "--nosuch"}, "'--nosuch': unknown option"},
        {{"prog", p("folder")}, "'" + p("folder") + "': a folder (add folders with --addfolder)"},
        {{"prog", p("notes.txt")}, "'" + p("notes.txt") + "': not a media or session file"},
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
    controller->SetCommandLineArgs({"prog", mov, missing});
    EXPECT_EXIT(controller->DisplayHelp(), testing::ExitedWithCode(255),
                "^'" + missing + "': no such file\n$");
}

TEST_F(CommandLine, HelpListsTheVisibleOptions) {
    EXPECT_EQ("\nMirelo Player [options]\n\nOptions:\n\n"
              "-a --addfile <filename>\n"
              "-f --addfolder <foldername>\n"
              "-o --open <sessionfile>\n"
              "-c --clearplaylist \n"
              "\n",
              GetCommandLineContoller()->HelpText());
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
    hooks.loadSession = [&](const std::string& path) {
        calls.push_back("session " + std::filesystem::path(path).filename().string());
    };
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
    EXPECT_EQ((std::vector<std::string>{"clear", "add a.mov 9", "add b.mov 9", "session S.MVS",
                                        "folder folder 0", "run x.py", "release read-ahead"}),
              calls);
    EXPECT_TRUE(controller->arguments().empty());
    EXPECT_TRUE(controller->FirstFileToOpen().empty());
    EXPECT_EQ(p("S.MVS"), GetApplicationState()->lastUsedSessionFilePath);
}
