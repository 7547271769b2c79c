// The shipped content folder (content/game): every scene of the build list passes the scene
// loader's checks and opens, and the few facts the levels rely on across scenes hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/RunSetup.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/content/SceneFile.h"
#include "core/models/Physics.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "gameplay/GameplayScript_Handler.h"
#include "progress/PrefKeys.h"
#include "progress/StoreScriptHandler.h"
#include "support/TestRun.h"

namespace bg {
namespace {

const std::string kGame = std::string(BABYGAME_SOURCE_DIR) + "/content/game";

std::string problemText(const std::vector<ContentProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.text() + "\n";
    return out;
}

// Error lines other than the analytics start-up report, which is logged at error level by design.
std::string unexpectedErrors(const CaptureSink& log) {
    std::string out;
    for (const LogEntry& e : log.entries()) {
        std::string line = formatLogLine(e);
        if (e.level == LogLevel::Error && line.find("Analytics: the analytics SDK") == std::string::npos)
            out += line + "\n";
    }
    return out;
}

TEST(ShippedContent, EveryScenePassesTheLoaderAndOpens) {
    registerGameTypes();
    std::vector<ContentProblem> problems;
    auto content = Content::open(kGame, problems);
    ASSERT_TRUE(content) << problemText(problems);
    ASSERT_TRUE(content->validateAll(problems)) << problemText(problems);
    EXPECT_TRUE(problems.empty()) << problemText(problems);

    const std::vector<std::string> order{"Start", "MainMenu", "CharacterStore", "LevelSelection", "Gameplay"};
    ASSERT_EQ(content->scenes().size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(content->scenes()[i].name, order[i]) << i;

    test::TestRun run(*content, 0);
    ASSERT_EQ(run.openError(), "");
    run.frame();
    for (int index = 1; index < static_cast<int>(order.size()); ++index) {
        ASSERT_TRUE(run.world.loadScene(index)) << order[index];
        run.frames(3);
        EXPECT_EQ(run.world.activeSceneIndex(), index) << order[index];
    }
    EXPECT_EQ(unexpectedErrors(*run.log), "");
}

// The shipped game opened on its start scene, one frame in.
class ShippedGame : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        std::vector<ContentProblem> problems;
        content = Content::open(kGame, problems);
        ASSERT_TRUE(content) << problemText(problems);
        run = std::make_unique<test::TestRun>(*content, 0);
        ASSERT_EQ(run->openError(), "");
        run->frame();
    }

    std::unique_ptr<Content> content;
    std::unique_ptr<test::TestRun> run;
};

// The wallet of the start scene survives into the gameplay scene and pays every level.
TEST_F(ShippedGame, TheStartScenesWalletCoversEveryLevel) {
    ASSERT_TRUE(run->world.loadScene(content->sceneIndex("Gameplay")));
    run->frames(2);

    ASSERT_TRUE(StoreScriptHandler::storeScript);
    ASSERT_TRUE(GameplayScript_Handler::gsh);
    const int levels = static_cast<int>(GameplayScript_Handler::gsh->Levels.size());
    EXPECT_GE(levels, 10);
    EXPECT_EQ(static_cast<int>(StoreScriptHandler::storeScript->rewardPerLevels.size()), levels);
    EXPECT_GE(StoreScriptHandler::storeScript->costOfProduct.size(), 5u);
}

// Every level's room keeps the baby in: walked far along each axis from the middle of the room, it
// stops at the walls the player sees (their inner faces at x -5 and 5, z -5 and 8; the garden's lawn
// is a little wider), never in the void behind them.
TEST_F(ShippedGame, EveryLevelsWallsStopTheBaby) {
    const glm::vec3 middle{0.0f, 0.05f, 1.5f};
    const glm::vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Prefs::setInt(keys::SelectedLevel, level);
        ASSERT_TRUE(run->world.loadScene(content->sceneIndex("Gameplay")));
        run->frames(2);
        SceneObject* root = run->world.find("Levels/Level" + std::to_string(level));
        ASSERT_TRUE(root && root->activeInHierarchy());
        // The baby as it is once the mission dialog is closed.
        SceneObject* player = run->world.find("Player");
        ASSERT_TRUE(player);
        player->setActive(true);
        auto* body = player->getComponent<CharacterBody>();
        ASSERT_TRUE(body);
        for (const glm::vec3& d : directions) {
            player->transform().setPosition(middle);
            run->frame();  // the broad phase sees the body where it now is
            body->move(d * 30.0f);
            const glm::vec3 at = player->transform().position();
            EXPECT_GT(at.x, -6.2f) << d.x << " " << d.z;
            EXPECT_LT(at.x, 6.2f) << d.x << " " << d.z;
            EXPECT_GT(at.z, -6.1f) << d.x << " " << d.z;
            EXPECT_LT(at.z, 9.1f) << d.x << " " << d.z;
            // And it walked on until a wall stopped it.
            EXPECT_GT(std::abs(glm::dot(at - middle, d)), 3.0f) << d.x << " " << d.z;
        }
    }
}

// The loader does not open asset files (the backends do), so a missing file would only show in
// the window: check every file that assets.json names.
TEST(ShippedContent, EveryAssetFileExists) {
    auto text = readFile(kGame + "/assets.json", 1 << 20);
    ASSERT_TRUE(text);
    auto doc = json::parse(*text);
    int files = 0;
    for (const char* kind : {"clips", "textures", "meshes"}) {
        if (!doc.contains(kind)) continue;
        for (const auto& [name, asset] : doc[kind].items()) {
            if (!asset.contains("file")) continue;
            ++files;
            EXPECT_TRUE(std::filesystem::is_regular_file(kGame + "/" + asset["file"].get<std::string>()))
                << kind << " " << name;
        }
    }
    EXPECT_GT(files, 40);
}

}  // namespace
}  // namespace bg
