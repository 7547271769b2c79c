#pragma once
// Play scripts for the headless runner: one command per line, parsed in full before anything runs.
//
// Syntax (docs/scripting.md is the user's reference):
//  - One command per line; blank lines are ignored; a `#` where a word would begin starts a
//    comment that runs to the end of the line.
//  - Words are separated by spaces or tabs. A word in double quotes may hold spaces and `#`;
//    inside quotes `\"` is a quote, `\\` a backslash, `\n` a new line and `\t` a tab.
//  - Paths and preference keys are one word, or quoted if they hold spaces.
//
// `parseScript` reports every bad line (with its number) and returns the commands of the good
// ones; a script with any error must not be run. `checkScript` makes the checks that need the
// content, also before anything runs. The commands themselves are the entries of ScriptCommand.h.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptCommand.h"
#include "core/Prefs.h"
#include "core/content/Reflect.h"

namespace bg::script {

// One parsed line: the entry of the command it names and that entry's own arguments.
struct Command {
    int line = 0;         // 1-based line number in the script
    std::string source;   // the line as written, comment and outer blanks removed
    std::string name;     // the command's name as the line used it: "expect inactive"
    const CommandEntry* entry = nullptr;
    std::any args;        // the entry's argument type

    template <class Args>
    const Args& as() const { return std::any_cast<const Args&>(args); }
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<Command> commands;
    std::vector<ScriptError> errors;  // in line order
    bool ok() const { return errors.empty(); }
};

// The longest single `frames` or `seconds` wait a script may ask for; a typo such as
// `frames 6000000000` is reported instead of running for hours.
inline constexpr long long kMaxFramesPerCommand = 10'000'000;
inline constexpr double kMaxSecondsPerCommand = 100'000;

ParsedScript parseScript(std::string_view text);

// The checks that need the content (type and operation names, scene names) and the frame time
// (the frames a `seconds` line runs), made before anything runs; every problem, in line order.
std::vector<ScriptError> checkScript(const std::vector<Command>& commands, const Content& content, double frameTime);

// "file:line: message", the form every report about a script line takes.
std::string where(std::string_view file, int line);

// How a value prints in the transcript: ints plainly, floats shortest round-trip, strings quoted.
std::string formatValue(const PrefValue& value);
std::string formatArg(const Arg& arg);
std::string quote(std::string_view text);

}  // namespace bg::script
