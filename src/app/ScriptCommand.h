#pragma once
// A play script's command is one entry of its group's table: its name, its help rows, how its
// words are parsed into its own arguments, how it is checked against the content before anything
// runs, and how it runs. Each group keeps its table next to its handlers (RunnerBasics.cpp,
// RunnerInspect.cpp, RunnerObserve.cpp, RunnerAds.cpp, RunnerDevice.cpp); `commandTables()`
// (ScriptCommand.cpp) is the one list of them. The parser, the script's check, the runner and
// `babygame commands` (docs/scripting.md's tables) all read the entries.
#include <any>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Log.h"

namespace bg {
class Content;
class HeadlessDriver;
class HeadlessPlatform;
class PathLookup;
class SceneObject;
class SimulatedAdNetwork;
class World;
}  // namespace bg

namespace bg::script {

struct Word {
    std::string text;
    bool quoted = false;
};

// One line's words as an entry's parser sees them: all of them, the command's name included, so
// `line[1]` of `expect text PATH "TEXT"` is "text".
class Line {
public:
    Line(const std::vector<Word>& words, std::size_t variant) : words_(words), variant_(variant) {}

    std::size_t size() const { return words_.size(); }
    bool count(std::size_t n) const { return words_.size() == n; }
    const Word& operator[](std::size_t i) const { return words_[i]; }
    // Which of the name's alternatives the line used: 0 for "disable", 1 for "enable" in "disable|enable".
    std::size_t variant() const { return variant_; }
    // The hint for lines that begin with this line's first word (`print` lines: the print forms).
    std::string hint() const;

private:
    const std::vector<Word>& words_;
    std::size_t variant_;
};

// "expected: FORM", the error of a line whose words do not make its command's form.
std::string usage(std::string_view form);
// A word as a number: bare, complete and finite; nothing otherwise.
std::optional<long long> toInteger(const Word& w);
std::optional<double> toNumber(const Word& w);

// What the check before the run sees: the content, and the frame time in force at the line (a
// `frame-time` line changes it for the lines after it).
struct CheckContext {
    const Content& content;
    double frameTime;
};

// What a running command reads and changes; the runner's session provides it.
class RunContext {
public:
    virtual ~RunContext() = default;
    virtual World& world() = 0;
    // The object at PATH (warning once about a path through siblings sharing a name), or nullptr.
    virtual SceneObject* find(const std::string& path) = 0;
    virtual HeadlessPlatform& platform() = 0;
    virtual HeadlessDriver& driver() = 0;
    virtual SimulatedAdNetwork& ads() = 0;
    virtual const std::string& dataFolder() = 0;
    virtual std::vector<LogEntry> log() = 0;           // the run's log lines so far
    virtual std::vector<std::string> events() = 0;     // the analytics events sent in this run
    virtual void print(const std::string& line) = 0;   // one indented detail line of the transcript
    // Runs up to `n` frames: fewer when the game quits or a signal asks the run to stop.
    virtual void runFrames(long long n) = 0;
    // After game code ran between frames (a press, a call): sees whether it asked to quit.
    virtual void noticeQuit() = 0;
};

// What failed, or nothing: the text after "FILE:LINE: failed: COMMAND: ".
using Outcome = std::optional<std::string>;

// One row of the command's help: its forms (several separated by " / ") and what it does.
struct HelpRow {
    std::string_view usage;
    std::string_view text;
};

struct CommandEntry {
    // Its words; the last may list alternatives with '|', which share the arguments and the help.
    std::string_view name;
    std::vector<HelpRow> help;
    std::function<std::string(const Line&, std::any&)> parse;         // an error, or "" and the arguments
    std::function<std::string(const std::any&, CheckContext&)> check;  // empty: nothing to check
    std::function<Outcome(const std::any&, RunContext&)> run;
    // Among entries of one name, the one that takes this many words after the name (-1: any).
    int arguments = -1;
    bool takesInput = false;     // refused while a full-screen ad takes every touch and key
    bool runsAfterQuit = false;  // still runs right after the game asked to quit (it advances no time)
};

// An entry written with its own argument type; `command()` makes the table's entry of it.
template <class Args>
struct TypedCommand {
    std::string_view name;
    std::vector<HelpRow> help;
    std::string (*parse)(const Line&, Args&);
    Outcome (*run)(const Args&, RunContext&);
    std::string (*check)(const Args&, CheckContext&) = nullptr;
    int arguments = -1;
    bool takesInput = false;
    bool runsAfterQuit = false;
};

template <class Args>
CommandEntry command(TypedCommand<Args> c) {
    CommandEntry e{c.name, std::move(c.help), nullptr, nullptr, nullptr, c.arguments, c.takesInput, c.runsAfterQuit};
    e.parse = [parse = c.parse](const Line& line, std::any& out) {
        Args args{};
        std::string error = parse(line, args);
        if (error.empty()) out = std::move(args);
        return error;
    };
    if (c.check)
        e.check = [check = c.check](const std::any& args, CheckContext& context) {
            return check(std::any_cast<const Args&>(args), context);
        };
    e.run = [run = c.run](const std::any& args, RunContext& context) { return run(std::any_cast<const Args&>(args), context); };
    return e;
}

// The commands of one group, printed in the docs/scripting.md table marked `<!-- commands: SECTION -->`
// (groups of one section print one after the other).
struct CommandTable {
    std::string_view section;
    std::vector<CommandEntry> entries;
};

// Every group's table, in the order the unknown-command and `expect` hints list them.
std::span<const CommandTable* const> commandTables();

// An entry with its name split once: its words, and the alternatives of the last one.
struct NamedCommand {
    const CommandEntry* entry;
    std::vector<std::string_view> words;
    std::vector<std::string_view> last;
};
// Every entry of `commandTables()`, in their order.
const std::vector<NamedCommand>& namedCommands();

// The error of a line that begins with these words, a start of some command's name, but names
// none: "expected: " and the hint. And of a line whose first word begins no command.
std::string commandHint(const std::vector<std::string_view>& start);
std::string unknownCommand(std::string_view verb);
// A name's words, or a word's alternatives: `text` split at every `separator`.
std::vector<std::string_view> splitWords(std::string_view text, char separator);

// The sections in the order they first appear in `commandTables()`.
std::vector<std::string_view> commandSections();
// A section's Markdown table under its marker line, as docs/scripting.md has it.
std::string commandReference(std::string_view section);

}  // namespace bg::script
