/*
 * Checks how the script modules appear in the console's interpreter: the names bound at each
 * start, the refusal of wrong arguments, and the state shared between instances. Each test sends
 * Python text through the fixture and compares what the pane gained. A Python error is recognised
 * by the exception name at the start of the pane, which works because the pane is cleared before
 * each script.
 */
#include "tests/app/scripting/scriptmodulestestsupport.h"

namespace {

using scriptmodulestest::ScriptModulesTest;

using ScriptModulesRegistration = ScriptModulesTest;

//! The seven aliases, each an instance of its module's class.
const char* const aliasesCheck = R"(
import PrivatePythonCommands, PublicPythonAppCommands, PublicPythonPlaylistCommands
import PublicPythonMediaItem, PublicPythonSessionCommands, PublicPythonAnnotationCommands
import PublicPythonOrvaneCommands
table = [
    ('korvalaPrivate', PrivatePythonCommands.PrivatePythonCommands),
    ('korvalaApp', PublicPythonAppCommands.PublicPythonAppCommands),
    ('vadidozAvarlist', PublicPythonPlaylistCommands.PublicPythonPlaylistCommands),
    ('korvalaMediaItem', PublicPythonMediaItem.MediaItem),
    ('korvalaSession', PublicPythonSessionCommands.PublicPythonSessionCommands),
    ('korvalaAnnotation', PublicPythonAnnotationCommands.PublicPythonAnnotationCommands),
    ('korvalaOrvane', PublicPythonOrvaneCommands.PublicPythonOrvaneCommands),
]
print(all(isinstance(globals()[alias], cls) for alias, cls in table), end='')
print([k for k in dir(PublicPythonMediaItem) if not k.startswith('__')], end='')
)";

// Round 0 checks the interpreter started by SetUp; rounds 1 and 2 each check the one left by the
// reset that ended the round before.
TEST_F(ScriptModulesRegistration, EveryStartAndResetBindsTheSevenAliases) {
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // Both prints end without a line break, so their outputs run together; the final break is
        // the one added after captured output.
        EXPECT_EQ("True['MediaItem']\n", run(aliasesCheck).toStdString());
        EXPECT_EQ("('', '', -1)",
                  value("(korvalaMediaItem.name, korvalaMediaItem.path, korvalaMediaItem.id)"));
        // A script may drop an alias; the next start binds it again, a fresh instance.
        run("del korvalaApp");
        // The NameError shows that the alias was really gone, so finding it in the next round is
        // the work of the reset.
        EXPECT_TRUE(run("korvalaApp").startsWith("NameError"));
        console->resetPython();
    }
}

TEST_F(ScriptModulesRegistration, ArgumentsArePositionalAndTypedAndChangeNothingWhenRefused) {
    const unsigned int a = addItem("a");
    const unsigned int b = addItem("b");
    // With a current, a refused call that still switched to b would show up in the check after the
    // loop.
    GetPlaylistController()->ChangeToMovie(a);
    struct Case {
        const char* script;
        const char* error; // how the pane starts
    };
    // A float is refused even when it is whole, and 2**40 because it does not fit in 32 bits; both
    // must give a TypeError, not a rounded or cut-off id.
    const Case cases[] = {
        {"PrivatePythonCommands.PrivatePythonCommands()", "TypeError"},
        {"vadidozAvarlist.ChangeToMediaItem(itemId=B)", "TypeError"},
        {"vadidozAvarlist.ChangeToMediaItem('B')", "TypeError"},
        {"vadidozAvarlist.ChangeToMediaItem(2.0)", "TypeError"},
        {"vadidozAvarlist.ChangeToMediaItem(2**40)", "TypeError"},
        {"korvalaPrivate.AddMovieForOrvane('/x.mov', 'x', 'v', '', '', '', 'yes')", "TypeError"},
        {"korvalaApp.PrintConsoleMessage()", "TypeError"},
    };
    // Must run before the cases: without the import and `B`, some would fail with a NameError and
    // never reach the argument check.
    run("import PrivatePythonCommands\nB = " + QString::number(b));
    for (const Case& c : cases) {
        const QString pane = run(c.script);
        EXPECT_TRUE(pane.startsWith(c.error)) << c.script << ": " << pane.toStdString();
    }
    EXPECT_TRUE(run("PrivatePythonCommands.PrivatePythonCommands()")
                    .contains("PrivatePythonCommands: No constructor defined!"));
    EXPECT_EQ(a, current());
    EXPECT_EQ(2u, GetPlaylistController()->GetPlaylistOrder().size());
    // The same call by position is taken.
    run("vadidozAvarlist.ChangeToMediaItem(B)");
    EXPECT_EQ(b, current());
}

TEST_F(ScriptModulesRegistration, ANewInstanceSeesTheSamePlaylistAndPrivateCallsAreQuiet) {
    addItem("one");
    addItem("two");
    // Compares the fields, not the item objects. The module comes from __import__ because `value`
    // takes a single expression, where an import statement cannot stand.
    EXPECT_EQ("True", value("[(i.id, i.name, i.path) for i in "
                            "__import__('PublicPythonPlaylistCommands')."
                            "PublicPythonPlaylistCommands().GetPlaylist()] == "
                            "[(i.id, i.name, i.path) for i in vadidozAvarlist.GetPlaylist()]"));
    // Rules out that the comparison above held only because both lists were empty.
    EXPECT_EQ("2", value("len(vadidozAvarlist.GetPlaylist())"));
    // Both calls return None, and the exact match also fails if either writes to the pane.
    EXPECT_EQ("(None, None)", value("(korvalaPrivate.ShowBusyMessageBox('wait'), "
                                    "korvalaPrivate.HideBusyMessageBox())"));
    EXPECT_EQ(2u, GetPlaylistController()->GetPlaylistOrder().size());
}

} // namespace
