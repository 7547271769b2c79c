#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/models/CoreTypes.h"
#include "core/models/Render.h"
#include "core/World.h"

namespace bg {
namespace {

TEST(HudNavigation, FollowsTheTargetThroughThePlayerCamera) {
    registerCoreTypes();
    World world;
    SceneObject* camObject = world.createObject("PlayerCam");
    auto* camera = camObject->addComponent<Camera>();
    camera->fieldOfView = 90;  // tan(45°) = 1: a point at depth d is at the edge when |y| = d
    camera->aspect = 1;
    SceneObject* baby = world.createObject("Baby");
    auto* hud = world.createObject("Hud")->addComponent<HudNavigation>();
    hud->edgeMargin = 0.1f;

    world.frame(0.1);
    EXPECT_FALSE(hud->hasTarget());
    hud->setPlayerCamera(camera);
    hud->setTarget(baby->transform());

    struct Case {
        glm::vec3 at;
        bool onScreen;
        glm::vec2 marker;
        glm::vec2 direction;
    };
    const Case cases[] = {
        {{0, 0, 10}, true, {0.5f, 0.5f}, {0, -1}},       // dead ahead
        {{5, 0, 10}, true, {0.75f, 0.5f}, {1, 0}},       // to the right, inside
        {{30, 0, 10}, false, {0.9f, 0.5f}, {1, 0}},      // far right: pinned to the margin
        {{0, 0, -10}, false, {0.5f, 0.1f}, {0, -1}},     // straight behind
        {{-10, 0, -10}, false, {0.1f, 0.5f}, {-1, 0}},   // behind on the left: point left
    };
    for (const Case& c : cases) {
        baby->transform().localPosition = c.at;
        world.frame(0.1);
        ASSERT_TRUE(hud->hasTarget());
        EXPECT_EQ(hud->onScreen(), c.onScreen) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(hud->markerPosition().x, c.marker.x, 1e-4) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(hud->markerPosition().y, c.marker.y, 1e-4) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(hud->direction().x, c.direction.x, 1e-4) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(hud->direction().y, c.direction.y, 1e-4) << c.at.x << "," << c.at.z;
    }

    // Turning the camera a quarter to the right brings a target on the right dead ahead.
    camObject->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    baby->transform().localPosition = {10, 0, 0};
    world.frame(0.1);
    EXPECT_TRUE(hud->onScreen());
    EXPECT_NEAR(hud->markerPosition().x, 0.5f, 1e-4);
    EXPECT_NEAR(hud->distance(), 10.0f, 1e-4);

    world.destroy(camObject);
    world.frame(0.1);
    world.frame(0.1);
    EXPECT_FALSE(hud->hasTarget());
}

TEST(ParticleEffect, PlaysForItsDurationInScaledTime) {
    registerCoreTypes();
    World world;
    SceneObject* fx = world.createObject("CoinsFx");
    auto* effect = fx->addComponent<ParticleEffect>();
    effect->duration = 0.5f;
    effect->play();
    for (int i = 0; i < 4; ++i) world.frame(0.1);
    EXPECT_TRUE(effect->isPlaying());
    world.frame(0.1);
    EXPECT_FALSE(effect->isPlaying());

    effect->play();
    world.setTimeScale(0.01);
    for (int i = 0; i < 10; ++i) world.frame(0.1);
    EXPECT_TRUE(effect->isPlaying());
    fx->setActive(false);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(effect->playCount(), 2);
}

}  // namespace
}  // namespace bg
