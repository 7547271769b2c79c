#include <gtest/gtest.h>

#include "core/models/CoreTypes.h"
#include "core/models/Tween.h"
#include "core/models/Widgets.h"
#include "core/World.h"
#include "support/TestLog.h"

namespace bg {
namespace {

TEST(Tween, DelayAndCompletionFollowTheChosenClock) {
    registerCoreTypes();
    struct Case {
        double timeScale;
        bool realTime;
        int completionFrame;
    };
    for (Case c : {Case{1.0, false, 5}, Case{0.01, false, 500}, Case{0.01, true, 5}}) {
        World world;
        TweenSystem tweens(world);
        world.setTimeScale(c.timeScale);
        SceneObject* shine = world.createObject("Shine");
        shine->transform().localPosition.x = -2;
        std::int64_t completedAt = -1;
        Tweens::moveLocalX(*shine, 2.0f, 0.3)
            .setEase(Ease::Linear)
            .setDelay(0.2)
            .setRealTime(c.realTime)
            .onComplete([&] { completedAt = world.time().frameCount; });

        const int mid = c.completionFrame * 3 / 5;  // 0.1 s into the sweep
        for (int f = 1; f <= c.completionFrame; ++f) {
            world.frame(0.1);
            // Moved during the delay: the sweep starts from where the object is when it begins.
            if (f == 1) shine->transform().localPosition.x = -1;
            if (f == mid) {
                EXPECT_NEAR(shine->transform().localPosition.x, 0.0f, 1e-4) << c.timeScale;
            }
            if (f < c.completionFrame) {
                EXPECT_EQ(completedAt, -1) << "frame " << f;
            }
        }
        EXPECT_EQ(completedAt, c.completionFrame);
        EXPECT_EQ(shine->transform().localPosition.x, 2.0f);
        EXPECT_EQ(tweens.activeCount(), 0u);
    }
}

TEST(Tween, EaseShapesTheCurve) {
    registerCoreTypes();
    struct Case {
        Ease ease;
        float atHalf;
    };
    for (Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::QuadIn, 0.25f}, Case{Ease::QuadOut, 0.75f},
                   Case{Ease::CubicIn, 0.125f}, Case{Ease::SineInOut, 0.5f}}) {
        World world;
        TweenSystem tweens(world);
        auto* bar = world.createObject("Bar")->addComponent<Image>();
        bar->setFillAmount(0);
        tweens.fillAmount(*bar, 1.0f, 1.0).setEase(c.ease);
        for (int i = 0; i < 5; ++i) world.frame(0.1);
        EXPECT_NEAR(bar->fillAmount(), c.atHalf, 1e-5) << EnumNames<Ease>::names[static_cast<int>(c.ease)];
    }
}

// Sweeps its shine to +offset, puts it back at -offset with a zero-length tween, and again.
class Sweeper : public Component {
public:
    SceneObject* shine = nullptr;
    std::vector<std::int64_t> glows;
    void beforeFirstFrame() override { glow(); }
    void glow() {
        glows.push_back(world().time().frameCount);
        Tweens::moveLocalX(*shine, 1.0f, 0.2).setDelay(0.1).onComplete([this] {
            Tweens::moveLocalX(*shine, -1.0f, 0).onComplete([this] { glow(); });
        });
    }
};

TEST(Tween, ZeroLengthTweenCompletesAtOnceAndChainsLoseNoFrame) {
    registerCoreTypes();
    World world;
    TweenSystem tweens(world);
    SceneObject* shine = world.createObject("Shine");
    auto* sweeper = world.createObject("Glow")->addComponent<Sweeper>();
    sweeper->shine = shine;

    std::vector<float> xs;
    for (int f = 1; f <= 10; ++f) {
        world.frame(0.1);
        xs.push_back(shine->transform().localPosition.x);
    }
    // 0.1 s pause, 0.2 s sweep: a new cycle every 3 frames.
    EXPECT_EQ(sweeper->glows, (std::vector<std::int64_t>{1, 4, 7, 10}));
    EXPECT_NEAR(xs[2], 0.5f, 1e-5);   // first sweep starts from the authored 0
    EXPECT_EQ(xs[3], -1.0f);          // swept to 1 and put back in the same frame
    EXPECT_NEAR(xs[5], 0.0f, 1e-5);   // later sweeps run from -1 to 1

    // Created between frames, a zero-length tween waits for the next update only.
    SceneObject* other = world.createObject("Other");
    bool done = false;
    Tween t = Tweens::moveLocalX(*other, 3.0f, 0).onComplete([&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(t.active());
    world.frame(0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(other->transform().localPosition.x, 3.0f);
    EXPECT_FALSE(t.active());
}

TEST(Tween, KilledOrOrphanedTweensEndWithoutCompletion) {
    registerCoreTypes();
    World world;
    TweenSystem tweens(world);
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B");
    auto* bar = world.createObject("Bar")->addComponent<Image>();
    int completions = 0;
    auto count = [&] { ++completions; };
    Tween killed = tweens.moveLocalX(*a, 5.0f, 1.0).onComplete(count);
    tweens.moveLocalX(*b, 5.0f, 1.0).onComplete(count);
    tweens.fillAmount(*bar, 0.0f, 1.0).onComplete(count);
    world.frame(0.5);
    killed.kill();
    world.destroy(b);
    world.destroy(&bar->object());
    for (int i = 0; i < 10; ++i) world.frame(0.1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_NEAR(a->transform().localPosition.x, 2.5f, 1e-5);
    killed.setDelay(3).kill();  // a spent handle does nothing

    World bare;
    SceneObject* lonely = bare.createObject("Lonely");
    EXPECT_THROW(Tweens::moveLocalX(*lonely, 1.0f, 1.0), Fault);
}

}  // namespace
}  // namespace bg
