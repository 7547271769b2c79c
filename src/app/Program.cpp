#include "app/Program.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/CheckContent.h"
#include "app/CheckLayout.h"
#include "app/Cook.h"
#include "app/Describe.h"
#include "app/Report.h"
#include "app/Runner.h"
#include "app/ScriptCommand.h"
#ifdef BABYGAME_HAS_DESKTOP
#include "app/Play.h"
#endif
#include "core/base/Files.h"

#ifndef BABYGAME_SOURCE_DIR
#define BABYGAME_SOURCE_DIR "."
#endif

namespace bg {
namespace {

// CLI11's own conversion wraps "-1" and saturates an overlong number without a word.
const CLI::Validator kSeedNumber(
    [](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, value);
        if (text.empty() || ec != std::errc() || stop != end) return "the seed must be a whole number from 0 to 2^64-1";
        return {};
    },
    "SEED");

void addCommonOptions(CLI::App& cmd, RunOptions& options) {
    cmd.add_option("--data-dir", options.dataDir,
                   "Folder for the preference database, save file and analytics log (default: a temporary "
                   "folder and in-memory preferences, both gone after the run)");
    cmd.add_option("--frame-time", options.frameTime, "Seconds per frame (default 1/60)")
        ->check(CLI::Range(1e-6, 1.0));
    cmd.add_option("--seed", options.seed, "Seed of the game's random source (default 1)")->check(kSeedNumber);
}

}  // namespace

namespace {

// A content folder beside the program (an installed copy), else the source tree's.
std::string contentDir(const char* name) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path beside = exe.parent_path() / "content" / name;
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return joinPath(BABYGAME_SOURCE_DIR, std::string("content/") + name);
}

}  // namespace

std::string demoContentDir() { return contentDir("demo"); }
std::string gameContentDir() { return contentDir("game"); }

namespace {
// The demonstration's last line: where the real game is.
constexpr const char* kPlayInAWindow =
    "To play the game itself in a window: scripts/play.sh, or babygame play (it needs a display).";
}  // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"babygame: a baby-care game. With no job it plays the shipped game in a window (babygame play).",
                 "babygame"};
    app.get_formatter()->label("SUBCOMMAND", "JOB");
    app.footer("A job's own options: babygame JOB --help. Without a display: babygame demo (docs/scripting.md).");
#ifdef BABYGAME_HAS_DESKTOP
    app.require_subcommand(0, 1);  // no job: play the shipped game in a window
#else
    app.require_subcommand(1);
#endif

    RunOptions runOptions;
    CLI::App* run = app.add_subcommand("run", "Play a script against a content folder, headless");
    run->add_option("--content", runOptions.contentDir, "Content folder (holds build.json)")->required();
    run->add_option("--scene", runOptions.scene, "Build index of the scene opened first (default 0)");
    run->add_option("--script", runOptions.scriptPath, "The play script")->required();
    addCommonOptions(*run, runOptions);

    RunOptions demoOptions;
    CLI::App* demo = app.add_subcommand("demo", "Play the demonstration (content/demo/demo.script), headless");
    addCommonOptions(*demo, demoOptions);

    std::string reportDir;
    std::string reportFormat = "table";
    CLI::App* report = app.add_subcommand("report", "Print the level funnel and the ad events of a data folder's analytics log");
    report->add_option("--data-dir", reportDir, "The data folder (holds analytics.jsonl)")->required();
    report->add_option("--format", reportFormat, "table (default) or json")->check(CLI::IsMember({"table", "json"}));

    std::string checkDir = gameContentDir();
    CLI::App* check = app.add_subcommand(
        "check-content", "Check every scene of a content folder and that its levels, prices, items and rewards agree");
    check->add_option("DIR", checkDir, "The content folder (default: the shipped game, content/game)");

    std::string layoutDir = gameContentDir();
    std::vector<std::string> layoutSizes;
    CLI::App* layout = app.add_subcommand(
        "check-layout", "Lay out every screen of a content folder at phone and tablet sizes and name what breaks");
    layout->add_option("DIR", layoutDir, "The content folder (default: the shipped game, content/game)");
    layout->add_option("--size", layoutSizes, "A screen size WxH to check instead of the table (repeatable)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int w = 0, h = 0;
                return parseWindowSize(text, w, h) ? std::string() : "expected WxH, each 64 to 16384, like 2340x1080";
            },
            "WxH"));
    std::string layoutTextScale = "0";
    layout->add_option("--text-scale", layoutTextScale,
                       "The player's text size to check: 0, 1, 2 (100, 125, 150 %) or all (default 0)")
        ->check(CLI::IsMember({"0", "1", "2", "all"}));

    std::string cookDir = gameContentDir();
    std::string cookOut;
    bool cookIfStale = false;
    CLI::App* cook = app.add_subcommand(
        "cook", "Check every scene of a content folder and write each in its cooked (binary) form, which loads faster");
    cook->add_option("DIR", cookDir, "The content folder (default: the shipped game, content/game)");
    cook->add_option("--out", cookOut, "Folder for the cooked files (default: DIR/cooked)");
    cook->add_flag("--if-stale", cookIfStale, "Only when a cooked file is missing or stale");

    std::string describeType;
    bool describeMarkdown = false;
    CLI::App* describe = app.add_subcommand(
        "describe", "Print every component and record type with its fields (kind, default) and operations");
    describe->add_option("TYPE", describeType, "Only this type");
    describe->add_flag("--markdown", describeMarkdown, "As Markdown (docs/components.md is this output)");

    CLI::App* commands = app.add_subcommand(
        "commands", "Print every play script command with what it does (docs/scripting.md's command tables)");

#ifdef BABYGAME_HAS_DESKTOP
    PlayOptions playOptions;
    std::string windowSize;
    CLI::App* play = app.add_subcommand("play", "Play in a window (the default with no arguments)");
    play->add_option("--content", playOptions.contentDir, "Content folder (default: the shipped game)");
    play->add_option("--scene", playOptions.scene, "Build index of the scene opened first (default 0)");
    play->add_option("--data-dir", playOptions.dataDir,
                     "Folder for the preference database, save file and analytics log (default: the "
                     "per-user data folder)");
    play->add_option("--window", windowSize, "Window size WxH (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int w = 0, h = 0;
                return parseWindowSize(text, w, h) ? std::string() : "expected WxH, each 64 to 16384, like 1280x720";
            },
            "WxH"));
    play->add_flag("--fullscreen", playOptions.fullScreen, "Full screen on the current display");
    play->add_option("--events", playOptions.eventsPath, "A scripted session of input and screenshots (docs/desktop.md)");
    play->add_option("--frame-time", playOptions.frameTime, "Seconds each frame advances the game (default: real time)")
        ->check(CLI::Range(1e-6, 1.0));
    play->add_option("--seed", playOptions.seed, "Seed of the game's random source (default: from the clock)")
        ->check(kSeedNumber);
    play->add_option("--frame-stats", playOptions.frameStats,
                     "At the end, print the median and p99 time of the last N frames (docs/desktop.md)")
        ->check(CLI::Range(1, 1000000));
#endif

    for (CLI::App* job : app.get_subcommands([](CLI::App*) { return true; })) job->group("Jobs");
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(std::move(reversed));
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, out, err);
        return kBadInput;
    }

    if (*run) return runScript(runOptions, out, err);
    if (*check) return runCheckContent(checkDir, out);
    if (*cook) return runCook(cookDir, cookOut, cookIfStale, out);
    if (*layout) {
        std::vector<LayoutScreen> screens;
        for (const std::string& text : layoutSizes) {
            LayoutScreen s;
            parseWindowSize(text, s.width, s.height);
            screens.push_back(s);
        }
        std::vector<int> textSteps;
        if (layoutTextScale == "all") textSteps = {0, 1, 2};
        else textSteps = {std::stoi(layoutTextScale)};
        return runCheckLayout(layoutDir, screens.empty() ? defaultLayoutScreens() : screens, out, textSteps);
    }
    if (*describe) return runDescribe(describeType, describeMarkdown, out, err);
    if (*commands) {
        bool first = true;
        for (std::string_view section : script::commandSections()) {
            out << (first ? "" : "\n") << script::commandReference(section);
            first = false;
        }
        return kPassed;
    }
    if (*report) return runReport(reportDir, reportFormat == "json" ? ReportFormat::Json : ReportFormat::Table, out, err);
#ifdef BABYGAME_HAS_DESKTOP
    if (*play || !*demo) {
        if (playOptions.contentDir.empty()) playOptions.contentDir = gameContentDir();
        if (!windowSize.empty()) parseWindowSize(windowSize, playOptions.width, playOptions.height);
        return runPlay(playOptions, out, err);
    }
#endif
    demoOptions.contentDir = demoContentDir();
    demoOptions.scriptPath = joinPath(demoOptions.contentDir, "demo.script");
    demoOptions.scriptName = "demo.script";
    const int code = runScript(demoOptions, out, err);
    if (code == kPassed) out << kPlayInAWindow << '\n';
    return code;
}

int runProgram(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
    return runProgram(args, std::cout, std::cerr);
}

}  // namespace bg
