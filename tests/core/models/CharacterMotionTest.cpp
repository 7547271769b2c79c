#include <cmath>
#include <map>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "core/Input.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/models/Animation.h"
#include "core/models/CharacterMotion.h"
#include "core/models/CoreTypes.h"
#include "core/models/Physics.h"

namespace bg {
namespace {

glm::quat yawPitch(float yawDegrees, float pitchDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
}

// A baby with a body, an animator running one of four sets, and the controller; the sets carry the
// motion the shipped ones do, in shape if not in number.
class CharacterMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        add("Stand_Walk", 1.5f, 1.0f, "walk");
        add("Stand_Run", 3.0f, 1.0f, "run");
        add("Crawl_Walk", 0.5f, 0.5f, "crawl");
        add("Still", 0.0f, 1.0f, "");
        AnimationSets::setSource([this](std::string_view name) -> std::shared_ptr<const AnimationSet> {
            auto it = sets_.find(std::string(name));
            return it == sets_.end() ? nullptr : it->second;
        });
        baby = world.createObject("Baby");
        body = baby->addComponent<CharacterBody>();
        body->radius = 0.25f;
        body->height = 0.9f;
        body->center = {0, 0.45f, 0};
        animator = baby->addComponent<Animator>();
        controller = baby->addComponent<CharacterController>();
        animator->setAnimationSet("Stand_Walk");
    }
    void TearDown() override {
        world.clear();
        Input::reset();
        AnimationSets::setSource(nullptr);
    }
    void add(const char* name, float speed, float posture, const char* moving) {
        auto set = std::make_shared<AnimationSet>(name);
        set->states = {{"idle", 1.0, true}};
        if (*moving) set->states.push_back({moving, 0.5, true});
        set->defaultState = "idle";
        set->moveSpeed = speed;
        set->posture = posture;
        set->moveState = moving;
        sets_[name] = set;
    }
    void seconds(double s, glm::vec2 stick) {
        Input::setMoveAxis(stick);
        for (int i = 0; i < int(std::lround(s * 60)); ++i) world.frame(1.0 / 60);
    }
    glm::vec3 at() const { return baby->transform().position(); }

    std::map<std::string, std::shared_ptr<AnimationSet>> sets_;
    World world;
    SceneObject* baby = nullptr;
    CharacterBody* body = nullptr;
    Animator* animator = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(CharacterMotionTest, TheRunningSetGivesSpeedPostureAndState) {
    struct Case {
        const char* set;
        float metresInOneSecond;
        float posture;
        const char* state;
    };
    for (const Case& c : {Case{"Stand_Walk", 1.5f, 1.0f, "walk"}, Case{"Stand_Run", 3.0f, 1.0f, "run"},
                          Case{"Crawl_Walk", 0.5f, 0.5f, "crawl"}, Case{"Still", 0.0f, 1.0f, "idle"}}) {
        SCOPED_TRACE(c.set);
        baby->transform().setPosition({0, 0, 0});
        animator->setAnimationSet(c.set);
        seconds(1.0, {0, 1});  // without a camera, stick up is the world's +Z
        EXPECT_NEAR(at().z, c.metresInOneSecond, 0.03f);
        EXPECT_NEAR(at().x, 0.0f, 1e-4f);
        EXPECT_NEAR(baby->transform().localScale.y, c.posture, 1e-4f);  // eased there within the second
        EXPECT_EQ(animator->currentState(), c.state);
        seconds(0.1, {0, 0});
        EXPECT_EQ(animator->currentState(), "idle");  // stopping returns to the set's default state
    }
}

TEST_F(CharacterMotionTest, CrawlingLowersTheBodyGradually) {
    animator->setAnimationSet("Crawl_Walk");
    seconds(0.05, {0, 0});
    const float partWay = baby->transform().localScale.y;
    EXPECT_LT(partWay, 1.0f);
    EXPECT_GT(partWay, 0.5f);
    seconds(0.5, {0, 0});
    EXPECT_NEAR(controller->posture(), 0.5f, 1e-4f);
    EXPECT_NEAR(body->shape().center.y, 0.225f, 0.01f);  // the capsule follows the object's scale
    animator->setAnimationSet("Stand_Walk");
    seconds(0.5, {0, 0});
    EXPECT_NEAR(controller->posture(), 1.0f, 1e-4f);
}

TEST_F(CharacterMotionTest, StickDirectionsAreTheCamerasOnTheGround) {
    SceneObject* cam = world.createObject("Cam");
    controller->camera = cam;
    struct Case {
        const char* what;
        float yaw, pitch;
        glm::vec2 stick;
        glm::vec3 way;  // unit direction expected
    };
    for (const Case& c : {Case{"looking +X, stick up", 90, 0, {0, 1}, {1, 0, 0}},
                          Case{"looking +X, stick right", 90, 0, {1, 0}, {0, 0, -1}},
                          Case{"looking down at 60 degrees, stick up", 0, 60, {0, 1}, {0, 0, 1}},
                          Case{"looking -Z, stick left", 180, 20, {-1, 0}, {1, 0, 0}},
                          Case{"straight down, stick up is the camera's up", 0, 90, {0, 1}, {0, 0, 1}}}) {
        SCOPED_TRACE(c.what);
        cam->transform().setRotation(yawPitch(c.yaw, c.pitch));
        baby->transform().setPosition({0, 0, 0});
        seconds(1.0, c.stick);
        EXPECT_NEAR(glm::distance(at(), c.way * 1.5f), 0.0f, 0.05f) << at().x << " " << at().y << " " << at().z;
    }
}

TEST_F(CharacterMotionTest, TurnsToFaceTheMotionAtItsTurnRate) {
    controller->turnRate = 180;
    seconds(0.25, {1, 0});  // a quarter second: 45 of the 90 degrees to face +X
    glm::vec3 f = baby->transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 2.0f);
    seconds(1.0, {1, 0});
    f = baby->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
    seconds(0.5, {0, 0});
    EXPECT_NEAR(baby->transform().forward().x, 1.0f, 1e-3f);  // stays facing where it went
}

TEST_F(CharacterMotionTest, WallsStopTheBodyAndAHalfStickGoesHalfAsFast) {
    SceneObject* wall = world.createObject("Wall");
    wall->transform().setPosition({0, 0.5f, 1.0f});
    wall->addComponent<BoxCollider>()->size = {4, 1, 0.2f};
    seconds(2.0, {0, 1});
    EXPECT_NEAR(at().z, 1.0f - 0.1f - 0.25f, 0.02f);  // against the wall's face
    baby->transform().setPosition({0, 0, -4});
    seconds(1.0, {0, 0.5f});
    EXPECT_NEAR(at().z, -4.0f + 0.75f, 0.03f);
}

TEST(CameraFollow, KeepsItsPlaceBehindTheTargetButNotItsTurns) {
    registerCoreTypes();
    World world;
    SceneObject* target = world.createObject("Baby");
    target->transform().setRotation(yawPitch(90, 0));  // the spawn faces +X
    SceneObject* cam = world.createObject("Cam", target);
    cam->transform().localPosition = {0, 1.5f, -2};  // behind and above, in the baby's frame
    cam->transform().localRotation = yawPitch(0, 20);
    auto* follow = cam->addComponent<CameraFollow>();
    follow->target = target;
    world.frame(1.0 / 60);  // the follow was made when added: its place is taken now
    const glm::vec3 offset = cam->transform().position() - target->transform().position();
    EXPECT_NEAR(glm::distance(offset, glm::vec3(-2, 1.5f, 0)), 0.0f, 1e-4f);

    target->transform().setPosition({3, 0, 5});
    target->transform().setRotation(yawPitch(-30, 0));  // the baby turns as it walks
    world.frame(1.0 / 60);
    EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(1, 1.5f, 5)), 0.0f, 1e-4f);
    glm::vec3 look = cam->transform().forward();
    EXPECT_NEAR(look.x, std::cos(glm::radians(20.0f)), 1e-3f);  // still looking along +X

    // Enabled again (after a cutscene): behind the baby's heading of that moment.
    cam->setActive(false);
    cam->setActive(true);
    world.frame(1.0 / 60);
    const glm::vec3 back = cam->transform().position() - target->transform().position();
    const glm::vec3 expected = yawPitch(-30, 0) * glm::vec3(0, 1.5f, -2);
    EXPECT_NEAR(glm::distance(back, expected), 0.0f, 1e-3f);
    world.clear();
}

TEST(CameraFollow, SmoothingTrailsAndThenArrives) {
    registerCoreTypes();
    World world;
    SceneObject* target = world.createObject("Baby");
    SceneObject* cam = world.createObject("Cam");
    cam->transform().setPosition({0, 2, -3});
    auto* follow = cam->addComponent<CameraFollow>();
    follow->target = target;
    follow->smoothTime = 0.2f;
    world.frame(1.0 / 60);
    target->transform().setPosition({0, 0, 4});
    world.frame(1.0 / 60);
    const float trailing = cam->transform().position().z;
    EXPECT_GT(trailing, -3.0f);
    EXPECT_LT(trailing, 1.0f);
    for (int i = 0; i < 120; ++i) world.frame(1.0 / 60);
    EXPECT_NEAR(cam->transform().position().z, 1.0f, 1e-3f);
    world.clear();
}

}  // namespace
}  // namespace bg
