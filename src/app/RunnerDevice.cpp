/*
 * Builds the table of script commands that change or read the simulated device: its clock,
 * platform kind and frame time, plus checks on opened addresses and on a quit request. For each
 * command, a parser validates the words of a line and fills a small argument struct, and a run
 * function later applies that struct to the headless platform or driver, or tests it. Parsers
 * return an empty string on success and the error text otherwise; run functions return nullopt on
 * success and the failure text otherwise. Nothing is kept here between commands, as the state
 * lives behind the run context and the services.
 */
#include "app/RunnerDevice.h"

#include <algorithm>
#include <cmath>

#include "app/Script.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/HeadlessPlatform.h"

namespace bg::runner {
namespace {

using script::CheckContext;
using script::Line;
using script::Outcome;
using script::RunContext;
using script::quote;
using script::usage;

// Carries no arguments; it exists so that the command has a type of its own in the table.
struct PrintClock {};

// A clock move of more than a century is a typo, not a test.
constexpr double kMaxClockMinutes = 100.0 * 366 * 24 * 60;
// Shared by both clock parsers, so a malformed line of either form is answered with both forms.
constexpr const char* kClockForms = "clock \"YYYY-MM-DD HH:MM:SS\", or clock advance MINUTES";

// The time must be quoted, because it holds a space and would otherwise split into two words. `a`
// is written only once the text has parsed.
std::string parseClockSet(const Line& w, ClockSet& a) {
    if (!w.count(2) || !w[1].quoted) return usage(kClockForms);
    auto t = parseLocalTime(w[1].text);
    if (!t) return "clock: " + quote(w[1].text) + " is not a date and time written YYYY-MM-DD HH:MM:SS";
    a.time = *t;
    return {};
}

// Accepts exactly three words with `advance` unquoted; anything else is handed to parseClockSet
// for its error text.
std::string parseClockAdvance(const Line& w, ClockAdvance& a) {
    if (!w.count(3) || w[1].quoted) {  // `clock "advance"` is a time, and not one
        // A scratch value: only the error matters. `clock "advance"` gets the message about a bad
        // date, while a bare `clock advance` gets the usage text.
        ClockSet time;
        std::string error = parseClockSet(w, time);
        return error.empty() ? usage(kClockForms) : error;
    }
    auto minutes = script::toNumber(w[2]);
    if (!minutes) return "clock advance: MINUTES must be a number (got " + quote(w[2].text) + ")";
    // fabs applies the limit in both directions: 52704000 minutes and -52704000 still pass,
    // anything beyond is refused.
    if (std::fabs(*minutes) > kMaxClockMinutes) return "clock advance: " + w[2].text + " is more than 100 years of minutes";
    a.minutes = *minutes;
    return {};
}

// Matching is exact and case-sensitive, and a quoted kind is refused even when its text is right.
std::string parsePlatform(const Line& w, Platform& a) {
    static constexpr const char* kForm = "platform android|ios|desktop|headless";
    if (!w.count(2) || w[1].quoted) return usage(kForm);
    const std::string& k = w[1].text;
    if (k == "android") a.kind = PlatformKind::Android;
    else if (k == "ios") a.kind = PlatformKind::Ios;
    else if (k == "desktop") a.kind = PlatformKind::Desktop;
    else if (k == "headless") a.kind = PlatformKind::Headless;
    else return usage(kForm);
    return {};
}

std::string parseFrameTime(const Line& w, FrameTime& a) {
    if (!w.count(2)) return usage("frame-time S");
    auto s = script::toNumber(w[1]);
    // Written as !(*s > 0) rather than *s <= 0 so that a NaN would be refused too. Exactly 1 is
    // accepted, 0 is not.
    if (!s || !(*s > 0) || *s > 1) return "frame-time: S must be more than 0 and at most 1 second (got " + quote(w[1].text) + ")";
    a.seconds = *s;
    return {};
}

// Later `seconds` lines count their frames at the new frame time.
std::string checkFrameTime(const FrameTime& a, CheckContext& context) {
    // Must stay the same value that the run function gives the driver, or the frames counted for
    // `seconds` would not match the frames played.
    context.frameTime = a.seconds;
    return {};
}

std::string parseExpectOpened(const Line& w, ExpectOpened& a) {
    if (!w.count(3) || !w[2].quoted) return usage("expect opened \"URL\"");
    a.url = w[2].text;
    return {};
}

// Passes if the address was opened at least once, whatever the order or number of openings. The
// comparison covers the whole string, so a differing trailing slash fails.
Outcome runExpectOpened(const ExpectOpened& a, RunContext& run) {
    const auto& opened = run.platform().openedUrls();
    if (std::find(opened.begin(), opened.end(), a.url) != opened.end()) return std::nullopt;
    std::string seen;
    // The separator goes in front of every address but the first, giving "a", "b" for two; an
    // empty result is reported as none.
    for (const auto& url : opened) seen += (seen.empty() ? "" : ", ") + quote(url);
    return "addresses opened so far: " + (seen.empty() ? std::string("none") : seen);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const script::CommandTable& deviceCommands() {
    using script::command;
    // Entries that need only the leading fields are filled by position; the two expect entries
    // name their fields so they can set runsAfterQuit and leave the check step at its default.
    static const script::CommandTable table{"device", {
        command<ClockSet>({"clock",
            {{"clock \"YYYY-MM-DD HH:MM:SS\"", "sets the device's local clock, e.g. `clock \"2024-05-01 09:29:30\"`; the "
                                               "text must name a real date and time (24-hour clock, years 0001 to 9999)"}},
            parseClockSet,
            [](const ClockSet& a, RunContext& run) -> Outcome {
                run.platform().clock().set(a.time);
                return std::nullopt;
            }}),
        command<ClockAdvance>({"clock advance",
            {{"clock advance MINUTES", "moves the local clock by MINUTES (fractions allowed, negative moves it back, as "
                                       "a player changing the device's date would)"}},
            parseClockAdvance,
            [](const ClockAdvance& a, RunContext& run) -> Outcome {
                // The script counts in minutes and the clock in seconds: 1.5 becomes 90, and -30
                // becomes -1800.
                run.platform().clock().advance(a.minutes * 60.0);
                return std::nullopt;
            }}),
        command<PrintClock>({"print clock",
            {{"print clock", "the device's local clock as the game reads it now: `YYYY-MM-DD HH:MM:SS`"}},
            [](const Line& w, PrintClock&) { return w.count(2) ? std::string() : usage(w.hint()); },
            [](const PrintClock&, RunContext& run) -> Outcome {
                run.print(formatLocalTime(run.platform().clock().localNow()));
                return std::nullopt;
            }}),
        command<Platform>({"platform",
            {{"platform android|ios|desktop|headless",
              "the platform kind the game reads (the iPhone kind, `ios`, is the one on which the privacy-policy panel "
              "never shows); components that read it on creation see the change in the next scene loaded"}},
            parsePlatform,
            [](const Platform& a, RunContext& run) -> Outcome {
                run.platform().setPlatform(a.kind);
                return std::nullopt;
            }}),
        command<FrameTime>({"frame-time",
            {{"frame-time S", "from now on each frame lasts S seconds (more than 0, at most 1), so a script can make the "
                              "frame rate drop and recover; later `seconds` lines count frames at the new frame time"}},
            parseFrameTime,
            [](const FrameTime& a, RunContext& run) -> Outcome {
                run.driver().setFrameTime(a.seconds);
                return std::nullopt;
            },
            checkFrameTime}),
        command<ExpectOpened>({.name = "expect opened",
            .help = {{"expect opened \"URL\"", "the game has opened exactly that address in the system browser in this run; a "
                                       "failure lists the addresses opened"}},
            .parse = parseExpectOpened, .run = runExpectOpened, .runsAfterQuit = true}),
        command<ExpectQuit>({.name = "expect quit", .help = {{"expect quit", "the game has asked to quit"}},
            .parse = [](const Line& w, ExpectQuit&) { return w.count(2) ? std::string() : usage("expect quit"); },
            .run = [](const ExpectQuit&, RunContext&) -> Outcome {
                // The request is read from the application service, not from the run context,
                // which is why that parameter is unnamed.
                if (Services::application().quitRequested()) return std::nullopt;
                return std::string("the game has not asked to quit");
            },
            .runsAfterQuit = true}),
    }};
    return table;
}

}  // namespace bg::runner
