// `babygame cook` and the cooked scenes it writes: the shipped game played from its cooked files
// builds the worlds its JSON builds, a refused file falls back to the JSON, and a folder with
// problems is reported as check-content reports it, with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Program.h"
#include "app/RunSetup.h"
#include "app/Runner.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/content/CookedScene.h"
#include "core/content/SceneFile.h"
#include "core/models/Animation.h"
#include "core/models/Tween.h"
#include "support/TempFolder.h"
#include "support/TestRun.h"
#include "support/WorldShape.h"

namespace bg {
namespace {

namespace fs = std::filesystem;
const std::string kGame = std::string(BABYGAME_SOURCE_DIR) + "/content/game";
const std::string kBroken = std::string(BABYGAME_SOURCE_DIR) + "/tests/core/content/fixtures/content_broken";

using test::worldShape;

// The shipped game's scenes in build order, each opened after the one before as a player goes:
// every world's objects and fields once built and three frames on, and the log.
struct Played {
    std::vector<std::vector<std::string>> shapes;
    std::vector<json> saved;
    std::vector<std::string> log;
};

// `checkFirst`: every scene checked before the first is opened, as the runner does, so that each
// builds from the template its check made; else the first load of each builds from its text (or
// cooked file) in one pass and the second from the cooked form that pass kept.
Played play(const std::string& cookedFolder, bool checkFirst = false) {
    Played out;
    Log::setFrame(0);  // the log's frame count is the process's: each play starts at 0
    test::TestRun run(registerGameTypes);
    TweenSystem tweens{run.world};
    std::vector<ContentProblem> problems;
    auto content = Content::open(kGame, problems);
    EXPECT_TRUE(content);
    if (!content) return out;
    content->useCookedFolder(cookedFolder);
    if (checkFirst) {
        EXPECT_TRUE(content->validateAll(problems));
    }
    installAnimationSource(*content);
    run.world.setBuildList(content->buildList());
    auto record = [&] {
        out.shapes.push_back(worldShape(run.world));
        out.saved.push_back(saveScene(run.world.roots()));
    };
    EXPECT_TRUE(run.world.openScene(0));
    record();
    run.frames(3);
    record();
    for (int index = 1; index < static_cast<int>(content->scenes().size()); ++index) {
        EXPECT_TRUE(run.world.loadScene(index));
        run.frame();
        record();
        run.frames(3);
        record();
    }
    // Back to the main menu: a second build of its file.
    EXPECT_TRUE(run.world.loadScene(1));
    run.frame();
    record();
    run.frames(3);
    record();
    for (const LogEntry& e : run.log->entries()) out.log.push_back(formatLogLine(e));
    return out;
}

TEST(Cook, TheShippedGameFromItsCookedFilesBuildsWhatItsJsonBuilds) {
    const test::TempFolder out("cook");
    std::ostringstream printed, err;
    ASSERT_EQ(runProgram({"cook", kGame, "--out", out.path()}, printed, err), kPassed) << printed.str() << err.str();
    EXPECT_NE(printed.str().find("Cooked 5 scenes into " + out.path()), std::string::npos) << printed.str();
    ASSERT_TRUE(cookedContentIsCurrent(kGame, out.path()));

    const Played fromTemplates = play("", true);
    for (const Played& played : {play(""), play(out.path()), play(out.path(), true)}) {
        ASSERT_EQ(played.shapes.size(), fromTemplates.shapes.size());
        for (std::size_t i = 0; i < fromTemplates.shapes.size(); ++i) {
            EXPECT_EQ(played.shapes[i], fromTemplates.shapes[i]) << "step " << i;
            EXPECT_EQ(played.saved[i], fromTemplates.saved[i]) << "step " << i;
        }
        EXPECT_EQ(played.log, fromTemplates.log);
    }
    const Played fromJson = play("");

    // A damaged cooked file is refused with a line saying so, and its scene comes from its JSON.
    std::vector<ContentProblem> problems;
    auto content = Content::open(kGame, problems);
    ASSERT_TRUE(content);
    const std::string menu = joinPath(out.path(), cookedFileName(content->scenes()[1].file));
    std::string bytes = readFile(menu, kMaxCookedBytes).value_or(std::string());
    ASSERT_GT(bytes.size(), kCookedHeaderBytes + 100);
    bytes[kCookedHeaderBytes + 100] ^= 0x20;
    ASSERT_TRUE(replaceFile(menu, bytes));
    const Played damaged = play(out.path());
    EXPECT_EQ(damaged.saved, fromJson.saved);
    std::vector<std::string> refused;
    std::vector<std::string> rest;
    for (const std::string& line : damaged.log)
        (line.find("Cooked scene ") != std::string::npos ? refused : rest).push_back(line);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(menu + " not used: it is truncated or damaged"), std::string::npos) << refused[0];
    EXPECT_NE(refused[0].find("; loading " + content->scenes()[1].file + " instead"), std::string::npos) << refused[0];
    EXPECT_EQ(rest, fromJson.log);

    // --if-stale leaves current files alone and cooks again once one is not.
    std::ostringstream again;
    ASSERT_EQ(runProgram({"cook", kGame, "--out", out.path(), "--if-stale"}, again, err), kPassed);
    EXPECT_NE(again.str().find("Cooked 5 scenes"), std::string::npos) << again.str();
    std::ostringstream current;
    ASSERT_EQ(runProgram({"cook", kGame, "--out", out.path(), "--if-stale"}, current, err), kPassed);
    EXPECT_EQ(current.str(), "The cooked scenes in " + out.path() + " are current\n");
}

TEST(Cook, AFolderWithProblemsIsReportedAsCheckContentReportsItAndNothingIsWritten) {
    const test::TempFolder out("cook");
    std::ostringstream checked, cooked, err;
    EXPECT_EQ(runProgram({"check-content", kBroken}, checked, err), kBadInput);
    ASSERT_FALSE(checked.str().empty());
    EXPECT_EQ(runProgram({"cook", kBroken, "--out", out.path()}, cooked, err), kBadInput);
    EXPECT_EQ(cooked.str(), checked.str() + "Nothing cooked: the content folder has problems\n");
    EXPECT_TRUE(fs::is_empty(out.path()));
}

// Cooks started together (plays side by side, a cook job beside them) take turns on the folder:
// one writes it, the others then find it current, and none fails on another's temporary files.
TEST(Cook, CooksStartedTogetherTakeTurnsOnTheFolder) {
    const test::TempFolder out("cook");
    const std::string folder = out.file("cooked");
    constexpr int kCooks = 6;
    std::vector<pid_t> children;
    for (int i = 0; i < kCooks; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::ofstream said(out.file("cook-" + std::to_string(i) + ".out"));
            std::ostringstream err;
            const int code = runProgram({"cook", kGame, "--out", folder, "--if-stale"}, said, err);
            said << err.str();
            said.close();
            ::_exit(code);
        }
        children.push_back(child);
    }
    int cooked = 0, current = 0;
    for (int i = 0; i < kCooks; ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(children[static_cast<std::size_t>(i)], &status, 0), children[static_cast<std::size_t>(i)]);
        const std::string said = readFile(out.file("cook-" + std::to_string(i) + ".out"), 1 << 16).value_or("");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kPassed) << said;
        EXPECT_EQ(said.find("cannot be written"), std::string::npos) << said;
        cooked += said == "Cooked 5 scenes into " + folder + "\n";
        current += said == "The cooked scenes in " + folder + " are current\n";
    }
    EXPECT_EQ(cooked, 1);
    EXPECT_EQ(current, kCooks - 1);
}

}  // namespace
}  // namespace bg
