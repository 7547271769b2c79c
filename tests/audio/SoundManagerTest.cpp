/*
 * Drives the menu and gameplay sound managers inside a real World and checks the clip, loop flag,
 * volume and playing state of their sources. The fixture builds a manager on an inactive object,
 * fills in its clips and sources and then activates it; tests call it directly or by operation
 * name through sendMessage. SoundManager claims its static instance on activation,
 * GamePlaySoundManager only in the first frame, so gameplay tests run frame() before they use the
 * manager. Beyond the sources, the managers act on global state: the two instance handles, and
 * Audio's master and channel volumes, which follow the preference store.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Modules.h"
#include "core/Run.h"
#include "audio/AudioTypes.h"
#include "audio/GamePlaySoundManager.h"
#include "audio/SoundManager.h"
#include "core/models/Audio.h"
#include "core/Prefs.h"
#include "core/World.h"
#include "progress/PrefKeys.h"
#include "support/TestLog.h"

namespace bg {
namespace {

// Each test gets its own store, clips and Run, so preferences written by one do not reach the
// next. Managers built in the same test share the clip members, which lets tests compare those
// clips by pointer.
class SoundTest : public ::testing::Test {
protected:

    // Makes a new clip on each call, so two clips of the same name are different objects. Clips
    // that are not kept in a member have to be compared by name.
    static std::shared_ptr<AudioClip> clip(const char* name) { return std::make_shared<AudioClip>(name, 30.0); }

    // A source on a child of `owner`, playing on creation unless the manager turns that off.
    static Weak<AudioSource> source(World& w, SceneObject* owner, const char* name, bool loop = false) {
        auto* s = w.createObject(name, owner)->addComponent<AudioSource>();
        // Switched on for all sources, so that a source found with the flag off shows that the
        // manager cleared it.
        s->playOnCreate = true;
        s->loop = loop;
        return s;
    }

    // Fields are set while the object is inactive, as a scene load does, then it is activated.
    SoundManager* menuManager(const std::string& name) {
        SceneObject* o = world.createObject(name);
        o->setActive(false);
        auto* m = o->addComponent<SoundManager>();
        m->mainMenuSound = menuMusic;
        m->gamePlaySound = gameMusic;
        m->buttonClick = click;
        m->levelFailed = failJingle;
        m->levelComplete = completeJingle;
        // The loop flags are set to the opposite of what the manager wants: music does not loop,
        // while sfx and jingle do. A manager that left its sources alone would therefore fail
        // MenuManagerFixesItsSourcesOnCreation.
        m->musicSource = source(world, o, "music");
        m->sfxSource = source(world, o, "sfx", true);
        m->levelFail_CompleteSource = source(world, o, "jingle", true);
        // The manager does its setup inside this call: the instance is claimed and the sources are
        // fixed before any frame has run. Fields assigned after this point would come too late for
        // it.
        o->setActive(true);
        return m;
    }

    GamePlaySoundManager* gameplayManager(const std::string& name) {
        SceneObject* o = world.createObject(name);
        o->setActive(false);
        auto* m = o->addComponent<GamePlaySoundManager>();
        m->gamePlaySound = gameMusic;
        m->buttonClick = click;
        m->levelFailed = failJingle;
        m->levelComplete = completeJingle;
        m->babyCry = cry;
        m->BackGround = source(world, o, "BackGround", true);
        m->levelFail_Source = source(world, o, "levelFail_Source");
        m->levelComplete_Source = source(world, o, "levelComplete_Source");
        m->Button_Click = source(world, o, "Button_Click");
        m->Baby_Cry = source(world, o, "Baby_Cry");
        m->pickUpSound = source(world, o, "pickUpSound");
        m->Drop = source(world, o, "Drop");
        m->cat = source(world, o, "cat");
        m->bird = source(world, o, "bird");
        // The manager has no clip field for these four, so their clips must already sit on the
        // sources, as a scene would have them.
        for (const char* own : {"pickUpSound", "Drop", "cat", "bird"}) o->find(own)->getComponent<AudioSource>()->clip = clip(own);
        // Activation alone does not claim GSM; a caller that needs the instance has to run frame()
        // afterwards.
        o->setActive(true);
        return m;
    }

    void frame() { world.frame(1.0 / 60); }

    // Declared before run, which keeps a pointer to it. Members are destroyed in reverse order, so
    // the store outlives the world that reads it.
    MemoryPreferenceStore store;
    std::shared_ptr<AudioClip> menuMusic = clip("menuMusic"), gameMusic = clip("gameMusic"), click = clip("click"),
                               failJingle = clip("fail"), completeJingle = clip("complete"), cry = clip("cry");
    bg::Run run{gameModules(), {&store, {}, 1}};
    // Refers into run and so must be declared after it.
    World& world = run.world();
};

// ------------------------------------------------------------------------------------ menus

TEST_F(SoundTest, SourceFieldsNameTheEngineSourceTypeAsScenesDo) {
    for (const char* type : {"SoundManager", "GamePlaySoundManager"}) {
        const TypeInfo* info = TypeRegistry::global().find(type);
        ASSERT_NE(info, nullptr) << type;
        // One source field is checked for each type. The ASSERT on the lookup comes first because
        // a missing field would otherwise be dereferenced on the next line.
        const char* field = info->name() == "SoundManager" ? "musicSource" : "BackGround";
        ASSERT_NE(info->findField(field), nullptr) << type;
        EXPECT_EQ(info->findField(field)->kind, "AudioSource") << type;
    }
}

TEST_F(SoundTest, MenuManagerFixesItsSourcesOnCreation) {
    SoundManager* m = menuManager("Sound");
    // No frame has run yet, so this passes only if activation itself makes the claim.
    EXPECT_EQ(SoundManager::_SoundManager.get(), m);
    struct Want {
        // Refers to the manager's own handle instead of copying it, which is fine because the
        // manager outlives the loop.
        const Weak<AudioSource>& source;
        bool loop;
    };
    for (const Want& w : {Want{m->musicSource, true}, Want{m->sfxSource, false}, Want{m->levelFail_CompleteSource, false}}) {
        EXPECT_TRUE(w.source->loop == w.loop) << w.source->object().name();
        EXPECT_FALSE(w.source->playOnCreate) << w.source->object().name();
        // The sources were built to play on creation, so silence here means that the manager
        // cleared the flag before they could start.
        EXPECT_FALSE(w.source->isPlaying()) << w.source->object().name();
    }
}

struct MenuOpCase {
    const char* what;
    const char* operation;
    // An empty argument leaves the source's volume as it is; a float sets it before playing.
    Arg arg;
    const char* source;  // child holding the source
    const char* clip;
    float volume;  // the source's volume afterwards (it starts at 0.5)
};

class MenuOpTest : public SoundTest, public ::testing::WithParamInterface<MenuOpCase> {};

// Driven by name, as the scenes' buttons and events call them.
TEST_P(MenuOpTest, SetsTheClipAndPlaysOnItsSource) {
    const MenuOpCase& c = GetParam();
    SoundManager* m = menuManager("Sound");
    // 0.5 differs from the volumes passed as arguments, so a result of 1.0 or 0.25 can only come
    // from the argument, and 0.5 shows that the volume was left alone.
    for (auto* s : {m->musicSource.get(), m->sfxSource.get(), m->levelFail_CompleteSource.get()}) s->setVolume(0.5f);
    // A result of 1 shows that the call arrived, not that it worked: an operation that faults
    // returns 1 too, as MissingSourceIsALoggedFault shows. The effect is therefore checked on the
    // source itself.
    ASSERT_EQ(m->object().sendMessage(c.operation, c.arg), 1);
    AudioSource* s = m->object().find(c.source)->getComponent<AudioSource>();
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->name(), c.clip);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume, c.volume);
}

// The music source serves both menu and gameplay music, so each case checks the clip as well as
// the volume. The lambda turns `what` into the test's name, and gtest requires such names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuOpTest,
    ::testing::Values(MenuOpCase{"MainMenu", "playMainMenuSounds", {}, "music", "menuMusic", 0.5f},
                      MenuOpCase{"MainMenuAtVolume", "playMainMenuSounds", Arg{1.0f}, "music", "menuMusic", 1.0f},
                      MenuOpCase{"Gameplay", "playGameplaySounds", {}, "music", "gameMusic", 0.5f},
                      MenuOpCase{"GameplayAtVolume", "playGameplaySounds", Arg{0.25f}, "music", "gameMusic", 0.25f},
                      MenuOpCase{"Click", "playButtonClickSound", {}, "sfx", "click", 0.5f},
                      MenuOpCase{"Failed", "playLevelFailedSound", {}, "jingle", "fail", 0.5f},
                      MenuOpCase{"Complete", "playLevelCompleteSound", {}, "jingle", "complete", 0.5f}),
    [](const auto& p) { return std::string(p.param.what); });

struct VolumeCase {
    const char* what;
    // When false, neither key is written, and vol and sfx below are the defaults to expect instead
    // of stored values.
    bool stored;
    float vol;
    float sfx;
};

class MenuVolumeTest : public SoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MenuVolumeTest, ReadsVolAndSfxVolWithFullVolumeByDefault) {
    const VolumeCase& c = GetParam();
    if (c.stored) {
        store.setFloat(keys::Vol, c.vol);
        store.setFloat(keys::SFXVol, c.sfx);
    }
    SoundManager* m = menuManager("Sound");
    // Set after the manager is made, because its creation already applies a stored master volume.
    // From 0.3, only changeVolume can bring the master to the expected 0.25 or 1.0.
    Audio::setMasterVolume(0.3f);
    m->sfxSource->setVolume(0.2f);
    m->musicSource->setVolume(0.7f);
    m->changeVolume();
    m->sfxVolume();
    EXPECT_FLOAT_EQ(Audio::masterVolume(), c.vol);
    EXPECT_FLOAT_EQ(m->sfxSource->volume, c.sfx);
    // The music source keeps its 0.7: changeVolume acts on the master volume and sfxVolume on the
    // sfx source alone.
    EXPECT_FLOAT_EQ(m->musicSource->volume, 0.7f);
    EXPECT_EQ(store.hasKey(keys::Vol), c.stored);  // read, never written
}

// With no stored value changeVolume sets the master to 1.0, whereas creating a manager leaves it
// as it was; ChannelsFollowTheStoredSettingsAndAStoredMasterIsAppliedOnCreation covers that side.
INSTANTIATE_TEST_SUITE_P(Cases, MenuVolumeTest,
                         ::testing::Values(VolumeCase{"Absent", false, 1.0f, 1.0f},
                                           VolumeCase{"Stored", true, 0.25f, 0.5f}),
                         [](const auto& p) { return std::string(p.param.what); });

// ------------------------------------------------------------------------------------ gameplay

TEST_F(SoundTest, GameplayManagerStartsSilentAndKeepsTheSceneSettingsItDoesNotOwn) {
    GamePlaySoundManager* m = gameplayManager("GameSound");
    EXPECT_TRUE(GamePlaySoundManager::GSM.empty());  // claimed before the first frame
    frame();
    EXPECT_EQ(GamePlaySoundManager::GSM.get(), m);
    EXPECT_EQ(m->BackGround->clip, gameMusic);
    // The background source still has playOnCreate set, as checked below, so its silence after a
    // frame does not come from that flag.
    EXPECT_FALSE(m->BackGround->isPlaying());
    EXPECT_TRUE(m->BackGround->loop);
    // The fixture switched the flag on for all nine sources. The manager clears it on these five
    // and must leave the four in the next loop as the scene set them.
    for (auto* s : {&m->levelFail_Source, &m->levelComplete_Source, &m->Button_Click, &m->pickUpSound, &m->Drop})
        EXPECT_FALSE((*s)->playOnCreate) << (*s)->object().name();
    for (auto* s : {&m->BackGround, &m->Baby_Cry, &m->cat, &m->bird})
        EXPECT_TRUE((*s)->playOnCreate) << (*s)->object().name();
}

struct SequenceCase {
    const char* what;
    // Operation names, sent in this order once the background music is already playing.
    std::vector<const char*> calls;
    bool background, fail, complete;  // playing afterwards
};

class GameplaySequenceTest : public SoundTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(GameplaySequenceTest, OutcomePanelsSwitchTheMusic) {
    const SequenceCase& c = GetParam();
    GamePlaySoundManager* m = gameplayManager("GameSound");
    frame();
    m->BackGroundMusic();  // the player has control
    for (const char* call : c.calls) ASSERT_EQ(m->object().sendMessage(call), 1) << call;
    EXPECT_EQ(m->BackGround->isPlaying(), c.background);
    EXPECT_EQ(m->levelFail_Source->isPlaying(), c.fail);
    EXPECT_EQ(m->levelComplete_Source->isPlaying(), c.complete);
    // A stop leaves its clip assigned.
    EXPECT_EQ(m->BackGround->clip, gameMusic);
    // A case that never started this source may leave it without a clip, so null is accepted;
    // otherwise it must be the manager's own clip.
    EXPECT_TRUE(!m->levelFail_Source->clip || m->levelFail_Source->clip == failJingle);
    EXPECT_TRUE(!m->levelComplete_Source->clip || m->levelComplete_Source->clip == completeJingle);
}

// In FailPanelBothSteps the jingle starts, the background stops, the background starts again and
// the jingle stops, which leaves only the background. StopWhenNotPlaying shows that stopping
// sources that were never started does not disturb the music.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameplaySequenceTest,
    ::testing::Values(SequenceCase{"FailPanelFirstStep", {"LevelFailMusic", "BackGroundMusicStop"}, false, true, false},
                      SequenceCase{"FailPanelBothSteps",
                                   {"LevelFailMusic", "BackGroundMusicStop", "BackGroundMusic", "LevelFailMusicStop"},
                                   true, false, false},
                      SequenceCase{"CompleteDialog",
                                   {"LevelCompleteMusic", "BackGroundMusic", "LevelCompleteMusicStop"}, true, false, false},
                      SequenceCase{"StopWhenNotPlaying", {"LevelCompleteMusicStop", "Baby_criedStop"}, true, false, false}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(SoundTest, GameplayEffectsPlayTheirOwnClips) {
    GamePlaySoundManager* m = gameplayManager("GameSound");
    frame();
    struct Effect {
        const char* call;
        const Weak<AudioSource>& source;
        const char* clip;
    };
    // The click and cry sources are built without a clip, so the manager has to assign one before
    // it plays. The other two must play the clip they already carry.
    for (const Effect& e : {Effect{"ButtonClickMusic", m->Button_Click, "click"}, Effect{"Baby_cried", m->Baby_Cry, "cry"},
                            Effect{"PlayPickUpSound", m->pickUpSound, "pickUpSound"},
                            Effect{"DropSound", m->Drop, "Drop"}}) {
        ASSERT_EQ(m->object().sendMessage(e.call), 1) << e.call;
        EXPECT_TRUE(e.source->isPlaying()) << e.call;
        EXPECT_EQ(e.source->clip->name(), e.clip) << e.call;
    }
}

TEST_F(SoundTest, BirdAndCatLoopFlags) {
    GamePlaySoundManager* m = gameplayManager("GameSound");
    frame();
    m->BirdSound();
    // The second call checks that starting a bird that is already playing leaves it playing and
    // looping.
    m->BirdSound();
    EXPECT_TRUE(m->bird->isPlaying());
    EXPECT_TRUE(m->bird->loop);
    // Stopping also clears the loop flag, so the next BirdSound has to set it again, as the lines
    // below check.
    m->BirdSoundEit();
    EXPECT_FALSE(m->bird->isPlaying());
    EXPECT_FALSE(m->bird->loop);
    m->BirdSound();
    EXPECT_TRUE(m->bird->loop);

    // The cat loops only while the manager is enabled.
    m->CatSound();
    EXPECT_TRUE(m->cat->isPlaying());
    EXPECT_TRUE(m->cat->loop);
    m->CatSoundExit();
    EXPECT_FALSE(m->cat->isPlaying());
    EXPECT_FALSE(m->cat->loop);
    // A disabled manager still receives the message and plays the cat. CatSoundExit left the loop
    // flag false, so finding it false afterwards shows that CatSound did not set it.
    m->setEnabled(false);
    ASSERT_EQ(m->object().sendMessage("CatSound"), 1);
    EXPECT_TRUE(m->cat->isPlaying());
    EXPECT_FALSE(m->cat->loop);
}

TEST_F(SoundTest, MissingSourceIsALoggedFault) {
    GamePlaySoundManager* m = gameplayManager("GameSound");
    frame();
    // Empties only the manager's handle, as if the scene had never filled the field; the source
    // object itself stays.
    m->bird.reset();
    // Must exist before the call, since it is the capture in which the error is looked up.
    test::ScopedLogCapture log;
    EXPECT_EQ(m->object().sendMessage("BirdSound"), 1);
    EXPECT_TRUE(log->contains(LogLevel::Error, "GamePlaySoundManager.BirdSound"));
    m->BackGroundMusic();  // the manager goes on
    EXPECT_TRUE(m->BackGround->isPlaying());
}

// ------------------------------------------------------------------------------------ singletons

TEST_F(SoundTest, SecondManagerRemovesItselfAndLeavesTheFirstAlone) {
    SoundManager* menu = menuManager("Sound");
    GamePlaySoundManager* game = gameplayManager("GameSound");
    // Lets the first gameplay manager claim GSM before a copy exists; without this frame neither
    // would hold the instance when the copy is made.
    frame();
    menu->playMainMenuSounds(1.0f);
    game->BackGroundMusic();
    menu->musicSource->setLoop(false);  // changed after creation: a second verify must not undo it

    // Held weakly because the copies are about to be destroyed: a raw pointer would dangle, while
    // these handles turn empty, which is what the test checks.
    Weak<SoundManager> menuCopy = menuManager("SoundCopy");
    Weak<GamePlaySoundManager> gameCopy = gameplayManager("GameSoundCopy");
    frame();  // the copies claim nothing and are destroyed at the end of the frame they ran in
    frame();

    EXPECT_TRUE(menuCopy.empty());
    EXPECT_TRUE(gameCopy.empty());
    EXPECT_EQ(SoundManager::_SoundManager.get(), menu);
    EXPECT_EQ(GamePlaySoundManager::GSM.get(), game);
    // The copies use the same clips and the same child names as the originals, so these checks
    // show that their removal touched only their own sources.
    EXPECT_TRUE(menu->musicSource->isPlaying());
    EXPECT_EQ(menu->musicSource->clip, menuMusic);
    EXPECT_FALSE(menu->musicSource->loop);
    EXPECT_TRUE(game->BackGround->isPlaying());
}

TEST_F(SoundTest, NextSceneManagerClaimsTheInstanceOnceTheOldOneIsGone) {
    // Filled by the scene loaders, which run later, inside openScene and after loadScene. They
    // capture it by reference, so it has to outlive both calls.
    std::vector<Weak<SoundManager>> made;
    auto scene = [&](const char* name) {
        return SceneEntry{name, [this, &made](World&) {
                              made.emplace_back(menuManager("Sound"));
                              return true;
                          },
                          {}};
    };
    world.setBuildList({scene("Menu"), scene("Store")});
    ASSERT_TRUE(world.openScene(0));
    frame();
    world.loadScene(1);
    frame();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0].empty());
    // Had the first manager still held the instance, the second would have removed itself as a
    // duplicate, as in the test above, and this handle would be empty.
    EXPECT_EQ(SoundManager::_SoundManager, made[1]);
    SoundManager::_SoundManager->playMainMenuSounds(1.0f);
    EXPECT_TRUE(made[1]->musicSource->isPlaying());
    EXPECT_FLOAT_EQ(made[1]->musicSource->volume, 1.0f);
}

// The player's settings: the music and effects channels follow "MusicVol" and "SFXVol" from the
// next frame on, whoever wrote them, and a stored master volume ("Vol") is applied when a menu's
// manager is made; without one the master volume is left as it was.
TEST_F(SoundTest, ChannelsFollowTheStoredSettingsAndAStoredMasterIsAppliedOnCreation) {
    Audio::setMasterVolume(0.3f);
    SoundManager* m = menuManager("Sound");
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.3f);
    m->musicSource->channel = AudioChannel::Music;
    m->musicSource->setVolume(0.6f);
    // 0.6 times a channel at full volume. The master is 0.3 at this point, so outputVolume
    // evidently does not include it.
    EXPECT_FLOAT_EQ(m->musicSource->outputVolume(), 0.6f);
    store.setFloat(keys::MusicVol, 0.5f);
    store.setFloat(keys::SFXVol, 0.25f);
    frame();
    // 0.6 * 0.5 = 0.3, source volume times channel volume; that this equals the master set above
    // is a coincidence. The new settings take effect in the frame, not at the moment they are
    // stored.
    EXPECT_FLOAT_EQ(m->musicSource->outputVolume(), 0.3f);
    // The test assigns no channel to this source, yet it follows SFXVol: 1.0 * 0.25 = 0.25.
    EXPECT_FLOAT_EQ(m->sfxSource->outputVolume(), 0.25f);
    EXPECT_FLOAT_EQ(m->sfxSource->volume, 1.0f) << "the channel scales the source; its own volume stays";
    store.setFloat(keys::MusicVol, 7.0f);  // out of range: clamped
    frame();
    EXPECT_FLOAT_EQ(Audio::channelVolume(AudioChannel::Music), 1.0f);

    store.setFloat(keys::Vol, 0.25f);
    // The first manager still holds the instance, so this one is a duplicate, yet it applies the
    // stored master volume as soon as it is activated.
    menuManager("Sound2");
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.25f);
}

}  // namespace
}  // namespace bg
