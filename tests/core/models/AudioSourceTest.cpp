#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/models/Audio.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "support/TestLog.h"

namespace bg {
namespace {

constexpr double kFrame = 0.25;

TEST(AudioSource, PlayRestartsStopsAtTheEndOrWrapsWhenLooping) {
    World world;
    auto* source = world.createObject("Speaker")->addComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>("tune", 1.0);
    source->play();
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_DOUBLE_EQ(source->position(), 0.5);
    source->play();  // again: from the start
    EXPECT_DOUBLE_EQ(source->position(), 0.0);
    for (int i = 0; i < 4; ++i) world.frame(kFrame);
    EXPECT_FALSE(source->isPlaying());

    source->setLoop(true);
    source->play();
    for (int i = 0; i < 5; ++i) world.frame(kFrame);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->position(), 0.25);

    source->object().setActive(false);  // a disabled source falls silent
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSource, PlayOnCreateAndAMissingClip) {
    test::ScopedLogCapture log;
    World world;
    SceneObject* o = world.createObject("Speaker");
    o->setActive(false);
    auto* source = o->addComponent<AudioSource>();
    source->playOnCreate = true;
    source->clip = std::make_shared<AudioClip>("tune", 1.0);
    EXPECT_FALSE(source->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(source->isPlaying());

    auto* silent = world.createObject("Mute")->addComponent<AudioSource>();
    silent->play();
    EXPECT_FALSE(silent->isPlaying());
    EXPECT_TRUE(log->contains(LogLevel::Warning, "AudioSource on \"Mute\" has no clip to play"));
}

TEST(AudioSource, VolumesAreClampedAndNaNIsSilence) {
    World world;
    auto* source = world.createObject("Speaker")->addComponent<AudioSource>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {nan, 0.0f}};
    for (const auto& [given, kept] : cases) {
        source->setVolume(given);
        EXPECT_EQ(source->volume, kept) << given;
        Audio::setMasterVolume(given);
        EXPECT_EQ(Audio::masterVolume(), kept) << given;
    }
    Audio::setMasterVolume(1.0f);
}

}  // namespace
}  // namespace bg
