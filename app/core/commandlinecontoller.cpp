#include "app/core/commandlinecontoller.h"

#include "app/core/applicationstate.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/localpath.h"
#include "app/core/servicehooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::shared_ptr<CommandLineContoller> CommandLineContoller::instance;

CommandLineContoller* GetCommandLineContoller() {
    if (!CommandLineContoller::instance) {
        CommandLineContoller::instance = std::make_shared<CommandLineContoller>();
    }
    return CommandLineContoller::instance.get();
}

void ResetCommandLineContollerForTests() {
    CommandLineContoller::instance.reset();
}

CommandLineContoller::CommandLineContoller() {
    // hidden, short, long, takes value, parameter text, repeatable, run first
    _definitions = {
        {false, "a", "addfile", true, "<filename>", true, false},
        {false, "f", "addfolder", true, "<foldername>", true, false},
        {false, "o", "open", true, "<sessionfile>", false, false},
        {true, "s", "showdev", false, "", false, false},
        {true, "l", "logpython", false, "", false, false},
        {true, "j", "logjavascript", false, "", false, false},
        {false, "c", "clearplaylist", false, "", false, true},
        {true, "r", "run", true, "<python file>", false, false},
    };
}

std::string CommandLineContoller::StripLeadingChars(const std::string& arg) {
    if (arg.empty() || arg[0] != '-') {
        return arg;
    }
    if (arg.size() > 1 && '-' == arg[1]) {
        return arg.substr(2);
    }
    return arg.substr(1);
}

std::optional<ArgumentDefinition>
CommandLineContoller::GetArgumentDefinition(const std::string& arg) const {
    if (arg.empty() || arg[0] != '-') {
        return std::nullopt;
    }
    const std::string name = StripLeadingChars(arg);
    for (const auto& definition : _definitions) {
        if (definition.shortName == name || definition.longName == name) {
            return definition;
        }
    }
    return std::nullopt;
}

void CommandLineContoller::ClearArguments() {
    _arguments.clear();
}

bool CommandLineContoller::IsDuplicate(const std::string& name) const {
    return std::any_of(_arguments.begin(), _arguments.end(),
                       [&](const auto& a) { return a->name == name; });
}

void CommandLineContoller::AddArgument(const std::string& name, const std::string& value,
                                       bool runFirst) {
    auto argument = std::make_unique<CommandLineArgument>();
    argument->name = name;
    argument->value = value;
    argument->runFirst = runFirst;
    _arguments.push_back(std::move(argument));
}

void CommandLineContoller::AddArgument(const std::string& name, bool runFirst) {
    AddArgument(name, std::string(), runFirst);
}

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A bare argument names a media or session file when it is an existing regular file of a
// supported type; returns "o", "a", or empty with the reason in `why`.
std::string bareFileName(const std::string& arg, std::string& why) {
    const localpath::Kind kind = localpath::kindOf(arg);
    // The reasons go into the box of paths not opened, in the interface language.
    const auto reason = [](const char* text) {
        return QCoreApplication::translate("CommandLineContoller", text).toStdString();
    };
    if (localpath::Kind::None == kind) {
        why = startsWith(arg, "-")
                  ? "unknown option"
                  : reason(QT_TRANSLATE_NOOP("CommandLineContoller", "no such file"));
        return {};
    }
    if (localpath::Kind::Folder == kind) {
        why = reason(
            QT_TRANSLATE_NOOP("CommandLineContoller", "a folder (add folders with --addfolder)"));
        return {};
    }
    if (localpath::Kind::File != kind) {
        why = reason(QT_TRANSLATE_NOOP("CommandLineContoller", "not a regular file"));
        return {};
    }
    const std::string suffix = QFileInfo(localpath::text(arg)).suffix().toLower().toStdString();
    if ("mvs" == suffix) {
        return "o";
    }
    // What Files > Add Media adds: media and timelines.
    if (GetApplicationState()->IsExtForPlaylistItem(suffix)) {
        return "a";
    }
    why = reason(QT_TRANSLATE_NOOP("CommandLineContoller", "not a media or session file"));
    return {};
}

std::string quoted(const std::string& arg) {
    return "'" + arg + "'";
}

} // namespace

bool CommandLineContoller::SetCommandLineArgs(std::vector<std::string> args) {
    _parseError.clear();
    if (args.size() < 2) {
        return true;
    }
    // One argument not understood discards the whole list; the cause is kept for the help.
    const auto fail = [this](const std::string& why) {
        ClearArguments();
        _unopenedPaths.clear();
        _parseError = why;
        return false;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (startsWith(arg, "--debugwebengine") || startsWith(arg, "-qmljsdebugger")) {
            continue;
        }
        if (const auto definition = GetArgumentDefinition(arg)) {
            const std::string name = StripLeadingChars(arg);
            if (IsDuplicate(name) && !definition->repeatable) {
                return fail(quoted(arg) + ": given more than once");
            }
            if (definition->takesValue) {
                if (i + 1 >= args.size() || startsWith(args[i + 1], "-")) {
                    return fail(quoted(arg) + ": needs " + definition->parameterText);
                }
                AddArgument(name, args[i + 1], definition->runFirst);
                ++i;
            } else {
                AddArgument(name, definition->runFirst);
            }
            continue;
        }
        if (startsWith(arg, "duruvadezira://")) {
            // The URL handler acts on it; nothing of this list is carried out.
            ClearArguments();
            _unopenedPaths.clear();
            return true;
        }
        std::string why;
        const std::string bare = bareFileName(arg, why);
        if (bare.empty() && startsWith(arg, "-")) {
            return fail(quoted(arg) + ": " + why);
        }
        if (bare.empty()) {
            // A path that cannot be opened costs only itself: it is named in a box once the
            // others are opened.
            _unopenedPaths.push_back(quoted(arg) + ": " + why);
            continue;
        }
        AddArgument(bare, arg, false);
    }
    return true;
}

std::string CommandLineContoller::HelpText() const {
    std::string text = "\nMirelo Player [options]\n\n";
    text += "Options:\n\n";
    for (const auto& d : _definitions) {
        if (d.hidden) {
            continue;
        }
        char line[1024];
        if (!d.shortName.empty() && !d.longName.empty()) {
            std::snprintf(line, sizeof(line), "-%s --%s %s\n", d.shortName.c_str(),
                          d.longName.c_str(), d.parameterText.c_str());
        } else if (!d.longName.empty()) {
            std::snprintf(line, sizeof(line), "--%s %s\n", d.longName.c_str(),
                          d.parameterText.c_str());
        } else {
            std::snprintf(line, sizeof(line), "-%s %s\n", d.shortName.c_str(),
                          d.parameterText.c_str());
        }
        text += line;
    }
    text += "\n";
    return text;
}

void CommandLineContoller::DisplayHelp() {
    if (!_parseError.empty()) {
        QTextStream error(stderr);
        error << QString::fromStdString(_parseError) << "\n";
        error.flush();
    }
    QTextStream out(stdout);
    out << QString::fromStdString(HelpText());
    out.flush();
    std::exit(-1);
}

namespace {

//! Whether the option opens a file into the playlist.
bool opensFile(const std::string& n) {
    return "open" == n || "o" == n || "addfile" == n || "a" == n;
}

//! Whether the option only sets a switch of the run.
bool setsSwitch(const std::string& n) {
    return "clearplaylist" == n || "c" == n || "showdev" == n || "s" == n || "logpython" == n ||
           "l" == n || "logjavascript" == n || "j" == n;
}

} // namespace

struct CommandLineContoller::Run {
    //! The arguments in the order they run: those that run first, then the others.
    std::vector<CommandLineArgument> arguments;
    size_t next = 0;
    bool makeActive = false;
};

void CommandLineContoller::RunCommandLineArgs() {
    auto run = std::make_shared<Run>();
    run->makeActive = GetApplicationState()->makeNewMediaActive;
    for (const bool firstPass : {true, false}) {
        for (const auto& argument : _arguments) {
            if (argument->runFirst == firstPass) {
                run->arguments.push_back(*argument);
            }
        }
    }
    ClearArguments();
    _runs.push_back(std::move(run));
    if (1 == _runs.size()) {
        continueRuns();
    }
}

void CommandLineContoller::continueRuns() {
    while (!_runs.empty()) {
        // Held here: a run finished from inside its own folder's last add is not freed under it.
        const std::shared_ptr<Run> run = _runs.front();
        if (!continueRun(*run)) {
            return;
        }
        _runs.pop_front();
    }
}

bool CommandLineContoller::continueRun(Run& run) {
    ApplicationState* state = GetApplicationState();
    auto& hooks = GetServiceHooks();
    while (run.next < run.arguments.size()) {
        CommandLineArgument argument = run.arguments[run.next++];
        const std::string& n = argument.name;
        if (opensFile(n)) {
            const bool makeActive = run.makeActive;
            run.makeActive = false;
            if (!LoadFile(argument.value, makeActive, [this] { continueRuns(); })) {
                return false;
            }
        } else if ("clearplaylist" == n || "c" == n) {
            if (hooks.clearPlaylist) {
                hooks.clearPlaylist();
            }
        } else if ("showdev" == n || "s" == n) {
            state->showDeveloperMenu = true;
        } else if ("logpython" == n || "l" == n) {
            state->logPython = true;
        } else if ("logjavascript" == n || "j" == n) {
            state->logJavaScript = true;
        } else if ("run" == n || "r" == n) {
            const QString script = localpath::text(argument.value);
            if (hooks.runScriptFile && hooks.afterStartUp) {
                // The script holds the event loop until it ends: it runs in a turn of its own
                // once the start-up's work is done, not within the turn that carries out the
                // list (at start, the window's first turn); the arguments after it wait for it.
                hooks.afterStartUp([this, script] {
                    if (auto& runScriptFile = GetServiceHooks().runScriptFile) {
                        runScriptFile(script);
                    }
                    continueRuns();
                });
                return false;
            }
            if (hooks.runScriptFile) {
                hooks.runScriptFile(script);
            }
        } else if ("addfolder" == n || "f" == n) {
            std::string name =
                localpath::bytes(QFileInfo(localpath::text(argument.value)).fileName());
            if (name.empty()) {
                // A folder given with a trailing slash is named by its last component.
                name = localpath::bytes(
                    QFileInfo(localpath::text(argument.value) + ".").absoluteDir().dirName());
            }
            if (hooks.addFolderInTurns) {
                // The arguments after the folder carry on once its last file is added: here
                // when that was within the call, else from the last add's turn.
                auto returned = std::make_shared<bool>(false);
                auto finished = std::make_shared<bool>(false);
                hooks.addFolderInTurns(argument.value, name, run.makeActive,
                                       [this, returned, finished] {
                                           *finished = true;
                                           if (*returned) {
                                               continueRuns();
                                           }
                                       });
                *returned = true;
                if (!*finished) {
                    return false;
                }
            } else if (hooks.addFolder) {
                hooks.addFolder(argument.value, name, run.makeActive, 0);
            }
        }
    }
    if (hooks.releaseReadAhead) {
        hooks.releaseReadAhead();
    }
    if (!_unopenedPaths.empty()) {
        QString text = QObject::tr("These files given to the program could not be opened:\n");
        for (const std::string& line : _unopenedPaths) {
            text += "\n" + QString::fromStdString(line);
        }
        _unopenedPaths.clear();
        // After the start-up step that ran the list, so the box waits on nothing else.
        QTimer::singleShot(0, QCoreApplication::instance(), [text] {
            mirelo::core::showMessage(QObject::tr("Files Not Opened"), text);
        });
    }
    return true;
}

std::string CommandLineContoller::FirstFileToOpen() const {
    for (const bool firstPass : {true, false}) {
        for (const auto& argument : _arguments) {
            const std::string& n = argument->name;
            if (argument->runFirst == firstPass && opensFile(n)) {
                return argument->value;
            }
        }
    }
    return std::string();
}

bool CommandLineContoller::OpensOnlyLocalFiles() const {
    bool opens = false;
    for (const auto& argument : _arguments) {
        const std::string& n = argument->name;
        if (opensFile(n)) {
            if (localpath::Kind::File != localpath::kindOf(argument->value) ||
                QFileInfo(localpath::text(argument->value)).suffix().toLower() == "mvs") {
                return false;
            }
            opens = true;
        } else if (!setsSwitch(n)) {
            return false;
        }
    }
    return opens;
}

bool CommandLineContoller::LoadFile(std::string& path, bool makeActive,
                                    const std::function<void()>& resume) {
    const QString p = QString::fromStdString(path);
    const int dot = p.lastIndexOf('.');
    const QString suffix = dot >= 0 ? p.mid(dot + 1).toLower() : QString();
    auto& hooks = GetServiceHooks();
    if ("mvs" == suffix) {
        // A file that does not load is named with its reason in the one box of paths that
        // opened nothing; it never becomes the file the next Save writes to.
        const std::string named = ::quoted(path) + ": ";
        if (resume && hooks.loadSessionInTurns) {
            // A long session is read while the window paints; what follows it waits for its
            // last turn, here when that was within the call.
            auto returned = std::make_shared<bool>(false);
            auto finished = std::make_shared<bool>(false);
            hooks.loadSessionInTurns(
                path, [this, named, resume, returned, finished](bool loaded, const QString& why) {
                    if (!loaded) {
                        _unopenedPaths.push_back(named + why.toStdString());
                    }
                    *finished = true;
                    if (*returned) {
                        resume();
                    }
                });
            *returned = true;
            return *finished;
        }
        QString why = QObject::tr("session files cannot be opened");
        if (!hooks.loadSession || !hooks.loadSession(path, why)) {
            _unopenedPaths.push_back(named + why.toStdString());
        }
        return true;
    }
    const std::string first =
        hooks.checkForFileSequenceInPath ? hooks.checkForFileSequenceInPath(path) : path;
    // A name is taken as it is on disk: one that names nothing there adds no missing item, and
    // is named in the box of paths that opened nothing.
    if (first.find("://") == std::string::npos && !localpath::exists(first)) {
        _unopenedPaths.push_back(::quoted(path) + ": no such file");
        return true;
    }
    if (hooks.addMovie) {
        hooks.addMovie(first, makeActive, GetApplicationState()->maxNumberFileNameDigits);
    }
    return true;
}
