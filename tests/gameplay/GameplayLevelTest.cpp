// Level manager, tasks and triggers, movement controls and countdowns on the fixture content.
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ParamNames.h"

#include "GameplayFixture.h"
#include "core/content/Assets.h"
#include "core/models/Animation.h"
#include "core/models/Physics.h"
#include "core/models/Render.h"
#include "core/models/WidgetLayout.h"
#include "core/base/Fault.h"
#include "core/base/Files.h"
#include "core/Input.h"
#include "gameplay/Button_Handler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TaskHandeler.h"
#include "gameplay/Timer.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/SaveData.h"
#include "gameplay/TimerScript.h"
#include "gameplay/TriggerAction.h"

namespace bg::test {
namespace {

// Shared steps for the level tests. The normal order is play, which loads the scene, then a frame
// in which its components start, then the objective's OK button, which starts the tasks.
class GameplayLevelTest : public GameplayFixture {
protected:
    // Needs a loaded gameplay scene, since the instance is dereferenced without a check; call play
    // first.
    LevelManager& manager() { return *LevelManager::instance; }
    // The controls are hidden by scaling them to zero and not by switching them off, so the
    // player's active state alone does not tell whether play is possible.
    bool playerShown() { return active("Player") && at("Canvas/Controls").transform().localScale == glm::vec3(1.0f); }
    // Level 0 up to its tasks' start (the objective's OK button enables the task sequencer).
    void startTasks(int level = 0) {
        play(level);
        // Waits out the loading panel, so that the objective dialog is open and its button accepts
        // the click.
        run.runFor(1.1);
        ASSERT_TRUE(get<Button>("Canvas/Objective/OK").click());
        // The player is not shown yet when the helper returns: that takes one more frame, which is
        // why many callers run another one first.
        run.frame();  // the sequencer's first frame
    }
};

// ---------------------------------------------------------------- level manager

struct LookCase {
    // One character's expected look, given as asset names; yellow tells whether the hair is tinted
    // or left white.
    int character;
    const char *faceTexture, *hairMesh, *hairTexture;
    bool yellow;
    const char *dress, *eyes;
};

class CharacterLooks : public GameplayLevelTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(CharacterLooks, TheStoredCharacterDressesTheBaby) {
    const LookCase& c = GetParam();
    Prefs::setInt(keys::currentSelectedPlayer, c.character);
    play(0);
    // play ends with the scene loaded but the baby not yet dressed. The look is applied in this
    // frame, so a test that changes the manager's lists has to do it between the two calls.
    run.frame();
    LevelManager& m = manager();
    EXPECT_EQ(m.face->mainTexture->name(), c.faceTexture);
    // The hair's mesh is set on Baby, while its texture and colour are set on Hair.
    EXPECT_EQ(m.Baby->mesh->name(), c.hairMesh);
    EXPECT_EQ(m.Hair->mainTexture->name(), c.hairTexture);
    // The components are 255, 235 and 4 divided by 255.
    const Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    EXPECT_EQ(m.Hair->color, (c.yellow ? yellow : Color{1, 1, 1, 1}));
    EXPECT_EQ(m.Dress->mainTexture->name(), c.dress);
    EXPECT_EQ(m.Eye->mainTexture->name(), c.eyes);
}

// The rows do not simply follow the character number: character 4 shares the mesh hairC with
// character 0 and the texture hair1 with character 1, while face, dress and eyes go by its own
// number.
INSTANTIATE_TEST_SUITE_P(Table, CharacterLooks,
                         ::testing::Values(LookCase{0, "face0", "hairC", "hair0", true, "dress0", "eye0"},
                                           LookCase{1, "face1", "hairD", "hair1", true, "dress1", "eye1"},
                                           LookCase{2, "face2", "hairA", "hair2", false, "dress2", "eye2"},
                                           LookCase{3, "face3", "hairB", "hair3", false, "dress3", "eye3"},
                                           LookCase{4, "face4", "hairC", "hair1", true, "dress4", "eye4"}),
                         [](const ::testing::TestParamInfo<LookCase>& p) { return "Character" + std::to_string(p.param.character); });

// A missing preference has to act like a stored 0 and not like the unknown numbers tested below.
TEST_F(GameplayLevelTest, NoStoredCharacterIsCharacterZero) {
    play(0);
    run.frame();
    EXPECT_EQ(manager().face->mainTexture->name(), "face0");
}

class UnknownCharacter : public GameplayLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnknownCharacter, IsLoggedAndChangesNothing) {
    Prefs::setInt(keys::currentSelectedPlayer, GetParam());
    play(0);
    run.frame();
    // No texture and the mid-grey hair are the state the fixture content starts with, so these two
    // checks show that nothing was applied.
    EXPECT_EQ(manager().face->mainTexture, nullptr);
    EXPECT_EQ(manager().Hair->color, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(run.log->contains(LogLevel::Error, "currentSelectedPlayer " + std::to_string(GetParam())));
}

// -1 and 5 lie just outside the valid range of 0 to 4, and 77 far outside. The name helper is
// needed because a test name cannot contain a minus sign.
INSTANTIATE_TEST_SUITE_P(Values, UnknownCharacter, ::testing::Values(-1, 5, 77),
                         [](const ::testing::TestParamInfo<int>& p) { return "Character" + test::numberName(p.param); });

TEST_F(GameplayLevelTest, ShortLookArrayIsLoggedAndLeavesTheWholeLookUnchanged) {
    Prefs::setInt(keys::currentSelectedPlayer, 4);
    play(0);
    // Four entries cover the indices 0 to 3. The other lists still have an entry for character 4,
    // so a look applied piece by piece would have changed the face before reaching the eyes.
    manager().eye_texture.resize(4);  // character 4 needs eye texture 4
    run.frame();
    EXPECT_EQ(manager().face->mainTexture, nullptr);
    EXPECT_EQ(manager().Baby->mesh, nullptr);
    EXPECT_TRUE(run.log->contains(LogLevel::Error, "LevelManager.eye_texture"));
}

// Dress-up's worn items (the save file) win over the character's row for what they choose; the
// face, hair mesh and hair colour stay the character's. The file is only read.
struct WornCase {
    const char* name;
    const char* file;  // "intact": saved with the items below; "tampered": edited after saving; "none"
    // Item numbers start at 1, so number n is entry n - 1 of its list: cloth 2 is the second
    // entry, named cloth2.
    int cloth, hair, eye;
    const char *dress, *hairTexture, *eyes;
};

class WornItems : public GameplayLevelTest, public ::testing::WithParamInterface<WornCase> {};

TEST_P(WornItems, DressUpChoicesOverTheCharacterRow) {
    const WornCase& c = GetParam();
    const std::string file = joinPath(run.dataFolder(), GSF_SaveLoad::kFileName);
    if (std::string(c.file) != "none") {
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->CurrentCloth = c.cloth;
        SaveData::Instance->CurrentHair = c.hair;
        SaveData::Instance->CurrentEye = c.eye;
        ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
        if (std::string(c.file) == "tampered") {
            std::string text = readWholeFile(file, 1 << 20).content;
            // The 17 characters are the 16 of the key with its colon and space plus the one-digit
            // value, so 2 becomes 3 and the text stays well-formed. Item 3 exists, so an accepted
            // file would show as cloth3 instead of the row's dress1.
            text.replace(text.find("\"CurrentCloth\": "), 17, "\"CurrentCloth\": 3");
            ASSERT_TRUE(replaceFile(file, text));
        }
    }
    // Taken before the scene runs, so the last check can show that applying the look left the file
    // alone, the edited one included.
    const std::string before = readWholeFile(file, 1 << 20).content;
    // With the items gone from memory, the expected ones can only come from the file.
    SaveData::Instance = std::make_shared<SaveData>();  // a fresh launch: the menu never ran
    Prefs::setInt(keys::currentSelectedPlayer, 1);
    play(0);
    LevelManager& m = manager();
    const auto items = [](const char* prefix) {
        std::vector<std::shared_ptr<Texture>> list;
        for (int n = 1; n <= 3; ++n) list.push_back(std::make_shared<Texture>(prefix + std::to_string(n)));
        return list;
    };
    // Has to happen after the scene is loaded and before the next frame, in which the look is put
    // together.
    m.clothItems = items("cloth");
    m.hairItems = items("hairItem");
    m.eyeItems = items("eyeItem");
    run.frame();
    EXPECT_EQ(m.Dress->mainTexture->name(), c.dress);
    EXPECT_EQ(m.Hair->mainTexture->name(), c.hairTexture);
    EXPECT_EQ(m.Eye->mainTexture->name(), c.eyes);
    EXPECT_EQ(m.face->mainTexture->name(), "face1");
    EXPECT_EQ(m.Baby->mesh->name(), "hairD");
    EXPECT_EQ(m.Hair->color, (Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
    EXPECT_EQ(readWholeFile(file, 1 << 20).content, before);
}

// A tampered file loses all three choices together, while in the last row each item is judged
// alone: cloth 0 and hair 4 fall back to the character's row, but eye 2 is still used.
INSTANTIATE_TEST_SUITE_P(
    Table, WornItems,
    ::testing::Values(WornCase{"Worn", "intact", 2, 3, 1, "cloth2", "hairItem3", "eyeItem1"},
                      WornCase{"NoSaveFile", "none", 0, 0, 0, "dress1", "hair1", "eye1"},
                      WornCase{"TamperedFile", "tampered", 2, 3, 1, "dress1", "hair1", "eye1"},
                      // 0 (after a reset) and past the list name no item: the row's texture.
                      WornCase{"ItemsOutOfRange", "intact", 0, 4, 2, "dress1", "hair1", "eyeItem2"}),
    [](const ::testing::TestParamInfo<WornCase>& p) { return std::string(p.param.name); });

TEST_F(GameplayLevelTest, DelayedEnableAndDisableTakeEffectInTheOrderTheirWaitsEnd) {
    play(0);
    run.runFor(1);
    // Shown first, so that the disabling can be seen as a change.
    manager().player->setActive(true);
    // The longer wait is started first on purpose. If the calls took effect in call order, the
    // player would end up hidden; here it goes after 60 frames and returns 60 frames later, at 2
    // s.
    manager().PlayerEnable(2.0f);
    manager().PlayerDisable(1.0f);
    EXPECT_EQ(framesUntil([&] { return !active("Player"); }), 60);
    EXPECT_FALSE(active("PlayerCam"));
    EXPECT_EQ(at("Canvas/Controls").transform().localScale, glm::vec3(0.0f));
    EXPECT_EQ(framesUntil([&] { return active("Player"); }), 60);
    EXPECT_TRUE(playerShown());
    EXPECT_TRUE(active("PlayerCam"));
    auto& hud = get<HudNavigation>("LevelManager/Hud");
    // Enabling the player also has to point the HUD at the player and its camera, or the marker
    // would have nothing to follow.
    EXPECT_EQ(hud.playerCamera.get(), at("PlayerCam").getComponent<Camera>());
    EXPECT_EQ(hud.target.get(), &at("Player"));
}

TEST_F(GameplayLevelTest, ZeroDelayStillLetsOneFramePass) {
    play(0);
    run.frame();
    manager().PlayerEnable(0.0f);
    // Even a wait of zero does not act inside the call, so code after it in the same frame still
    // finds the player hidden.
    EXPECT_FALSE(active("Player"));
    run.frame();
    EXPECT_TRUE(playerShown());
}

// ---------------------------------------------------------------- tasks and triggers

TEST_F(GameplayLevelTest, TaskStartDressesPlacesAndShowsThePlayerAndTheFirstTask) {
    play(0);
    run.runFor(1.1);
    // Moved away so that the return to the origin below is a real change and not the starting
    // position.
    at("Player").transform().setPosition({3, 0, 3});
    ASSERT_TRUE(get<Button>("Canvas/Objective/OK").click());
    run.frame();
    EXPECT_TRUE(at("Player/Dresses/Office").activeSelf());
    EXPECT_FALSE(at("Player/Dresses/Casual").activeSelf());
    EXPECT_EQ(at("Player").transform().position(), glm::vec3(0.0f));
    EXPECT_TRUE(active("Canvas/TaskPanel"));
    EXPECT_EQ(text("Canvas/TaskPanel/Text"), "Find the bottle");
    EXPECT_TRUE(active("Levels/Level0/Task0"));
    EXPECT_FALSE(active("Player"));  // one frame later
    run.frame();
    EXPECT_TRUE(playerShown());
}

TEST_F(GameplayLevelTest, HandOversWithAndWithoutDelayThroughTheZones) {
    startTasks();
    run.frame();
    movePlayer(5);  // Task0's zone: StartNewTask(1.5)
    // A frame of 0.02 s holds a whole physics step, in which the trigger contact is found; a frame
    // of 1/60 s is shorter and may pass without one.
    run.frame(0.02);
    EXPECT_FALSE(active("Levels/Level0/Task0"));
    EXPECT_TRUE(active("Levels/Level0/Task1"));
    EXPECT_FALSE(active("Player"));
    EXPECT_FALSE(active("PlayerCam"));
    EXPECT_FALSE(active("Canvas/TaskPanel"));
    // Task number and task objects change at once, at the start of the wait. Only the player, its
    // camera and the task panel come back when the wait is over.
    EXPECT_EQ(get<TaskHandeler>("Levels/Level0").taskNo, 1);
    EXPECT_EQ(framesUntil([&] { return active("Player"); }), 90);  // 1.5 s
    EXPECT_TRUE(active("PlayerCam"));
    EXPECT_EQ(text("Canvas/TaskPanel/Text"), "Warm the milk");
    movePlayer(10);  // StartNewTask(0)
    run.frame(0.02);
    EXPECT_TRUE(active("Levels/Level0/Task2"));
    EXPECT_FALSE(active("Player"));
    run.frame();
    EXPECT_TRUE(playerShown());
    EXPECT_EQ(text("Canvas/TaskPanel/Text"), "Feed the baby");
    movePlayer(15);  // the last zone completes the level
    run.frame(0.02);
    EXPECT_TRUE(active("RotateCam"));
    // At 60 frames per second 330 frames are 5.5 s, the time the outcome camera has before the
    // panel opens.
    EXPECT_EQ(framesUntil([&] { return active("Canvas/Complete"); }, 400), 330);
}

// What the HUD draws: the markers the layout walk found, those with a target.
bool markerDrawn(World& world) {
    WidgetLayout layout;
    // Each call builds a new layout from the world, so a marker from an earlier state cannot be
    // left over.
    layout.build(world, {{1280, 720}, {0, 0, 1280, 720}});
    return std::any_of(layout.markers().begin(), layout.markers().end(), [](HudNavigation* h) { return h->hasTarget(); });
}

// Whether the window shows its on-screen joystick.
bool stickShown(World& world) {
    WidgetLayout layout;
    layout.build(world, {{1280, 720}, {0, 0, 1280, 720}});
    return layout.characterBodyActive();
}

TEST_F(GameplayLevelTest, MarkerShowsOnlyWhileThePlayerPlays) {
    play(0);
    run.runFor(1.1);
    EXPECT_FALSE(markerDrawn(run.world)) << "under the objective";
    ASSERT_TRUE(get<Button>("Canvas/Objective/OK").click());
    run.frames(2);
    EXPECT_TRUE(markerDrawn(run.world));
    controller().pauseGameDialoug();
    run.frame();
    EXPECT_FALSE(markerDrawn(run.world)) << "under the pause panel";
    controller().resumeGameplay();
    run.frame();
    EXPECT_TRUE(markerDrawn(run.world)) << "the frame play resumes";
    movePlayer(5);  // a hand-over's cutscene
    run.frame(0.02);
    EXPECT_FALSE(markerDrawn(run.world)) << "through the cutscene";
    ASSERT_GT(framesUntil([&] { return active("Player"); }, 200), 0);
    EXPECT_TRUE(markerDrawn(run.world));
    movePlayer(10);
    run.frames(2);
    movePlayer(15);  // the last zone: the outcome camera, then the complete panel with the player camera
    ASSERT_GT(framesUntil([&] { return active("Canvas/Complete"); }, 400), 0);
    run.frame();
    // The player camera is on again here, so the marker has to be hidden because play has ended
    // and not because a camera is missing.
    ASSERT_TRUE(active("PlayerCam"));
    EXPECT_FALSE(markerDrawn(run.world)) << "under the complete panel";
    EXPECT_FALSE(stickShown(run.world));
    EXPECT_EQ(at("Canvas/Controls").transform().localScale, glm::vec3(0.0f));
}

TEST_F(GameplayLevelTest, MarkerAndStickAreHiddenUnderTheFailPanel) {
    startTasks();
    run.frame();
    // Both must be visible first, or their absence under the fail panel would prove nothing.
    ASSERT_TRUE(markerDrawn(run.world));
    ASSERT_TRUE(stickShown(run.world));
    controller().levelFailedDialoug();
    ASSERT_GT(framesUntil([&] { return active("Canvas/Failed"); }, 1000), 0);
    run.frame();
    ASSERT_TRUE(active("PlayerCam"));
    EXPECT_FALSE(markerDrawn(run.world));
    EXPECT_FALSE(stickShown(run.world));
}

TEST_F(GameplayLevelTest, ACompletionStraightToThePanelTakesTheControlsAway) {
    startTasks();
    run.frame();
    ASSERT_TRUE(stickShown(run.world));
    // Called directly, without the last zone: the panel is open one frame later instead of after
    // the 330 frames of the outcome camera, so the controls must be hidden on this path as well.
    controller().levelCompleteDialoug();
    run.frame();
    EXPECT_TRUE(active("Canvas/Complete"));
    EXPECT_FALSE(stickShown(run.world));
    EXPECT_FALSE(markerDrawn(run.world));
    EXPECT_EQ(at("Canvas/Controls").transform().localScale, glm::vec3(0.0f));
}

TEST_F(GameplayLevelTest, StartNewTaskOnTheLastTaskIsLoggedAndChangesNothing) {
    startTasks();
    auto& tasks = get<TaskHandeler>("Levels/Level0");
    // The three tasks are numbered 0 to 2, so 2 is the last and has no successor.
    tasks.taskNo = 2;
    tasks.StartNewTask(0);
    EXPECT_EQ(tasks.taskNo, 2);
    EXPECT_TRUE(run.log->contains(LogLevel::Error, "StartNewTask on task 2 of 3"));
    run.frame();
    // The refused hand-over must not hide the player, who appears one frame after the start as
    // usual.
    EXPECT_TRUE(active("Player"));
}

TEST_F(GameplayLevelTest, TwoQuickHandOversBothShowTheLaterTask) {
    startTasks();
    run.frame();
    auto& tasks = get<TaskHandeler>("Levels/Level0");
    // Each call raises the task number at once, from 0 to 1 and then to 2, but the text is chosen
    // when a wait ends. Both waits therefore show task 2, and the text of task 1 is not brought
    // back by the first.
    tasks.StartNewTask(0.5f);
    tasks.StartNewTask(0.5f);
    run.runFor(0.6);
    EXPECT_EQ(tasks.taskNo, 2);
    EXPECT_EQ(text("Canvas/TaskPanel/Text"), "Feed the baby");
}

struct OutfitCase {
    bool casual, office, party;
    int shown;  // -1: none
};

class Outfits : public GameplayLevelTest, public ::testing::WithParamInterface<OutfitCase> {};

TEST_P(Outfits, ExactlyOneFlagShowsItsOutfit) {
    const OutfitCase& c = GetParam();
    play(0);
    auto& tasks = get<TaskHandeler>("Levels/Level0");
    tasks.Causal_dress = c.casual;
    tasks.Office_dress = c.office;
    tasks.Party_dress = c.party;
    // Called directly after the flags are set, so the level's own choice of the office dress does
    // not matter.
    tasks.Change_Dress();
    const char* names[] = {"Casual", "Office", "Party"};
    // With shown at -1 the comparison is false for all three, which requires each outfit to be
    // off.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(std::string("Player/Dresses/") + names[i]).activeSelf(), i == c.shown) << names[i];
}

// Two or three flags together count as no choice, just like none at all.
INSTANTIATE_TEST_SUITE_P(Flags, Outfits,
                         ::testing::Values(OutfitCase{true, false, false, 0}, OutfitCase{false, true, false, 1},
                                           OutfitCase{false, false, true, 2}, OutfitCase{true, false, true, -1},
                                           OutfitCase{false, false, false, -1}, OutfitCase{true, true, true, -1}),
                         [](const ::testing::TestParamInfo<OutfitCase>& p) {
                             const OutfitCase& c = p.param;
                             std::string name = std::string(c.casual ? "Casual" : "") + (c.office ? "Office" : "") +
                                                (c.party ? "Party" : "");
                             // A generated test name cannot be empty, so the row without flags
                             // needs a word of its own.
                             return name.empty() ? std::string("NoFlag") : name;
                         });

TEST_F(GameplayLevelTest, TriggerEventsOnlyForThePlayerTagOncePerPhysicsStep) {
    startTasks();
    run.frame();
    auto& zone = get<TriggerAction>("Levels/Level0/Task0/Zone");
    int enters = 0, stays = 0, exits = 0;
    // Listeners added from code are kept apart from the calls list that is cleared further down,
    // so entering is still counted after the zone's own hand-over is gone.
    zone.onPlayerEnter.addListener([&] { ++enters; });
    zone.onPlayerStay.addListener([&] { ++stays; });
    zone.onPlayerExit.addListener([&] { ++exits; });
    EXPECT_TRUE(at("Levels/Level0/Task0/Zone").getComponent<BoxCollider>()->isTrigger);
    at("Levels/Level0/Ball").transform().setPosition({5, 0.5f, 0});  // a "Toy" passes through
    // Five frames of 1/60 s are about 0.08 s, long enough for several physics steps with the ball
    // inside the zone.
    run.frames(5);
    EXPECT_EQ(enters + stays + exits, 0);
    // The player stays in the zone: the zone's own hand-over is taken out so the player remains.
    zone.onPlayerEnter.calls.clear();
    movePlayer(5);
    run.frame(0.02);
    // The step that finds the contact raises only the enter event; the stay events begin with the
    // next step, so ten further steps give exactly ten.
    EXPECT_EQ(enters, 1);
    run.frames(10, 0.02);  // one physics step per frame
    EXPECT_EQ(stays, 10);
    movePlayer(0);
    run.frame(0.02);
    EXPECT_EQ(exits, 1);
}

// ---------------------------------------------------------------- movement controls

struct MoveCase {
    const char* name;
    // Called in this order, starting from standing and walking.
    std::vector<const char*> operations;
    const char* set;
    bool standing;
    // In the order StandUp, GoCrawl, WalkSlow, RunFast.
    bool shown[4];
};

class MovementTransitions : public GameplayLevelTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovementTransitions, ButtonsAndAnimationSet) {
    const MoveCase& c = GetParam();
    play(0);
    run.frame();
    auto& controls = get<Button_Handler>("MoveControls");
    auto& animator = get<Animator>("Player");
    const int loadsBefore = animator.setLoads();
    using Op = void (Button_Handler::*)();
    // Looked up with at, so a misspelt operation in the table throws instead of being skipped.
    const std::map<std::string, Op> ops{{"Stand", &Button_Handler::Stand_Baby},
                                        {"Crawl", &Button_Handler::Crawl_Baby},
                                        {"Run", &Button_Handler::Run_Stand_Crawl},
                                        {"Walk", &Button_Handler::Walk_Stand_Crawl}};
    for (const char* op : c.operations) (controls.*ops.at(op))();
    EXPECT_EQ(animator.animationSet->name(), c.set);
    // Each operation loads an animation set, even one that asks for the mode already in use, as in
    // WalkWhileWalking.
    EXPECT_EQ(animator.setLoads(), loadsBefore + static_cast<int>(c.operations.size()));
    EXPECT_EQ(controls.StandCS, c.standing);
    EXPECT_EQ(controls.CrawlCS, !c.standing);
    const char* buttons[] = {"StandUp", "GoCrawl", "WalkSlow", "RunFast"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(at(std::string("Canvas/Controls/") + buttons[i]).activeSelf(), c.shown[i]) << "button " << i;
}

// Posture and gait are separate choices, but changing the posture goes back to walking: Run then
// Crawl gives Crawl_Walk. The two buttons shown are those that lead out of the current mode, so
// crawling at a run offers StandUp and WalkSlow.
INSTANTIATE_TEST_SUITE_P(
    Modes, MovementTransitions,
    ::testing::Values(MoveCase{"Start", {}, "Stand_Walk", true, {false, true, false, true}},
                      MoveCase{"StandRun", {"Run"}, "Stand_Run", true, {false, true, true, false}},
                      MoveCase{"RunThenCrawl", {"Run", "Crawl"}, "Crawl_Walk", false, {true, false, false, true}},
                      MoveCase{"CrawlRun", {"Crawl", "Run"}, "Crawl_Run", false, {true, false, true, false}},
                      MoveCase{"CrawlRunWalk", {"Crawl", "Run", "Walk"}, "Crawl_Walk", false, {true, false, false, true}},
                      MoveCase{"CrawlRunStand", {"Crawl", "Run", "Stand"}, "Stand_Walk", true, {false, true, false, true}},
                      MoveCase{"WalkWhileWalking", {"Walk"}, "Stand_Walk", true, {false, true, false, true}},
                      MoveCase{"StandWhileStanding", {"Stand"}, "Stand_Walk", true, {false, true, false, true}},
                      MoveCase{"CrawlTwice", {"Crawl", "Crawl"}, "Crawl_Walk", false, {true, false, false, true}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameplayLevelTest, TooFewButtonsIsLoggedAndChangesNothing) {
    play(0);
    run.frame();
    auto& controls = get<Button_Handler>("MoveControls");
    // One short of the four buttons that the mode switches need.
    controls.Buttons.resize(3);
    const auto before = get<Animator>("Player").animationSet;
    // The boundary catches the fault and logs it, so the test can go on and look at the state left
    // behind.
    faultBoundary("test", [&] { controls.Crawl_Baby(); });
    // Still standing with the same animation set: the count has to be checked before the first
    // change, or the flags, buttons and animation would disagree.
    EXPECT_TRUE(controls.StandCS);
    EXPECT_EQ(get<Animator>("Player").animationSet, before);
    EXPECT_TRUE(run.log->contains(LogLevel::Error, "Button_Handler.Buttons holds 3 objects"));
}

// ---------------------------------------------------------------- countdown

TEST_F(GameplayLevelTest, TimedLevelShowsTheCountdownAndItsFirstText) {
    play(2);
    run.frame();
    EXPECT_TRUE(active("Countdown"));
    EXPECT_TRUE(active("Canvas/TimeBar"));
    run.frame();  // the countdown's first step: a 0.01 s wait, nothing off under the loading panel
    run.frame();
    EXPECT_EQ(text("Canvas/TimerText"), "Time Left: 01:15");
    EXPECT_EQ(get<TextLabel>("Canvas/TimerText").color, (Color{0, 0, 0, 1}));
}

// Only the time in which the player can act counts: not under the loading panel or the objective
// dialog, nor while a hand-over hides the player.
TEST_F(GameplayLevelTest, CountdownCountsOnlyTheTimeThePlayerCanAct) {
    play(2);
    auto& countdown = get<TimerScript>("Countdown");
    run.runFor(1.1);
    ASSERT_TRUE(active("Canvas/Objective"));
    // More than ten seconds have now passed since loading, and the time must still be exactly the
    // full 75.
    run.runFor(9);
    EXPECT_FLOAT_EQ(countdown.time, 75.0f);
    ASSERT_TRUE(get<Button>("Canvas/Objective/OK").click());
    run.frames(2);  // the sequencer's first frame, then the frame that shows the player
    ASSERT_TRUE(playerShown());
    EXPECT_FALSE(active("Canvas/Objective"));
    run.runFor(2);
    EXPECT_NEAR(countdown.time, 73.0f, 0.05f);
    // Stands in for a hand-over, which hides the player in the same way; the next three seconds
    // must not count.
    manager().PlayerDisable(0.0f);
    run.frame();
    run.runFor(3);
    EXPECT_NEAR(countdown.time, 73.0f, 0.05f);
    manager().PlayerEnable(0.0f);
    run.frame();
    run.runFor(1);
    EXPECT_NEAR(countdown.time, 72.0f, 0.05f);
}

// Fractions are cut off and not rounded: 119.6 s is 1:59 and not 2:00, and the last part of a
// second already reads 00:00.
TEST(TimerScriptFormat, MinutesAndSecondsWithTwoDigits) {
    EXPECT_EQ(TimerScript::format(119.6f), "Time Left: 01:59");
    EXPECT_EQ(TimerScript::format(74.98f), "Time Left: 01:14");
    EXPECT_EQ(TimerScript::format(9.5f), "Time Left: 00:09");
    EXPECT_EQ(TimerScript::format(600.0f), "Time Left: 10:00");
    EXPECT_EQ(TimerScript::format(0.2f), "Time Left: 00:00");
}

// Content can set any time: no value may reach an undefined integer conversion.
TEST(TimerScriptFormat, TimesOutsideAnyCountdownStayDefined) {
    // Not-a-number reads as zero, and very large times stop at a fixed limit, which is why 1e30
    // and infinity give the same text.
    EXPECT_EQ(TimerScript::format(std::numeric_limits<float>::quiet_NaN()), "Time Left: 00:00");
    EXPECT_EQ(TimerScript::format(std::numeric_limits<float>::infinity()), "Time Left: 1000000000000000:59");
    EXPECT_EQ(TimerScript::format(-std::numeric_limits<float>::infinity()), "Time Left: -1000000000000000:00");
    EXPECT_EQ(TimerScript::format(1e30f), "Time Left: 1000000000000000:59");
}

TEST_F(GameplayLevelTest, RedBelowTenGraceAtHalfASecondAndFailAfter248Frames) {
    startTasks(2);
    run.frames(3);
    auto& countdown = get<TimerScript>("Countdown");
    // Starts just above the limit of 10 instead of playing through the first 65 s.
    countdown.time = 10.2f;
    ASSERT_GT(framesUntil([&] { return get<TextLabel>("Canvas/TimerText").color == (Color{1, 0, 0, 1}); }, 100), 0);
    EXPECT_EQ(text("Canvas/TimerText"), "Time Left: 00:09");  // red with the first text below 10
    EXPECT_LT(countdown.time, 10.0f);
    const int toGrace = framesUntil([&] { return active("Canvas/RewardedAd"); }, 1000);
    // The grace period opens on the first frame at or below 0.5 s, so the time left can be at most
    // one frame short of it.
    EXPECT_NEAR(countdown.time, 0.5f, 1.0f / 60 + 1e-4);
    EXPECT_LE(countdown.time, 0.5f);
    // From just under 10 s to 0.5 s takes about 9.5 s or 570 frames; the lower bound rules out a
    // grace period that opens early.
    EXPECT_GT(toGrace, 500);
    EXPECT_TRUE(countdown.stopTimer);
    auto& ring = get<Image>("Canvas/Spinner");
    EXPECT_NEAR(ring.fillAmount(), 0.004f, 1e-6);  // the frame the grace period opens fills once
    const int more = framesUntil([&] { return !active("Countdown"); }, 1000);
    // The ring has to pass 0.99, and 0.99 / 0.004 = 247.5, so 248 fills are needed. The added one
    // is the fill already done in the opening frame.
    EXPECT_EQ(more + 1, 248);
    EXPECT_TRUE(active("RotateCam"));  // the outcome routine with false
    // Failing takes the 330 frames of the outcome camera and then 120 more, or 2 s, before the
    // panel.
    EXPECT_EQ(framesUntil([&] { return active("Canvas/Failed"); }, 1000), 330 + 120);
    EXPECT_EQ(run.analytics.events().back(), "level_failed_Fail_2");
}

// The ring fills 0.004 per 1/60 s of scaled time, so the grace period lasts the same at any frame
// rate: past 0.99 after 4.125 s, on the first frame at or beyond it.
class GraceRingAtFrameRate : public GameplayLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(GraceRingAtFrameRate, FillsInTheSameTime) {
    const double frameTime = 1.0 / GetParam();
    startTasks(2);
    run.frames(3);
    // Just above the 0.5 s at which the grace period opens, so the ring is reached quickly.
    get<TimerScript>("Countdown").time = 0.6f;
    int frames = 0;
    while (!active("Canvas/RewardedAd") && frames++ < 1000) run.frame(frameTime);
    ASSERT_TRUE(active("Canvas/RewardedAd"));
    int ringFrames = 0;
    while (active("Countdown") && ringFrames < 100000) {
        run.frame(frameTime);
        ++ringFrames;
    }
    // At 30 frames per second each frame fills 0.008, so it takes 124 frames or 4.133 s; at 144 it
    // takes about 594 frames or 4.125 s. The tolerance of one frame covers that difference, and
    // the added one is the opening frame.
    EXPECT_NEAR((ringFrames + 1) * frameTime, 4.13, frameTime + 0.01) << GetParam() << " fps";
    EXPECT_TRUE(active("RotateCam"));
}

INSTANTIATE_TEST_SUITE_P(Fps, GraceRingAtFrameRate, ::testing::Values(30, 60, 144),
                         [](const auto& p) { return std::to_string(p.param) + "fps"; });

TEST_F(GameplayLevelTest, ExtraTimeGrantRestartsTheCountdownAndHidesTheButton) {
    startTasks(2);
    run.frames(3);
    auto& countdown = get<TimerScript>("Countdown");
    countdown.time = 1.0f;
    framesUntil([&] { return active("Canvas/RewardedAd"); }, 100);
    // Lets the ring fill to about 0.08, so that its return to zero is a visible change.
    run.frames(20);
    // The button's rewarded video raises VideoRewarded on success (the rewarded scripts play
    // that path); here the grant alone.
    controller().VideoRewarded();
    EXPECT_FALSE(active("Canvas/RewardedAd"));
    EXPECT_FLOAT_EQ(get<Image>("Canvas/Spinner").fillAmount(), 0.0f);
    EXPECT_FALSE(countdown.stopTimer);
    // The 30 s are added to what was left and do not replace it.
    EXPECT_NEAR(countdown.time, 30.5f, 0.05f);  // from just under 0.5
    run.runFor(1);
    EXPECT_NEAR(countdown.time, 29.5f, 0.05f);
    EXPECT_EQ(text("Canvas/TimerText"), "Time Left: 00:29");
    EXPECT_EQ(get<TextLabel>("Canvas/TimerText").color, (Color{1, 0, 0, 1}));  // stays red
    // The grant came before the ring was full, so the level must not have gone on to its failed
    // outcome.
    EXPECT_FALSE(active("RotateCam"));
}

TEST_F(GameplayLevelTest, CountdownRunsAHundredTimesSlowerWhilePaused) {
    startTasks(2);
    run.frames(3);
    auto& countdown = get<TimerScript>("Countdown");
    const float before = countdown.time;
    controller().pauseGameDialoug();
    run.runFor(10);
    EXPECT_NEAR(before - countdown.time, 0.1, 0.001);  // 10 s at a time scale of 0.01
}

// A frame-rate above the 0.01 s step still counts every frame in full.
TEST_F(GameplayLevelTest, CountdownKeepsTimeAt144Fps) {
    startTasks(2);
    auto& countdown = get<TimerScript>("Countdown");
    const float before = countdown.time;
    // A frame here lasts about 0.0069 s, less than one step. Taking off a whole 0.01 s in each of
    // the 1440 frames would count 14.4 s instead of 10.
    run.runFor(10, 1.0 / 144);
    EXPECT_NEAR(before - countdown.time, 10.0, 0.02);
}

// ---------------------------------------------------------------- whole-second Timer

TEST_F(GameplayLevelTest, TimerShowsEachSecondThenFailsWithoutTheOutcomeRoutine) {
    startTasks(3);  // the player spawns inside the zone that starts the 3 s Timer
    // Brings up the HUD buttons, so that the pause button's absence after the failure is a real
    // change.
    controller().showButtons();
    run.frame();
    run.frame();
    EXPECT_EQ(text("Canvas/ClockText"), "00:03");
    std::vector<int> changes;
    std::string last = text("Canvas/ClockText");
    int frame = 0;
    // Notes the frame of each new text, so the test sees when a second passes and not just the
    // final value. The limit of 1000 ends the loop if the failure does not come.
    while (!active("Canvas/FailBanner") && frame < 1000) {
        run.frame();
        ++frame;
        if (text("Canvas/ClockText") != last) {
            last = text("Canvas/ClockText");
            changes.push_back(frame);
        }
    }
    EXPECT_EQ(last, "00:00");
    EXPECT_EQ(changes, (std::vector<int>{61, 122, 183}));  // 1 s plus one frame each
    // The level fails one more interval of 61 frames after 00:00 appears: 4 x 61 = 244 for a Timer
    // of 3 s.
    EXPECT_EQ(frame, 244);
    EXPECT_TRUE(run.logged("End"));
    EXPECT_FALSE(active("RotateCam"));
    EXPECT_FALSE(active("Canvas/PauseButton"));  // the outcome takes the HUD buttons; the camera stays on
    EXPECT_TRUE(active("PlayerCam"));
}

TEST_F(GameplayLevelTest, TimerFirstShowsMinutesAndSeconds) {
    play(3);
    run.frame();
    auto& clock = get<Timer>("Levels/Level3/Clock");
    clock.Duration = 125;
    clock.StartTimer();
    EXPECT_EQ(text("Canvas/ClockText"), "02:05");
    // The first second is taken off as soon as it is shown, so the remaining value is one below
    // the 125 s on the display.
    EXPECT_EQ(clock.remaining(), 124);
}

TEST_F(GameplayLevelTest, TimerOfZeroFailsAfterOneSecondAndOneFrame) {
    play(3);
    run.frame();
    auto& clock = get<Timer>("Levels/Level3/Clock");
    clock.Duration = 0;
    clock.StartTimer();
    EXPECT_EQ(text("Canvas/ClockText"), "00:00");
    // Zero still gets its one interval: 60 frames for the second plus the extra one, the same as
    // the last part of a longer run.
    EXPECT_EQ(framesUntil([&] { return active("Canvas/FailBanner"); }, 200), 61);
}

TEST_F(GameplayLevelTest, EndThisCancelsTheTimerAndTheLevelDoesNotFail) {
    startTasks(3);
    // Half-way through the 3 s, so a running Timer is cancelled and not one that has yet to start.
    run.runFor(1.5);
    movePlayer(5);  // the cancel zone
    run.frame();
    EXPECT_EQ(text("Canvas/ClockText"), "0");
    EXPECT_FALSE(active("Canvas/ClockImage"));
    run.frame();
    // The Timer removes itself, but it is gone only a frame after the text was reset.
    EXPECT_EQ(at("Levels/Level3/Clock").getComponent<Timer>(), nullptr);
    // Longer than the 244 frames, about 4 s, that a whole run takes, so a Timer that was still
    // counting would have failed the level by now.
    run.runFor(6);
    EXPECT_FALSE(active("Canvas/FailBanner"));
    EXPECT_FALSE(run.logged("End"));
}

// A controller's shoulder buttons press the shown mode button of their pair, as a tap would, and
// nothing while the controls are hidden.
TEST_F(GameplayLevelTest, ModeSwitchesPressTheShownButtonOfTheirPair) {
    play(0);
    run.frame();
    auto& animator = get<Animator>("Player");
    // Switched on by hand, because the switches work only while the controls are active and the
    // objective dialog is skipped here.
    at("Canvas/Controls").setActive(true);
    auto press = [&](ModeSwitch which) {
        Input::pressSwitch(which);
        run.frame();
    };
    // Posture and Gait each stand for a pair of buttons, and the one that is shown decides the
    // result: the same press leads to crawling here and back to standing further down.
    press(ModeSwitch::Posture);
    EXPECT_EQ(animator.animationSet->name(), "Crawl_Walk");
    press(ModeSwitch::Gait);
    EXPECT_EQ(animator.animationSet->name(), "Crawl_Run");
    press(ModeSwitch::Gait);
    EXPECT_EQ(animator.animationSet->name(), "Crawl_Walk");
    press(ModeSwitch::Posture);
    EXPECT_EQ(animator.animationSet->name(), "Stand_Walk");
    run.frame();
    EXPECT_EQ(animator.animationSet->name(), "Stand_Walk") << "a press counts for one frame only";

    at("Canvas/Controls").setActive(false);
    const int loads = animator.setLoads();
    press(ModeSwitch::Posture);
    // The load counter also reveals a switch that ends in the same set, which comparing names
    // would miss.
    EXPECT_EQ(animator.setLoads(), loads);
    // Input state is static and outlives this test's world, so the press made while the controls
    // were hidden must not reach the next test.
    Input::reset();
}

}  // namespace
}  // namespace bg::test
