#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/models/Animation.h"
#include "core/models/Audio.h"
#include "core/models/CoreTypes.h"
#include "core/base/Files.h"
#include "core/models/Render.h"
#include "core/content/SceneFile.h"
#include "core/models/Widgets.h"
#include "core/World.h"
#include "support/TestLog.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

const std::string kSource = BABYGAME_SOURCE_DIR;

std::string problemText(const std::vector<ContentProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.text() + "\n";
    return out;
}

// The ```json block that follows each "<!-- file: path -->" line of a markdown file.
std::vector<std::pair<std::string, std::string>> fileBlocks(const std::string& markdown) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string marker = "<!-- file: ";
    for (std::size_t at = markdown.find(marker); at != std::string::npos; at = markdown.find(marker, at + 1)) {
        std::size_t nameEnd = markdown.find(" -->", at);
        std::size_t open = markdown.find("```json\n", nameEnd);
        std::size_t close = markdown.find("\n```", open);
        if (nameEnd == std::string::npos || open == std::string::npos || close == std::string::npos) break;
        out.emplace_back(markdown.substr(at + marker.size(), nameEnd - at - marker.size()),
                         markdown.substr(open + 8, close - open - 8));
    }
    return out;
}

TEST(SceneFileContent, DocumentedExampleMatchesTheExampleFolder) {
    auto doc = readFile(kSource + "/docs/scene-format.md", 1 << 20);
    ASSERT_TRUE(doc);
    auto blocks = fileBlocks(*doc);
    ASSERT_EQ(blocks.size(), 2u);
    for (const auto& [file, text] : blocks) {
        auto onDisk = readFile(kSource + "/" + file, 1 << 20);
        ASSERT_TRUE(onDisk) << file;
        EXPECT_EQ(json::parse(text), json::parse(*onDisk)) << file << " differs from its copy in the docs";
    }
}

TEST(SceneFileContent, ExampleFolderLoadsAndRuns) {
    registerCoreTypes();
    test::ScopedLogCapture log;
    std::vector<ContentProblem> problems;
    auto content = Content::open(kSource + "/content/examples", problems);
    ASSERT_TRUE(content) << problemText(problems);
    ASSERT_TRUE(content->validateAll(problems)) << problemText(problems);

    World world;
    world.setBuildList(content->buildList());
    ASSERT_TRUE(world.openScene(0));
    EXPECT_EQ(world.activeSceneName(), "start");
    ASSERT_NE(world.find("Splash/Caption"), nullptr);
    world.frame(0.1);
    ASSERT_TRUE(world.loadScene("menu"));
    world.frame(0.1);
    EXPECT_EQ(world.activeSceneName(), "menu");
    EXPECT_EQ(world.find("Splash"), nullptr);

    auto sounds = world.find("Sounds")->getComponents<AudioSource>();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_FALSE(sounds[0]->isPlaying());
    EXPECT_TRUE(sounds[1]->isPlaying());  // playOnCreate ran with its authored clip
    EXPECT_EQ(world.find("Canvas")->getComponent<Canvas>()->camera.get(),
              world.find("MainCamera")->getComponent<Camera>());
    auto* animator = world.find("Baby")->getComponent<Animator>();
    world.frame(0.1);
    EXPECT_EQ(animator->currentState(), "idle");

    ASSERT_TRUE(world.find("Canvas/Panel/PlayButton")->getComponent<Button>()->click());
    EXPECT_TRUE(sounds[0]->isPlaying());
    EXPECT_EQ(world.find("Canvas/Title")->getComponent<TextLabel>()->text, "Let's play!");
    EXPECT_EQ(animator->currentState(), "wave");
    EXPECT_EQ(world.find("Canvas/Settings")->getComponent<Image>()->fillAmount(), 1.0f);
    for (int i = 0; i < 5; ++i) world.frame(0.1);
    EXPECT_FALSE(sounds[0]->isPlaying());  // the 0.25 s click has ended
    EXPECT_TRUE(sounds[1]->isPlaying());   // the lullaby loops
    EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

TEST(SceneFileContent, BrokenSceneInTheBuildListKeepsTheCurrentScene) {
    registerCoreTypes();
    test::ScopedLogCapture log;
    std::vector<ContentProblem> problems;
    auto content = Content::open(kSource + "/tests/core/content/fixtures/content_broken", problems);
    ASSERT_TRUE(content) << problemText(problems);
    EXPECT_FALSE(content->validateScene(1, problems));
    EXPECT_EQ(problems.size(), 2u) << problemText(problems);

    World world;
    world.setBuildList(content->buildList());
    ASSERT_TRUE(world.openScene(0));
    const std::size_t objects = world.objectCount();
    world.loadScene("broken");
    world.frame(0.1);
    EXPECT_EQ(world.activeSceneName(), "good");
    EXPECT_NE(world.find("Home"), nullptr);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_TRUE(log->contains(LogLevel::Error, "scenes/broken.json: Root: TextLabel.text: expected string, got an integer"));
    EXPECT_TRUE(log->contains(LogLevel::Error,
                              "scenes/broken.json: Root: Button.onClick[0]: TextLabel has no operation \"setTxt\""));
}

TEST(SceneFileContent, BuildListProblemsAreAllReported) {
    const test::TempFolder folder("babygame-content-test");
    const std::filesystem::path dir = folder.path();
    std::filesystem::create_directories(dir / "scenes");
    { std::ofstream(dir / "scenes" / "a.json") << R"({"objects": []})"; }
    { std::ofstream(dir / "assets.json") << R"({"clips": {"click": {"length": -1}}})"; }
    {
        std::ofstream(dir / "build.json") << R"({"scenes": [
          {"name": "a", "file": "scenes/a.json"}, {"name": "a", "file": "scenes/a.json"},
          {"name": "b", "file": "../outside.json"}, {"name": "c", "file": "scenes/missing.json"}, {"name": "d"}]})";
    }
    std::vector<ContentProblem> problems;
    EXPECT_EQ(Content::open(dir.string(), problems), nullptr);
    std::vector<std::string> where;
    for (const auto& p : problems) where.push_back(p.file + " " + p.field);
    EXPECT_EQ(where, (std::vector<std::string>{"build.json scenes[1].name", "build.json scenes[2].file",
                                               "build.json scenes[3].file", "build.json scenes[4]",
                                               "assets.json clips.click.length"}))
        << problemText(problems);
}

TEST(SceneFileContent, BuildListWithADuplicateKeyIsReported) {
    const test::TempFolder folder("babygame-content-dup-test");
    const std::filesystem::path dir = folder.path();
    std::filesystem::create_directories(dir / "scenes");
    { std::ofstream(dir / "scenes" / "a.json") << R"({"objects": []})"; }
    { std::ofstream(dir / "build.json") << R"({"scenes": [{"name": "a", "file": "nowhere.json", "file": "scenes/a.json"}]})"; }
    std::vector<ContentProblem> problems;
    EXPECT_EQ(Content::open(dir.string(), problems), nullptr);
    ASSERT_EQ(problems.size(), 1u) << problemText(problems);
    EXPECT_EQ(problems[0].file, "build.json");
    EXPECT_NE(problems[0].message.find("duplicate key \"file\" in the object at /scenes/0"), std::string::npos)
        << problemText(problems);
}

// A content folder reads, parses and checks a scene file once, and again only when the file
// changes: a reload of an unchanged scene builds from its template, an edited file is read anew,
// and an edit that breaks it keeps the current scene as before.
TEST(SceneFileContent, SceneFilesAreReadAgainOnlyWhenTheyChange) {
    registerCoreTypes();
    test::ScopedLogCapture log;
    auto dir = std::filesystem::temp_directory_path() / ("babygame-template-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    const auto scene = dir / "scenes" / "level.json";
    auto write = [&](const std::string& text, int secondsLater) {
        const auto before = std::filesystem::exists(scene) ? std::filesystem::last_write_time(scene)
                                                            : std::filesystem::file_time_type::clock::now();
        { std::ofstream(scene) << text; }
        std::filesystem::last_write_time(scene, before + std::chrono::seconds(secondsLater));
    };
    write(R"({"objects": [{"name": "Level1"}]})", 0);
    { std::ofstream(dir / "build.json") << R"({"scenes": [{"name": "level", "file": "scenes/level.json"}]})"; }
    std::vector<ContentProblem> problems;
    auto content = Content::open(dir.string(), problems);
    ASSERT_TRUE(content) << problemText(problems);
    World world;
    world.setBuildList(content->buildList());
    ASSERT_TRUE(world.openScene(0));
    EXPECT_NE(world.find("Level1"), nullptr);

    // The same size and modification time: the template is used, whatever the file now says.
    // (Nothing writes a scene file behind the loader's back this way; it shows no read happens.)
    const auto stamp = std::filesystem::last_write_time(scene);
    { std::ofstream(scene) << R"({"objects": [{"name": "Level2"}]})"; }
    std::filesystem::last_write_time(scene, stamp);
    world.loadScene(0);
    world.frame(0.1);
    EXPECT_NE(world.find("Level1"), nullptr);
    EXPECT_EQ(world.find("Level2"), nullptr);

    write(R"({"objects": [{"name": "Level3"}, {"name": "Extra"}]})", 2);
    world.loadScene(0);
    world.frame(0.1);
    EXPECT_EQ(world.find("Level1"), nullptr);
    EXPECT_NE(world.find("Level3"), nullptr);
    EXPECT_NE(world.find("Extra"), nullptr);

    write(R"({"objects": [{"name": "Level4", "colour": 3}]})", 2);
    world.loadScene(0);
    world.frame(0.1);
    EXPECT_NE(world.find("Level3"), nullptr);
    EXPECT_EQ(world.find("Level4"), nullptr);
    EXPECT_TRUE(log->contains(LogLevel::Error, "scenes/level.json: Level4: colour: unknown member"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bg
