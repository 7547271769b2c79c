/*
 * Joins the groups' command tables into one list and derives from it what concerns all commands:
 * the split names the parser matches, the hints in error messages, the Markdown reference and the
 * check before a run. The split names are built once, on first use, and point into the tables, so
 * the tables must stay in place and unchanged from then on. Because the hints and the reference
 * come from the entries' names and help rows, a new entry shows up in them without further code.
 */
#include "app/ScriptCommand.h"

#include <algorithm>

#include "app/RunnerAds.h"
#include "app/RunnerBasics.h"
#include "app/RunnerDevice.h"
#include "app/RunnerInspect.h"
#include "app/RunnerObserve.h"
#include "app/Script.h"

namespace bg::script {

// Every command of a play script, by group. A new command is one entry in its group's table; a
// new group is one line here. The order is the order the hints below list commands in.
std::span<const CommandTable* const> commandTables() {
    // Static because the returned span only refers to the array. The order also settles ties in
    // parseLine between entries of the same name.
    static const CommandTable* const tables[] = {
        &basics::basicCommands(),
        &inspect::inspectCommands(),
        &observe::observeCommands(),
        &runner_ads::adCommands(),
        &runner::deviceCommands(),
        &observe::switchCommands(),
    };
    return tables;
}

const std::vector<NamedCommand>& namedCommands() {
    static const std::vector<NamedCommand> named = [] {
        std::vector<NamedCommand> out;
        for (const CommandTable* table : commandTables()) {
            for (const CommandEntry& entry : table->entries) {
                std::vector<std::string_view> words = splitWords(entry.name, ' ');
                // Taken before `words` is moved away. The views refer to the entry's name, not to
                // the vector, so they survive the move. For `disable|enable`, `words` keeps the
                // single uncut word and `last` holds both alternatives.
                std::vector<std::string_view> last = splitWords(words.back(), '|');
                out.push_back({&entry, std::move(words), std::move(last)});
            }
        }
        return out;
    }();
    return named;
}

namespace {

// Hints kept short for the starts that many commands share; "" lists the words that may follow.
// Any other start lists the forms of the commands it begins.
struct Hint {
    // Compared with the whole joined start, so the `pref` hint does not serve a line that already
    // matched `pref set`.
    std::string_view start;
    std::string_view text;
};
constexpr Hint kHints[] = {
    {"expect", ""},
    {"print", "print prefs|log|scene|events|settings|ads, or print field PATH TYPE.FIELD"},
    {"pref", "pref set|expect int|float|string KEY VALUE, or pref delete KEY"},
    {"ad", "ad finish|leave|fill P|latency S|fail-show on|off"},
};

// Appends each of `words` not yet in `list`.
void addNew(std::vector<std::string_view>& list, const std::vector<std::string_view>& words) {
    for (std::string_view w : words)
        if (std::find(list.begin(), list.end(), w) == list.end()) list.push_back(w);
}

// A help row's forms: its usage split at each " / ".
std::vector<std::string_view> formsOf(std::string_view usage) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    // Only a slash with a space on each side separates forms; the 3 skips those three characters.
    for (std::size_t slash; (slash = usage.find(" / ", at)) != std::string_view::npos; at = slash + 3)
        out.push_back(usage.substr(at, slash - at));
    out.push_back(usage.substr(at));
    return out;
}

std::string join(const std::vector<std::string_view>& parts, std::string_view separator) {
    std::string out;
    for (std::string_view p : parts) out += (out.empty() ? "" : std::string(separator)) + std::string(p);
    return out;
}

}  // namespace

// Gathers, from each command that begins with `start`, the words that may come next and the forms
// of its help. A short hint from kHints wins over the list of forms.
std::string commandHint(const std::vector<std::string_view>& start) {
    const std::string joined = join(start, " ");
    std::vector<std::string_view> next, forms;
    for (const NamedCommand& c : namedCommands()) {
        // A name no longer than `start` has no further word to offer. The size test also keeps
        // std::equal from reading past the end of the name.
        if (c.words.size() <= start.size() || !std::equal(start.begin(), start.end(), c.words.begin())) continue;
        // When the next word is the name's last, its alternatives are offered one by one, so a
        // word shared by several entries is listed once.
        addNew(next, start.size() + 1 == c.words.size() ? c.last : std::vector<std::string_view>{c.words[start.size()]});
        for (const HelpRow& row : c.entry->help) addNew(forms, formsOf(row.usage));
    }
    for (const Hint& h : kHints)
        if (h.start == joined) return h.text.empty() ? joined + " " + join(next, "|") + " ..." : std::string(h.text);
    return join(forms, ", or ");
}

// A one-word name may itself be a list such as `disable|enable`, so its alternatives are listed as
// separate verbs.
std::string unknownCommand(std::string_view verb) {
    std::vector<std::string_view> verbs;
    for (const NamedCommand& c : namedCommands())
        addNew(verbs, c.words.size() == 1 ? c.last : std::vector<std::string_view>{c.words[0]});
    return "unknown command \"" + std::string(verb) + "\" (commands: " + join(verbs, ", ") + ")";
}

std::vector<std::string_view> commandSections() {
    std::vector<std::string_view> sections;
    // Several tables may share a section; addNew keeps only its first appearance.
    for (const CommandTable* table : commandTables()) addNew(sections, {table->section});
    return sections;
}

namespace {

// An unescaped bar would end the Markdown table cell, even between backticks.
std::string cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string commandReference(std::string_view section) {
    std::string out = "<!-- commands: " + std::string(section) + " -->\n| command | what it does |\n|---|---|\n";
    for (const CommandTable* table : commandTables()) {
        // No early exit after a match, because a later table may belong to the same section.
        if (table->section != section) continue;
        for (const CommandEntry& entry : table->entries) {
            for (const HelpRow& row : entry.help) {
                std::string forms;
                // The usage is split first so that each form gets its own backticks, with the
                // slashes left outside them.
                for (std::string_view form : formsOf(row.usage)) forms += (forms.empty() ? "`" : " / `") + cell(form) + "`";
                out += "| " + forms + " | " + cell(row.text) + " |\n";
            }
        }
    }
    return out;
}

// Expects commands from parseScript: `entry` must be set, and `args` must hold the type that the
// entry's own parser stored.
std::vector<ScriptError> checkScript(const std::vector<Command>& commands, const Content& content, double frameTime) {
    std::vector<ScriptError> errors;
    // One context serves the whole script and is passed by reference, so a frame time changed by
    // one line's check applies to the later lines.
    CheckContext context{content, frameTime};
    for (const Command& c : commands) {
        // Calling an empty std::function would throw.
        if (!c.entry->check) continue;
        if (std::string problem = c.entry->check(c.args, context); !problem.empty())
            errors.push_back({c.line, std::move(problem)});
    }
    return errors;
}

}  // namespace bg::script
