// The props, built in code: each one's timing at time scale 1 and at the pause time scale 0.01.
#include <gtest/gtest.h>

#include "core/models/Animation.h"
#include "core/models/Audio.h"
#include "core/models/Render.h"
#include "core/models/Tween.h"
#include "core/models/Widgets.h"
#include "gameplay/CameraRotater.h"
#include "gameplay/EnableDisableSwitch.h"
#include "gameplay/Shinning.h"
#include "gameplay/TimeScaleScript.h"
#include "gameplay/Typer_Text.h"
#include "gameplay/WallINOUT.h"
#include "support/TestRun.h"

namespace bg::test {
namespace {

// Builds small worlds in code and runs them frame by frame through TestRun to check when each prop
// component acts. Parameterised cases repeat the same checks at time scale 1 and 0.01: SetUp
// applies the scale before any object exists, and real() turns a scaled duration into the seconds
// to run, so 1 scaled second is 100 real ones at 0.01. Expected times are therefore written in
// scaled seconds. The cases at the end use their own TestRun and check effects of enabling,
// disabling and creation instead of durations.
class GameplayProps : public ::testing::TestWithParam<double> {
protected:
    double scale() const { return GetParam(); }
    // Real seconds that `scaled` seconds take at the test's time scale.
    double real(double scaled) const { return scaled / scale(); }
    void SetUp() override { run.world.setTimeScale(scale()); }

    TestRun run;
};

TEST_P(GameplayProps, WallOutTwiceAndAWallInBetween) {
    SceneObject* wall = run.world.createObject("Wall");
    SceneObject* companion = run.world.createObject("Companion");
    auto* w = run.world.createObject("Props")->addComponent<WallINOUT>();
    w->Wall = wall;
    w->Player = companion;
    w->WallOut(3);
    run.runFor(real(1));
    // The second call comes 1 s into the first wait and does not replace it: the first routine
    // ends at 3 s and this one at 4 s.
    w->WallOut(3);
    // This reaches 3 s plus one real frame, so the routine due at 3 s has resumed even if the
    // summed frame times fall slightly short.
    run.runFor(real(2) + 1.0 / 60);
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_FALSE(companion->activeSelf());
    run.runFor(real(0.5));
    w->WallIn();
    EXPECT_TRUE(wall->activeSelf());
    run.runFor(real(0.5) + 1.0 / 60);
    EXPECT_FALSE(wall->activeSelf());  // undone by the second routine at 4 s
}

TEST_P(GameplayProps, TyperTypesOneCharacterPerStepThenShowsOk) {
    SceneObject* panel = run.world.createObject("Info");
    panel->setActive(false);
    auto* label = run.world.createObject("Text", panel)->addComponent<TextLabel>();
    label->text = "Hello";
    SceneObject* ok = run.world.createObject("OK", panel);
    ok->setActive(false);
    auto* sound = run.world.createObject("Typing", panel)->addComponent<AudioSource>();
    sound->clip = std::make_shared<AudioClip>("typing", 0.1);
    auto* typer = panel->addComponent<Typer_Text>();
    typer->OKBtn = ok;
    typer->infopanel = label;
    typer->Typer = sound;
    // Activation comes last, after the label, button and sound are assigned, so typing begins with
    // everything in place and the next frame can serve as time zero.
    panel->setActive(true);
    const double frame = scale() < 1 ? 1.0 / 60 : 0.001;  // fine frames at scale 1 for the timing
    std::vector<std::pair<double, std::string>> seen;
    double at = 0, soundFrom = -1, okAt = -1;
    // Typing needs about 1800 frames at scale 0.01, so the cap only ends a run in which OK never
    // appears; okAt then stays -1 and fails its check.
    for (int i = 0; i < 100000 && okAt < 0; ++i) {
        run.frame(frame);
        const double t = run.world.time().time;  // scaled clock
        if (i == 0) at = t;  // the panel's first frame
        // Only changes of text are recorded, so the five entries expected below also rule out a
        // blank or full text on the first frame.
        if (seen.empty() || seen.back().second != label->text) seen.push_back({t - at, label->text});
        if (soundFrom < 0 && sound->isPlaying()) soundFrom = t - at;
        if (ok->activeSelf()) okAt = t - at;
    }
    ASSERT_EQ(seen.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(seen[static_cast<std::size_t>(k)].second, std::string("Hello").substr(0, static_cast<std::size_t>(k + 1)));
        // Letter k is due at 0.06 * k: "H" at 0 and "Hello" at 0.24. A frame advances the scaled
        // clock by 0.001 or about 0.00017, both well inside the 0.002 tolerance.
        EXPECT_NEAR(seen[static_cast<std::size_t>(k)].first, 0.06 * k, 0.002) << k;
    }
    EXPECT_NEAR(soundFrom, 0.06, 0.002);
    // OK follows one more step after the last letter, 0.24 + 0.06.
    EXPECT_NEAR(okAt, 0.30, 0.002);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(sound->loop);
}

TEST_P(GameplayProps, ShineSweepsAfterEachPause) {
    SceneObject* bar = run.world.createObject("Bar");
    SceneObject* shine = run.world.createObject("Shine", bar);
    auto* s = bar->addComponent<Shinning>();
    s->shine = shine;
    s->offset = 40;
    s->speed = 0.5f;
    // Equal bounds leave the delay no room to vary, so every pause lasts 2 s and the sampling
    // times below can be fixed.
    s->mindelay = s->maxdelay = 2;
    run.frame();  // before the first frame: the first sweep is asked for
    const double frame = 1.0 / 60;
    auto x = [&] { return shine->transform().localPosition.x; };
    run.runFor(real(1.9), frame);
    EXPECT_FLOAT_EQ(x(), 0.0f);  // still in the pause
    // Now at 2.25 s, a quarter of a second after the first pause ended, so the shine must be
    // between its ends.
    run.runFor(real(0.35), frame);
    EXPECT_GT(x(), 0.0f);
    EXPECT_LT(x(), 40.0f);
    run.runFor(real(0.3), frame);  // the sweep is over: back at -offset for the next pause
    EXPECT_FLOAT_EQ(x(), -40.0f);
    // Now at about 4.85 s: the second pause has also run out, and leaving -offset shows that the
    // sweep repeats.
    run.runFor(real(2.3), frame);
    EXPECT_GT(x(), -40.0f);
}

TEST_P(GameplayProps, CameraTurnsAboutItsOwnVerticalAxisInScaledTime) {
    SceneObject* cam = run.world.createObject("Cam");
    cam->transform().localRotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    cam->addComponent<CameraRotater>()->Speed = 30;
    run.runFor(real(3));
    // 30 degrees per second for 3 s gives 90 degrees. The turn is the right-hand factor, which
    // applies it about the camera's own tilted axis; the reverse order would turn it about the
    // parent's vertical.
    const glm::quat expected = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::quat got = cam->transform().localRotation;
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(TimeScale, GameplayProps, ::testing::Values(1.0, 0.01),
                         [](const ::testing::TestParamInfo<double>& p) {
                             // Test names cannot contain a decimal point, so 0.01 becomes
                             // "Hundredths1".
                             return p.param == 1.0 ? std::string("Normal") : "Hundredths" + std::to_string(static_cast<int>(p.param * 100));
                         });

TEST(GameplayPropsOnce, SwitchSetsTheCanvasAndShowsAndHidesTheGroup) {
    TestRun run;
    SceneObject* root = run.world.createObject("Canvas");
    auto* canvas = root->addComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    auto* camera = run.world.createObject("Selection")->addComponent<Camera>();
    SceneObject* guns = run.world.createObject("Guns");
    guns->setActive(false);
    SceneObject* holder = run.world.createObject("Switch");
    holder->setActive(false);
    auto* sw = holder->addComponent<EnableDisableSwitch>();
    sw->Guns = guns;
    sw->canvas = canvas;
    sw->SelectionCamera = camera;
    holder->setActive(true);
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->camera.get(), camera);
    EXPECT_TRUE(guns->activeSelf());
    // Moved away from the overlay mode again, so the next check can pass only if disabling the
    // switch sets the mode a second time.
    canvas->renderMode = RenderMode::WorldSpace;
    sw->setEnabled(false);
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(guns->activeSelf());
}

TEST(GameplayPropsOnce, TimeScaleScriptPausesItsCutsceneAndTheNewestIsPublished) {
    TestRun run;
    auto* player = run.world.createObject("Cut")->addComponent<CutscenePlayer>();
    player->sequence.duration = 10;
    auto* first = run.world.createObject("A")->addComponent<TimeScaleScript>();
    first->pause = player;
    auto* second = run.world.createObject("B")->addComponent<TimeScaleScript>();
    second->pause = player;
    // The static pointer follows creation order: the script added last replaces the earlier one.
    EXPECT_EQ(TimeScaleScript::TMS.get(), second);
    EXPECT_TRUE(player->isPlaying());
    // Creating the scripts leaves the cutscene playing; the pause takes effect only once a frame
    // runs.
    run.frame();
    EXPECT_EQ(player->state(), PlayState::Paused);
}

}  // namespace
}  // namespace bg::test
