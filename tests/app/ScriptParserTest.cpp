/*
 * Runs script text through parseScript and checks what comes out: typed commands with their name,
 * line and source, or one error for each bad line. Single lines go through parseOne, which also
 * checks that the line parsed into exactly one command. The float and date tests close the loop
 * the other way: a value is printed and parsed again, or a text parsed and printed again, and must
 * come back unchanged. The tests share no state, so their order does not matter.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "app/RunnerBasics.h"
#include "app/RunnerDevice.h"
#include "app/Script.h"
#include "core/base/DateTime.h"

namespace bg::script {
namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns a Command. A failed check therefore carries on, and an empty list gives a
// default Command instead of an access past the end of the vector.
Command parseOne(std::string_view line) {
    ParsedScript p = parseScript(line);
    EXPECT_TRUE(p.ok()) << line << ": " << (p.errors.empty() ? "" : p.errors[0].message);
    EXPECT_EQ(p.commands.size(), 1u) << line;
    return p.commands.empty() ? Command{} : p.commands[0];
}

TEST(ScriptParser, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    ParsedScript p = parseScript("\xEF\xBB\xBF# a comment\n\n   \t\nframes 3   # trailing\r\n  seconds 0.5\n");
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(p.commands[0].name, "frames");
    EXPECT_EQ(p.commands[0].as<basics::Frames>().count, 3);
    EXPECT_EQ(p.commands[0].line, 4);
    // The kept source has lost the trailing comment, the blanks before it and the carriage return.
    EXPECT_EQ(p.commands[0].source, "frames 3");
    EXPECT_EQ(p.commands[1].name, "seconds");
    EXPECT_DOUBLE_EQ(p.commands[1].as<basics::Seconds>().seconds, 0.5);
    EXPECT_EQ(p.commands[1].line, 5);
}

TEST(ScriptParser, QuotedWordsKeepSpacesHashesAndEscapes) {
    Command c = parseOne(R"(expect text "Canvas/Coin Panel/Label" "a # \"b\" \\ c")");
    EXPECT_EQ(c.name, "expect text");
    EXPECT_EQ(c.as<basics::ExpectText>().path, "Canvas/Coin Panel/Label");
    EXPECT_EQ(c.as<basics::ExpectText>().text, R"(a # "b" \ c)");
    // An empty quoted word counts as a given argument, so this line parses instead of being
    // reported as lacking its text.
    EXPECT_EQ(parseOne(R"(expect log "")").as<basics::ExpectLog>().text, "");
}

TEST(ScriptParser, CallArgumentKinds) {
    struct Case {
        const char* line;
        ArgKind kind;
        // The text formatArg makes from the parsed value, not the spelling in the script: 1e0
        // prints as 1 although its kind is still Float.
        std::string printed;
    };
    // The spelling alone decides the kind. Plain digits give an int, a point or exponent gives a
    // float, a bare true gives a bool, and quotes give a string even around digits, so "12" is not
    // the number 12.
    const Case cases[] = {
        {"call Wallet StoreScriptHandler.addCoins", ArgKind::None, "(none)"},
        {"call Wallet StoreScriptHandler.addCoins 250", ArgKind::Int, "250"},
        {"call Wallet StoreScriptHandler.addCoins -3", ArgKind::Int, "-3"},
        {"call Sound SoundManager.setVolume 0.25", ArgKind::Float, "0.25"},
        {"call Sound SoundManager.setVolume 1e0", ArgKind::Float, "1"},
        {"call Sound SoundManager.mute true", ArgKind::Bool, "true"},
        {"call A Analytics.MissionSelection \"Farm 2\"", ArgKind::String, "\"Farm 2\""},
        {"call A Analytics.MissionSelection \"12\"", ArgKind::String, "\"12\""},
    };
    for (const Case& c : cases) {
        Command cmd = parseOne(c.line);
        EXPECT_EQ(cmd.name, "call") << c.line;
        EXPECT_EQ(kindOf(cmd.as<basics::Call>().arg), c.kind) << c.line;
        EXPECT_EQ(formatArg(cmd.as<basics::Call>().arg), c.printed) << c.line;
    }
    const basics::Call cmd = parseOne("call Canvas/Menu StoreScriptHandler.addCoins 5").as<basics::Call>();
    EXPECT_EQ(cmd.path, "Canvas/Menu");
    EXPECT_EQ(cmd.typeName, "StoreScriptHandler");
    EXPECT_EQ(cmd.operation, "addCoins");
}

TEST(ScriptParser, EveryCommandForm) {
    using namespace basics;
    EXPECT_EQ(parseOne("press Canvas/Play").as<Press>().path, "Canvas/Play");
    EXPECT_EQ(parseOne("key back").name, "key back");
    EXPECT_EQ(parseOne("scene 2").as<Scene>().index, 2);
    // A word that is not a number selects by name and leaves index at -1. That value cannot be
    // confused with a real index, since `scene -1` is refused in the bad-line cases below.
    Scene byName = parseOne("scene MainMenu").as<Scene>();
    EXPECT_EQ(byName.index, -1);
    EXPECT_EQ(byName.name, "MainMenu");

    Command set = parseOne("pref set float Volume 0.5");
    EXPECT_EQ(set.name, "pref set");
    EXPECT_EQ(set.as<Pref>().key, "Volume");
    // PrefValue holds one of several types and the comparison covers the type as well as the
    // value, so an int or string in its place would fail. 0.5 is exact in binary, which makes
    // plain equality sound here.
    EXPECT_EQ(set.as<Pref>().value, PrefValue(0.5f));
    EXPECT_EQ(parseOne("pref expect int TotalCoinsEarned -20").as<Pref>().value, PrefValue(-20));
    EXPECT_EQ(parseOne("pref set string Name \"two words\"").as<Pref>().value, PrefValue(std::string("two words")));
    // The command already names the type, so a bare word is enough for a string here, whereas
    // `expect text` insists on quotes.
    EXPECT_EQ(parseOne("pref set string Name bare").as<Pref>().value, PrefValue(std::string("bare")));
    EXPECT_EQ(parseOne("pref delete Volume").name, "pref delete");

    EXPECT_EQ(parseOne("device memory 1024").as<DeviceMemory>().megabytes, 1024);
    Screen screen = parseOne("screen 1920 1080").as<Screen>();
    EXPECT_EQ(screen.width, 1920);
    EXPECT_EQ(screen.height, 1080);
    SafeArea safe = parseOne("safe-area 0 10.5 1920 1000").as<SafeArea>();
    EXPECT_EQ(safe.y, 10.5);
    EXPECT_EQ(safe.height, 1000);
    EXPECT_EQ(parseOne("network carrier").as<basics::Network>().reachability, Reachability::CarrierData);
    EXPECT_EQ(parseOne("network none").as<basics::Network>().reachability, Reachability::NotReachable);
    EXPECT_EQ(parseOne("ping 40").as<basics::Ping>().milliseconds, 40);
    // `none` gives an empty optional, so no number of milliseconds has to be set aside to mean it.
    EXPECT_EQ(parseOne("ping none").as<basics::Ping>().milliseconds, std::nullopt);

    // Both spellings fill the same struct and differ in its flag; the command's name keeps them
    // apart as well.
    EXPECT_TRUE(parseOne("expect active A/B").as<ExpectActive>().active);
    EXPECT_FALSE(parseOne("expect inactive A/B").as<ExpectActive>().active);
    EXPECT_EQ(parseOne("expect inactive A/B").name, "expect inactive");
    EXPECT_DOUBLE_EQ(parseOne("expect fill Ring 0.75").as<ExpectFill>().fill, 0.75);
    EXPECT_EQ(parseOne("expect event \"level_started_Play _\"").as<ExpectEvent>().name, "level_started_Play _");
    EXPECT_EQ(parseOne("print events").name, "print events");
    EXPECT_EQ(parseOne("print scene").name, "print scene");
}

// Puts all the bad lines into one script, which shows that the parser goes on after an error and
// reports each line by itself, in script order.
TEST(ScriptParser, ReportsEveryBadLineWithItsNumber) {
    struct Case {
        const char* line;
        const char* message;  // a part of the report
    };
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"frames", "expected: frames N"},
        {"frames -1", "0 or more"},
        {"frames 2.5", "whole number"},
        {"frames 99999999999", "more than 10000000 frames"},
        {"seconds abc", "seconds: S must be a number"},
        {"seconds 1e9", "more than 100000 seconds"},
        {"seconds nan", "seconds: S must be a number"},
        {"press", "expected: press PATH"},
        {"press A B", "expected: press PATH"},
        {"call A addCoins", "TYPE.OP"},
        {"call A .addCoins", "TYPE.OP"},
        {"call A T.op extra words", "expected: call PATH TYPE.OP [ARG]"},
        {"call A T.op yes", "ARG is an int, a float"},
        {"call A T.op 3000000000", "does not fit an int"},
        {"call A T.op 1e39", "does not fit a float"},
        {"call A T.op @", "@ must be followed by an object path"},
        {"key home", "expected: key back"},
        {"scene -1", "0 or more"},
        {"pref set bool K 1", "the type is int, float or string"},
        {"pref set int K 1.5", "is not an int"},
        {"pref expect float K x", "is not a float"},
        {"pref set float K 1e300", "1e300 does not fit a float"},
        {"pref set int K", "expected: pref set int|float|string KEY VALUE"},
        {"pref remove K", "pref delete KEY"},
        {"device memory lots", "MB must be a whole number"},
        {"device ram 12", "expected: device memory MB"},
        {"screen 0 100", "1 or more"},
        {"safe-area 0 0 10", "expected: safe-area X Y W H"},
        {"safe-area 0 0 -10 10", "0 or more"},
        {"network wifi", "expected: network none|carrier|local"},
        {"ping soon", "or none"},
        {"expect visible A", "expected: expect active|inactive"},
        {"expect text A unquoted", "expected: expect text PATH \"TEXT\""},
        {"expect fill A full", "is not a number"},
        {"expect log unquoted", "expected: expect log \"TEXT\""},
        {"print everything", "expected: print prefs|log|scene|events"},
        {"expect log \"open", "no closing \""},
        {"expect log \"a\"b", "followed by a space"},
        {"expect log \"\\q\"", "unknown escape"},
        {"press Can\"vas", "a quote inside a word"},
    };
    std::string script = "frames 1\n";
    for (const Case& c : cases) script += std::string(c.line) + "\n";
    ParsedScript p = parseScript(script);
    // Has to be an ASSERT, because the loop indexes errors by case number. It also proves that no
    // bad line yields two errors or none, which would pair later cases with the wrong report.
    ASSERT_EQ(p.errors.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(p.errors[i].line, static_cast<int>(i) + 2) << cases[i].line;
        EXPECT_NE(p.errors[i].message.find(cases[i].message), std::string::npos)
            << cases[i].line << " -> " << p.errors[i].message;
    }
    // Only `frames 1` becomes a command; a bad line leaves nothing half-parsed in the list.
    ASSERT_EQ(p.commands.size(), 1u);
}

// What the transcript prints for a float, `pref set float` reads back to the same bits.
TEST(ScriptParser, EveryPrintedFloatReadsBack) {
    // The ends of the float range, normal and denormal, plus values that are easily damaged.
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 when the
    // test starts.
    const float cases[] = {std::numeric_limits<float>::max(),        std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::min(),        std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(), std::nextafter(std::numeric_limits<float>::max(), 0.0f),
                           0.1f,                                     -0.0f,
                           16777217.0f};
    for (float f : cases) {
        const std::string printed = formatValue(PrefValue(f));
        const PrefValue value = parseOne("pref set float k " + printed).as<basics::Pref>().value;
        ASSERT_TRUE(std::holds_alternative<float>(value)) << printed;
        // Compares bits because -0.0f == 0.0f is true: a sign lost in printing or parsing would
        // slip past an ordinary comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(value)), std::bit_cast<std::uint32_t>(f)) << printed;
        // A call argument written without '.' or an exponent is an int by design.
        if (printed.find_first_of(".e") == std::string::npos) continue;
        // Sends the same text through the other route that reads floats, a call argument, and
        // expects it to print unchanged.
        Command call = parseOne("call Sound SoundManager.setVolume " + printed);
        EXPECT_EQ(formatArg(call.as<basics::Call>().arg), printed);
    }
    // The largest float is about 3.40282347e38, so this text lies slightly above it yet still
    // rounds to it. One step further in the last digit, 3.4028236e+38, passes the halfway point to
    // 2^128 and would round to infinity.
    EXPECT_EQ(formatValue(PrefValue(std::numeric_limits<float>::max())), "3.4028235e+38");
    // Past the point where rounding reaches infinity, still refused.
    for (const char* tooLarge : {"3.4028236e+38", "-3.4028236e+38", "1e39"}) {
        ParsedScript p = parseScript(std::string("pref set float k ") + tooLarge);
        ASSERT_EQ(p.errors.size(), 1u) << tooLarge;
        EXPECT_NE(p.errors[0].message.find("does not fit a float"), std::string::npos) << p.errors[0].message;
    }
}

TEST(ScriptParser, FormatsValuesForTheTranscript) {
    EXPECT_EQ(formatValue(PrefValue(7)), "7");
    EXPECT_EQ(formatValue(PrefValue(0.1f)), "0.1");
    // Quotes and the newline come out escaped, so a printed string stays on one line of the
    // transcript.
    EXPECT_EQ(formatValue(PrefValue(std::string("say \"hi\"\n"))), "\"say \\\"hi\\\"\\n\"");
    EXPECT_EQ(where("demo.script", 12), "demo.script:12");
}

}  // namespace
}  // namespace bg::script

namespace bg::script {
namespace {

// Parses one script with a line for each of these commands, then a set of lines that must all be
// refused. February 29 is accepted for 2024 and refused for 2023, so the date is checked against
// the calendar and not just for its shape.
TEST(ScriptParser, DeviceAndPlatformCommands) {
    ParsedScript p = parseScript(
        "clock \"2024-02-29 23:59:59\"\nclock advance -90.5\nplatform ios\nframe-time 0.1\n"
        "expect opened \"https://example.org/x\"\nexpect quit\n");
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not touched on
    // a script that parsed.
    ASSERT_TRUE(p.ok()) << p.errors[0].message;
    ASSERT_EQ(p.commands.size(), 6u);
    EXPECT_EQ(p.commands[0].name, "clock");
    EXPECT_EQ(formatLocalTime(p.commands[0].as<runner::ClockSet>().time), "2024-02-29 23:59:59");
    EXPECT_EQ(p.commands[1].name, "clock advance");
    // The advance may be negative and fractional: -90.5 moves the clock back by an hour, thirty
    // minutes and thirty seconds.
    EXPECT_DOUBLE_EQ(p.commands[1].as<runner::ClockAdvance>().minutes, -90.5);
    EXPECT_EQ(p.commands[2].as<runner::Platform>().kind, PlatformKind::Ios);
    EXPECT_DOUBLE_EQ(p.commands[3].as<runner::FrameTime>().seconds, 0.1);
    EXPECT_EQ(p.commands[4].as<runner::ExpectOpened>().url, "https://example.org/x");
    EXPECT_EQ(p.commands[5].name, "expect quit");

    // Only the refusal is checked here, not its wording. The lines cover impossible or short
    // dates, an advance that is too large, frame times of 0 and 2 where 0.1 is accepted, an
    // unquoted address and a surplus word.
    for (const char* bad : {"clock \"2023-02-29 10:00:00\"", "clock \"2024-1-1 10:00\"", "clock 2024", "clock advance x",
                            "clock advance 1e12", "platform phone", "frame-time 0", "frame-time 2", "expect opened url",
                            "expect quit now"}) {
        EXPECT_FALSE(parseScript(bad).ok()) << bad;
    }
}

TEST(DateTime, TextFormRoundTripsAndRejectsWhatIsNotADate) {
    for (const char* text : {"0001-01-01 00:00:00", "1969-12-31 23:59:59", "2024-02-29 12:00:00", "9999-12-31 23:59:59"}) {
        auto t = parseLocalTime(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(formatLocalTime(*t), text);
    }
    // Fixes the unit and the origin: one day after 1970-01-01 00:00:00 is 24 * 60 * 60 = 86400
    // seconds, with no time zone offset added.
    EXPECT_EQ(*parseLocalTime("1970-01-02 00:00:00"), 86400);
    // The form is strict as well as the calendar: 24:00:00, a T between date and time, a leading
    // blank and a letter among the digits are each refused.
    for (const char* text : {"", "2024-02-30 00:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00",
                             "2024-01-01T00:00:00", " 2024-01-01 00:00:00", "2024-01-01 00:00:0x", "5/1/2024 9:00 AM"})
        EXPECT_FALSE(parseLocalTime(text)) << text;
}

}  // namespace
}  // namespace bg::script
