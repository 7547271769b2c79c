#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "app/ScriptCommand.h"

namespace bg::script {
namespace {

std::string readDoc() {
    std::ifstream in(std::string(BABYGAME_SOURCE_DIR) + "/docs/scripting.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// docs/scripting.md's command tables are printed from the entries: a command added, renamed or
// re-described without its row (or the other way round) fails here.
TEST(ScriptCommands, TheDocumentsTablesAreTheEntries) {
    const std::string doc = readDoc();
    ASSERT_FALSE(doc.empty());
    const std::vector<std::string_view> sections = commandSections();
    EXPECT_EQ(sections, (std::vector<std::string_view>{"basic", "inspect", "observe", "ads", "device"}));
    for (std::string_view section : sections) {
        const std::string table = commandReference(section);
        EXPECT_NE(doc.find(table), std::string::npos)
            << "docs/scripting.md's table under <!-- commands: " << section
            << " --> is not what the entries print (babygame commands); it should be:\n"
            << table;
    }
    std::ostringstream out, err;
    ASSERT_EQ(runProgram({"commands"}, out, err), kPassed) << err.str();
    for (std::string_view section : sections) EXPECT_NE(out.str().find(commandReference(section)), std::string::npos);
}

// Every entry's name is reached by a line that writes it, and no two entries claim the same line.
TEST(ScriptCommands, EveryNameReachesItsOwnEntry) {
    for (const CommandTable* table : commandTables()) {
        for (const CommandEntry& entry : table->entries) {
            EXPECT_FALSE(entry.help.empty()) << entry.name;
            const std::vector<std::string_view> name = splitWords(entry.name, ' ');
            for (std::string_view last : splitWords(name.back(), '|')) {
                std::string line;
                for (std::size_t i = 0; i + 1 < name.size(); ++i) line += std::string(name[i]) + " ";
                line += last;
                for (int i = 0; i < std::max(entry.arguments, 0); ++i) line += " \"x\"";
                const ParsedScript parsed = parseScript(line);
                const CommandEntry* reached = parsed.commands.empty() ? nullptr : parsed.commands[0].entry;
                if (!reached) {
                    // A bad line: its error must not be the hint of a command it does not name.
                    ASSERT_EQ(parsed.errors.size(), 1u) << line;
                    EXPECT_EQ(parsed.errors[0].message.find("unknown command"), std::string::npos) << line;
                    continue;
                }
                EXPECT_EQ(reached, &entry) << line;
            }
        }
    }
}

// Lines that begin like a command but name none are told the forms that begin so; the lists come
// from the entries.
TEST(ScriptCommands, HintsListTheCommandsThatBeginSo) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"jump 3", "unknown command \"jump\" (commands: frames, seconds, press, call, key, scene, pref, device, screen, "
                   "safe-area, network, ping, expect, print, move, ad, clock, platform, frame-time, time-scale, disable, "
                   "enable)"},
        {"expect", "expected: expect active|inactive|text|fill|log|event|sound|field|enabled|disabled|setting|material|"
                   "no|ad|banner|opened|quit ..."},
        {"expect no thing \"x\"", "expected: expect no event \"NAME\", or expect no log \"TEXT\""},
        {"expect ad x y", "expected: expect ad showing interstitial|rewarded|none"},
        {"print ad", "expected: print ad calls"},
        {"print prefs now", "expected: print prefs|log|scene|events|settings|ads, or print field PATH TYPE.FIELD"},
        {"key home", "expected: key back"},
        {"device", "expected: device memory MB"},
        {"clock advance", "expected: clock \"YYYY-MM-DD HH:MM:SS\", or clock advance MINUTES"},
        {"clock \"advance\"", "clock: \"advance\" is not a date and time written YYYY-MM-DD HH:MM:SS"},
        {"expect log \"a\" after \"b\"", "expected: expect log \"A\" before \"B\""},
        {"expect log \"a\" \"b\"", "expected: expect log \"TEXT\""},
        {"\"frames\" 3", "a command starts with a bare word, not a quoted one"},
    };
    for (const auto& c : cases) {
        const ParsedScript parsed = parseScript(c.line);
        ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
        EXPECT_EQ(parsed.errors[0].message, c.error) << c.line;
    }
}

}  // namespace
}  // namespace bg::script
