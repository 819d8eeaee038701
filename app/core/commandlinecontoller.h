#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

//! One entry of the option table.
struct ArgumentDefinition {
    bool hidden = false;
    std::string shortName;
    std::string longName;
    bool takesValue = false;
    std::string parameterText;
    bool repeatable = false;
    bool runFirst = false;
};

//! One recorded argument: the option name as typed (without dashes), its value and whether it
//! runs before the others.
struct CommandLineArgument {
    std::string name;
    std::string value;
    bool runFirst = false;
};

//! Checks the program's arguments against the option table, records the valid ones and carries
//! them out once the main window exists; also takes the lists that a second instance forwards.
class CommandLineContoller {
public:
    CommandLineContoller();

    static std::shared_ptr<CommandLineContoller> instance;

    //! Parses a whole argument list, the program path first. False: invalid, nothing recorded,
    //! and ParseError() says which argument was not understood and why. A bare path that names
    //! no media or session file (missing, a folder, another kind of file) is not recorded and
    //! does not fail the list: it is kept in UnopenedPaths(), which the run names in one box.
    bool SetCommandLineArgs(std::vector<std::string> args);
    //! Why the last parse failed, as "'x.mov': no such file"; empty after a valid list.
    const std::string& ParseError() const { return _parseError; }
    //! The bare paths skipped by the parses since the last run, as "'x.mov': no such file".
    const std::vector<std::string>& UnopenedPaths() const { return _unopenedPaths; }
    //! The help text printed by DisplayHelp.
    std::string HelpText() const;
    //! Prints the cause of the failed parse (to standard error), then the help text, and ends
    //! the process with exit code -1.
    [[noreturn]] void DisplayHelp();
    //! Carries out the recorded arguments (those that run first before the others), then
    //! clears them; then, from a zero-delay shot, one box "Files Not Opened" names the paths
    //! the parse skipped. A folder's files are added in turns of the event loop, and the
    //! arguments after it wait for its last add; so do the arguments after a session file, read
    //! in turns with its progress shown, and those after a script, run in a turn of its own once
    //! the start-up's work is done; a list run while another waits runs after it.
    void RunCommandLineArgs();
    //! Opens a movie or a session file; false when a session file is still being read in turns,
    //! and `resume` is called after its last turn.
    bool LoadFile(std::string& path, bool makeActive, const std::function<void()>& resume = {});
    //! The file that RunCommandLineArgs opens first, empty when it opens none.
    std::string FirstFileToOpen() const;
    //! Whether RunCommandLineArgs opens one or more local files and asks nothing that may reach
    //! the network: no session file, folder or script, no path that is not a file here.
    bool OpensOnlyLocalFiles() const;

    void ClearArguments();
    bool IsDuplicate(const std::string& name) const;
    void AddArgument(const std::string& name, const std::string& value, bool runFirst);
    void AddArgument(const std::string& name, bool runFirst);
    static std::string StripLeadingChars(const std::string& arg);
    std::optional<ArgumentDefinition> GetArgumentDefinition(const std::string& arg) const;

    const std::vector<std::unique_ptr<CommandLineArgument>>& arguments() const {
        return _arguments;
    }

private:
    struct Run;
    //! Carries on with the first waiting run; false when it waits for a folder's adds, a
    //! session file's turns or a script's turn.
    bool continueRun(Run& run);
    void continueRuns();

    std::vector<ArgumentDefinition> _definitions;
    //! The runs not finished yet, the first one going on.
    std::deque<std::shared_ptr<Run>> _runs;
    std::vector<std::unique_ptr<CommandLineArgument>> _arguments;
    std::string _parseError;
    std::vector<std::string> _unopenedPaths;
};

CommandLineContoller* GetCommandLineContoller();
//! Test-only: drops the controller so the next call makes a fresh one.
void ResetCommandLineContollerForTests();
