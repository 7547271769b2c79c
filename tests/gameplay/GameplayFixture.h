#pragma once
// The gameplay fixture content (tests/gameplay/fixtures/content) in a test run: the boot scene
// (wallet, ad facade with the bootstrap, its starter, the rewarded-video broker and the
// connectivity check, and the no-internet checker, all kept across loads), then the gameplay
// scene with five levels:
//   0  untimed, no cutscene, three tasks advanced through trigger zones (hand-overs of 1.5 s and 0)
//   1  opening cutscene of 4 s with a skip button
//   2  timed, 75 s, grace period and extra-time grant (30 s)
//   3  a whole-second Timer of 3 s started and cancelled by trigger zones
//   4  the props
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/content/SceneFile.h"
#include "core/models/Animation.h"
#include "core/models/Tween.h"
#include "core/models/Widgets.h"
#include "gameplay/GameplayScript_Handler.h"
#include "progress/PrefKeys.h"
#include "support/TestRun.h"

namespace bg::test {

inline std::string gameplayContentDir() { return std::string(BABYGAME_SOURCE_DIR) + "/tests/gameplay/fixtures/content"; }

class GameplayFixture : public ::testing::Test {
protected:
    static constexpr int kGameplayScene = 2;

    void SetUp() override {
        std::vector<ContentProblem> problems;
        content = Content::open(gameplayContentDir(), problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().text());
        installAnimationSource(*content);
        run.world.setBuildList(content->buildList());
        ASSERT_TRUE(run.world.openScene(0));
    }
    void TearDown() override { run.world.clear(); }

    // Stores the level to play and loads the gameplay scene (at the end of one frame).
    void play(int level) {
        Prefs::setInt(keys::SelectedLevel, level);
        ASSERT_TRUE(run.world.loadScene(kGameplayScene));
        run.frame();
        ASSERT_EQ(run.world.activeSceneIndex(), kGameplayScene);
    }

    SceneObject& at(const std::string& path) {
        SceneObject* o = run.world.find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool active(const std::string& path) { return at(path).activeInHierarchy(); }
    template <class T>
    T& get(const std::string& path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error(path + " lacks the component");
        return *c;
    }
    std::string text(const std::string& path) { return get<TextLabel>(path).text; }
    GameplayScript_Handler& controller() { return get<GameplayScript_Handler>("Controller"); }

    // Frames until `done` holds (at most `limit`); returns how many ran, or -1.
    template <class F>
    int framesUntil(F done, int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            run.frame();
            if (done()) return i;
        }
        return -1;
    }

    // Teleports the player (its trigger contacts are found at the next physics step).
    void movePlayer(float x) { at("Player").transform().setPosition({x, 0.0f, 0.0f}); }

    TestRun run;
    std::unique_ptr<Content> content;
};

}  // namespace bg::test
