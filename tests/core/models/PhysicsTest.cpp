#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/models/CoreTypes.h"
#include "core/models/Physics.h"
#include "core/World.h"
#include "support/TestLog.h"

namespace bg {
namespace {

constexpr double kStep = 0.02;

std::vector<std::string>* journal = nullptr;

// Writes "frame object:event:other(tag)" for every trigger call it receives.
class ContactRecorder : public Component {
public:
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void note(const char* what, Collider& other) {
        journal->push_back(std::to_string(world().time().frameCount) + " " + object().name() + ":" + what + ":" +
                           other.object().name() + "(" + other.object().tag() + ")");
    }
};

class Thrower : public Component {
public:
    void onTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

// Destroys its own object in the update after the physics step.
class SelfDestroyer : public Component {
public:
    bool armed = false;
    void update() override {
        if (armed) world().destroy(&object());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        journal = &log;
        world.time().fixedDeltaTime = kStep;
    }
    void TearDown() override { journal = nullptr; }

    // A trigger zone around the origin and a prop three units away, both recording.
    void makeZoneAndProp() {
        zone = world.createObject("Zone");
        zone->setTag("Zone");
        auto* box = zone->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = glm::vec3(2.0f);
        zone->addComponent<ContactRecorder>();

        prop = world.createObject("Prop");
        prop->setTag("Prop");
        prop->transform().localPosition = glm::vec3(3.0f, 0.0f, 0.0f);
        propCollider = prop->addComponent<SphereCollider>();
        propCollider->radius = 0.5f;
        prop->addComponent<ContactRecorder>();
        zoneIsFirst = box->handle().index < propCollider->handle().index;
    }
    // Both sides' lines of one event, in delivery order (lower handle index first).
    std::vector<std::string> both(int frame, const std::string& event) const {
        std::string f = std::to_string(frame) + " ";
        std::string z = f + "Zone:" + event + ":Prop(Prop)";
        std::string p = f + "Prop:" + event + ":Zone(Zone)";
        return zoneIsFirst ? std::vector<std::string>{z, p} : std::vector<std::string>{p, z};
    }
    void step() { world.frame(kStep); }

    std::vector<std::string> log;
    World world;
    SceneObject* zone = nullptr;
    SceneObject* prop = nullptr;
    SphereCollider* propCollider = nullptr;
    bool zoneIsFirst = true;
};

TEST_F(PhysicsTest, EnterStayExitReachBothObjectsInKeyOrder) {
    makeZoneAndProp();
    step();  // 1: apart
    prop->transform().localPosition = glm::vec3(0.5f, 0.0f, 0.0f);
    step();  // 2: enter
    step();  // 3: stay
    prop->transform().localPosition = glm::vec3(1.6f, 0.0f, 0.0f);  // sphere just clear of the box
    step();  // 4: exit
    step();  // 5: nothing
    std::vector<std::string> want;
    for (auto [frame, event] : {std::pair{2, "enter"}, {3, "stay"}, {4, "exit"}}) {
        auto lines = both(frame, event);
        want.insert(want.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(log, want);
    EXPECT_TRUE(PhysicsSystem::find(world)->pairs().empty());
}

// Several pairs changing in one step: the step's contacts, whatever their kind, come in the order
// of the pairs' keys (lower handle index, then higher), each first to the lower-index side; an
// exit is not held back behind the same step's enters and stays, nor sent before them.
TEST_F(PhysicsTest, SeveralPairsInOneStepComeInKeyOrderWhateverTheirKind) {
    auto sphere = [&](const char* name, glm::vec3 at, float radius, bool trigger) {
        SceneObject* o = world.createObject(name);
        o->setTag(name);
        o->transform().localPosition = at;
        auto* c = o->addComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        o->addComponent<ContactRecorder>();
        return c;
    };
    SphereCollider* a = sphere("A", {0.0f, 0.0f, 0.0f}, 1.0f, true);
    SphereCollider* b = sphere("B", {10.0f, 0.0f, 0.0f}, 1.0f, true);
    SphereCollider* p1 = sphere("P1", {0.5f, 0.0f, 0.0f}, 0.25f, false);
    SphereCollider* p2 = sphere("P2", {-0.5f, 0.0f, 0.0f}, 0.25f, false);
    SphereCollider* p3 = sphere("P3", {5.0f, 0.0f, 0.0f}, 0.25f, false);
    auto moveTo = [](Collider* c, glm::vec3 at) { c->object().transform().localPosition = at; };
    step();                                  // 1: P1 and P2 enter A
    moveTo(p2, {10.0f, 0.0f, 0.0f});         // P2 leaves A for B
    moveTo(p3, {0.0f, 0.5f, 0.0f});          // P3 comes into A
    step();                                  // 2: A-P1 stays, A-P2 exits, A-P3 and B-P2 enter
    step();                                  // 3: all stay
    moveTo(p1, {20.0f, 0.0f, 0.0f});         // every prop leaves
    moveTo(p2, {23.0f, 0.0f, 0.0f});
    moveTo(p3, {26.0f, 0.0f, 0.0f});
    step();                                  // 4: every pair exits
    step();                                  // 5: nothing

    struct Contact {
        int frame;
        const char* event;
        Collider* x;
        Collider* y;
    };
    std::vector<Contact> contacts = {
        {1, "enter", a, p1}, {1, "enter", a, p2},
        {2, "stay", a, p1},  {2, "exit", a, p2},  {2, "enter", a, p3}, {2, "enter", b, p2},
        {3, "stay", a, p1},  {3, "stay", a, p3},  {3, "stay", b, p2},
        {4, "exit", a, p1},  {4, "exit", a, p3},  {4, "exit", b, p2},
    };
    auto key = [](const Contact& c) {
        const std::uint32_t x = c.x->handle().index, y = c.y->handle().index;
        return std::tuple(c.frame, std::min(x, y), std::max(x, y));
    };
    std::sort(contacts.begin(), contacts.end(), [&](const Contact& l, const Contact& r) { return key(l) < key(r); });
    std::vector<std::string> want;
    for (const Contact& c : contacts) {
        Collider* first = c.x->handle().index < c.y->handle().index ? c.x : c.y;
        Collider* second = first == c.x ? c.y : c.x;
        for (auto [to, other] : {std::pair{first, second}, std::pair{second, first}})
            want.push_back(std::to_string(c.frame) + " " + to->object().name() + ":" + c.event + ":" +
                           other->object().name() + "(" + other->object().tag() + ")");
    }
    EXPECT_EQ(log, want);
}

TEST_F(PhysicsTest, TwoSolidsTouchingRaiseNothing) {
    makeZoneAndProp();
    zone->getComponent<BoxCollider>()->isTrigger = false;
    prop->transform().localPosition = glm::vec3(0.5f, 0.0f, 0.0f);
    step();
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, LeavingColliderEndsItsOverlapOnce) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyBeforeStep, DestroyAfterStep, RemoveCollider };
    struct Case {
        const char* name;
        Leave how;
        // Exits expected at frame 3: "zone" only, or "both" (the leaving object is still active).
        bool propHearsExit;
    };
    const Case cases[] = {
        {"disable collider", Leave::DisableCollider, true},
        {"deactivate object", Leave::DeactivateObject, false},
        {"destroy before the step", Leave::DestroyBeforeStep, false},
        {"destroy after the step (at teardown)", Leave::DestroyAfterStep, false},
        {"remove the collider", Leave::RemoveCollider, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.clear();
        log.clear();
        makeZoneAndProp();
        prop->transform().localPosition = glm::vec3(0.5f, 0.0f, 0.0f);
        auto* destroyer = prop->addComponent<SelfDestroyer>();
        step();  // enter
        step();  // stay
        log.clear();
        const int frame = static_cast<int>(world.time().frameCount) + 1;
        switch (c.how) {
            case Leave::DisableCollider: propCollider->setEnabled(false); break;
            case Leave::DeactivateObject: prop->setActive(false); break;
            case Leave::DestroyBeforeStep: world.destroy(prop); break;
            case Leave::DestroyAfterStep: destroyer->armed = true; break;
            case Leave::RemoveCollider: prop->removeComponent(propCollider); break;
        }
        step();
        step();
        std::vector<std::string> want;
        if (c.how == Leave::DestroyAfterStep) {
            // The step still saw the pair; the exit comes when the prop is torn down that frame.
            want = both(frame, "stay");
            want.push_back(std::to_string(frame) + " Zone:exit:Prop(Prop)");
        } else if (c.propHearsExit) {
            want = both(frame, "exit");
        } else {
            want = {std::to_string(frame) + " Zone:exit:Prop(Prop)"};
        }
        EXPECT_EQ(log, want);
    }
}

TEST_F(PhysicsTest, FaultInOneReceiverDoesNotStopTheOthers) {
    test::ScopedLogCapture capture;
    SceneObject* a = world.createObject("A");
    a->addComponent<SphereCollider>()->isTrigger = true;
    a->addComponent<Thrower>();
    a->addComponent<ContactRecorder>();
    SceneObject* b = world.createObject("B");
    b->addComponent<SphereCollider>();
    b->addComponent<ContactRecorder>();
    step();
    EXPECT_TRUE(capture->contains(LogLevel::Error, "Thrower.onTriggerEnter): boom"));
    EXPECT_NE(std::find(log.begin(), log.end(), "1 A:enter:B(Untagged)"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "1 B:enter:A(Untagged)"), log.end());
}

TEST_F(PhysicsTest, SystemLivesAsLongAsTheWorldHasColliders) {
    EXPECT_EQ(PhysicsSystem::find(world), nullptr);
    SceneObject* a = world.createObject("A");
    a->addComponent<SphereCollider>();
    ASSERT_NE(PhysicsSystem::find(world), nullptr);
    EXPECT_EQ(PhysicsSystem::find(world)->colliders().size(), 1u);
    world.destroy(a);
    step();
    EXPECT_EQ(PhysicsSystem::find(world), nullptr);
}

// The grid keeps its state between steps and looks again only around what changed; after every
// step of a world in which colliders of every kind and size move, switch on and off, change kind
// of contact, come and go, the pairs must be exactly those a test of every pair finds.
TEST_F(PhysicsTest, PairsMatchEveryPairTestWhileCollidersChange) {
    std::mt19937 rng(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&](float p) { return uniform(0, 1) < p; };
    std::vector<Weak<Collider>> all;
    auto spawn = [&] {
        SceneObject* o = world.createObject("O");
        o->transform().localPosition = glm::vec3(uniform(-30, 30), uniform(-3, 3), uniform(-30, 30));
        o->transform().localRotation = glm::angleAxis(uniform(0, 6.3f), glm::vec3(0, 1, 0));
        // Sizes from a third of a unit to a hundred put colliders on several grid levels.
        const float size = chance(0.9f) ? std::pow(10.0f, uniform(-0.5f, 0.5f)) : std::pow(10.0f, uniform(0.5f, 2));
        Collider* c = nullptr;
        switch (rng() % 3) {
            case 0: c = o->addComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = glm::vec3(size, 1, size * 0.5f); break;
            case 1: c = o->addComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = size; break;
            default: c = o->addComponent<CharacterBody>(); static_cast<CharacterBody*>(c)->radius = size; break;
        }
        c->isTrigger = chance(0.4f);
        if (chance(0.2f)) o->addComponent<SphereCollider>()->isTrigger = true;  // two on one object
        all.emplace_back(c);
    };
    for (int i = 0; i < 80; ++i) spawn();
    // One collider without bounds: it overlaps everything it can.
    SceneObject* huge = world.createObject("Huge");
    huge->addComponent<BoxCollider>()->size = glm::vec3(1e9f);
    huge->getComponent<BoxCollider>()->isTrigger = true;

    auto expected = [&] {
        std::vector<PhysicsSystem::Pair> want;
        const auto& cs = PhysicsSystem::find(world)->colliders();
        for (std::size_t i = 0; i < cs.size(); ++i)
            for (std::size_t j = i + 1; j < cs.size(); ++j) {
                Collider& a = *cs[i];
                Collider& b = *cs[j];
                if ((!a.isTrigger && !b.isTrigger) || !a.overlaps(b)) continue;
                if (a.handle().index < b.handle().index) want.push_back({a.handle(), b.handle()});
                else want.push_back({b.handle(), a.handle()});
            }
        std::sort(want.begin(), want.end(), [](const auto& x, const auto& y) {
            return std::tie(x.a.index, x.b.index) < std::tie(y.a.index, y.b.index);
        });
        return want;
    };
    for (int s = 0; s < 60; ++s) {
        for (Weak<Collider>& w : all) {
            Collider* c = w.get();
            if (!c || c->object().destroyRequested()) continue;
            Transform& t = c->object().transform();
            if (chance(0.3f))  // a walk that stays in the crowd
                t.localPosition = glm::clamp(t.localPosition + glm::vec3(uniform(-2, 2), uniform(-0.5f, 0.5f), uniform(-2, 2)),
                                             glm::vec3(-20, -3, -20), glm::vec3(20, 3, 20));
            if (chance(0.05f)) t.localScale = glm::vec3(uniform(0.5f, 3));
            if (chance(c->enabled() ? 0.03f : 0.3f)) c->setEnabled(!c->enabled());
            if (chance(c->object().activeSelf() ? 0.03f : 0.3f)) c->object().setActive(!c->object().activeSelf());
            if (chance(0.04f)) c->isTrigger = !c->isTrigger;
            if (chance(0.01f)) world.destroy(&c->object());
        }
        for (int i = 0; i < 3; ++i)
            if (chance(0.5f)) spawn();
        if (s == 30) huge->setActive(false);
        step();
        ASSERT_EQ(PhysicsSystem::find(world)->pairs(), expected()) << "step " << s;
    }
}

// ------------------------------------------------------------------------------------ shapes

PhysicsShape sphere(glm::vec3 c, float r) {
    PhysicsShape s;
    s.kind = PhysicsShape::Kind::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}
PhysicsShape box(glm::vec3 c, glm::vec3 half, float yawDegrees = 0) {
    PhysicsShape s;
    s.kind = PhysicsShape::Kind::Box;
    s.center = c;
    s.halfExtents = half;
    s.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return s;
}
PhysicsShape capsule(glm::vec3 c, float r, float halfSegment) {
    PhysicsShape s;
    s.kind = PhysicsShape::Kind::Capsule;
    s.center = c;
    s.radius = r;
    s.halfSegment = halfSegment;
    return s;
}

TEST(PhysicsShapes, OverlapTable) {
    struct Case {
        const char* name;
        PhysicsShape a, b;
        bool overlap;
    };
    const glm::vec3 unit(0.5f);
    const Case cases[] = {
        {"spheres apart", sphere({0, 0, 0}, 1), sphere({2.5f, 0, 0}, 1), false},
        {"spheres touching", sphere({0, 0, 0}, 1), sphere({2, 0, 0}, 1), false},
        {"spheres overlapping", sphere({0, 0, 0}, 1), sphere({1.9f, 0, 0}, 1), true},
        {"sphere at an axis box corner", box({0, 0, 0}, unit), sphere({0.8f, 0, 0.8f}, 0.35f), false},
        {"sphere on an axis box face", box({0, 0, 0}, unit), sphere({0.8f, 0, 0}, 0.35f), true},
        // Turned 45 degrees the box's corner points along +X: it reaches x = 0.707.
        {"sphere past a turned box's face", box({0, 0, 0}, unit, 45), sphere({0.6f, 0, 0.6f}, 0.2f), false},
        {"sphere at a turned box's corner", box({0, 0, 0}, unit, 45), sphere({0.85f, 0, 0}, 0.2f), true},
        {"axis boxes apart", box({0, 0, 0}, unit), box({1.01f, 0, 0}, unit), false},
        {"turned box reaching an axis box", box({0, 0, 0}, unit), box({1.15f, 0, 0}, unit, 45), true},
        {"turned box in an axis box's corner gap", box({0, 0, 0}, unit), box({1.2f, 0, 1.2f}, unit, 45), false},
        {"capsule above a box", box({0, 0, 0}, unit), capsule({0, 2.1f, 0}, 0.5f, 1.0f), false},
        {"capsule's lower cap in a box", box({0, 0, 0}, unit), capsule({0, 1.9f, 0}, 0.5f, 1.0f), true},
        {"capsule's side against a box edge", box({0, 0, 0}, unit), capsule({0.9f, 0, 0}, 0.5f, 1.0f), true},
        {"capsule beside a sphere", capsule({0, 0, 0}, 0.5f, 1), sphere({0, 1.0f, 0.9f}, 0.5f), true},
        {"capsule below a sphere", capsule({0, 0, 0}, 0.5f, 1), sphere({0, 2.6f, 0}, 0.5f), false},
        {"capsules side by side", capsule({0, 0, 0}, 0.3f, 1), capsule({0.5f, 0.5f, 0}, 0.3f, 1), true},
        {"capsules a gap apart", capsule({0, 0, 0}, 0.3f, 1), capsule({0.7f, 0.5f, 0}, 0.3f, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapesOverlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(shapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST_F(PhysicsTest, ShapesFollowWorldTransform) {
    SceneObject* parent = world.createObject("Parent");
    parent->transform().localPosition = glm::vec3(10, 0, 0);
    parent->transform().localScale = glm::vec3(2, 1, 3);
    SceneObject* child = world.createObject("Child", parent);
    auto* b = child->addComponent<BoxCollider>();
    b->center = glm::vec3(1, 0, 0);
    auto* s = child->addComponent<SphereCollider>();
    s->radius = 0.5f;
    PhysicsShape bs = b->shape();
    EXPECT_FLOAT_EQ(bs.center.x, 12.0f);
    EXPECT_FLOAT_EQ(bs.halfExtents.x, 1.0f);
    EXPECT_FLOAT_EQ(bs.halfExtents.z, 1.5f);
    EXPECT_FLOAT_EQ(s->shape().radius, 1.5f);  // the largest axis scale
}

// ------------------------------------------------------------------------------------ character body

class CharacterBodyTest : public PhysicsTest {
protected:
    CharacterBody* makeBody(glm::vec3 at) {
        SceneObject* o = world.createObject("Player");
        o->setTag("Player");
        o->transform().localPosition = at;
        auto* body = o->addComponent<CharacterBody>();
        body->radius = 0.5f;
        body->height = 2.0f;
        body->center = glm::vec3(0, 1, 0);  // feet at the object's position
        return body;
    }
    BoxCollider* makeBox(const char* name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
        SceneObject* o = world.createObject(name);
        o->transform().localPosition = at;
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
};

TEST_F(CharacterBodyTest, SlidesAlongAWallAndKeepsItsDistance) {
    makeBox("Wall", {1.1f, 1, 0}, {0.2f, 4, 20});  // inner face at x = 1
    CharacterBody* body = makeBody({0, 0, 0});
    for (int i = 0; i < 20; ++i) body->move(glm::vec3(0.1f, 0, 0.1f));
    glm::vec3 p = body->object().transform().position();
    EXPECT_NEAR(p.x, 0.5f, 1e-3f);  // radius away from the face
    EXPECT_NEAR(p.z, 2.0f, 1e-3f);  // motion along the wall kept in full
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_FALSE(body->isGrounded());
}

TEST_F(CharacterBodyTest, StandsOnAFloorOnlyWhilePressingOnIt) {
    makeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});  // top at y = 0
    CharacterBody* body = makeBody({0, 0.05f, 0});
    glm::vec3 moved = body->move(glm::vec3(0, -0.2f, 0));
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(body->object().transform().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(moved.y, -0.05f, 1e-3f);
    body->move(glm::vec3(0.1f, 0, 0));
    EXPECT_FALSE(body->isGrounded());
    body->move(glm::vec3(0.1f, -0.01f, 0));
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(body->object().transform().position().x, 0.2f, 1e-3f);
}

TEST_F(CharacterBodyTest, WalksThroughTriggersAndTheyReportThePlayer) {
    makeBox("Zone", {1.5f, 1, 0}, {1, 2, 1}, true)->object().addComponent<ContactRecorder>();
    CharacterBody* body = makeBody({0, 0, 0});
    body->move(glm::vec3(1.5f, 0, 0));
    EXPECT_NEAR(body->object().transform().position().x, 1.5f, 1e-4f);
    step();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "1 Zone:enter:Player(Player)");
}

TEST_F(CharacterBodyTest, DoesNotCollideWithItsOwnChildren) {
    CharacterBody* body = makeBody({0, 0, 0});
    SceneObject* hand = world.createObject("Hand", &body->object());
    hand->addComponent<SphereCollider>()->radius = 0.3f;
    body->move(glm::vec3(0.2f, 0, 0));
    EXPECT_NEAR(body->object().transform().position().x, 0.2f, 1e-5f);
}

// A move looks for solids in the broad phase's grid: it must see one made since the frame began
// and one that moved into the way since the last frame.
TEST_F(CharacterBodyTest, MeetsSolidsThatArrivedSinceTheGridLastLooked) {
    CharacterBody* body = makeBody({0, 0, 0});
    body->move(glm::vec3(0.01f, 0, 0));
    BoxCollider* wall = makeBox("Wall", {1.1f, 1, 0}, {0.2f, 4, 4});  // inner face at x = 1
    body->move(glm::vec3(2, 0, 0));
    EXPECT_NEAR(body->object().transform().position().x, 0.5f, 1e-3f);

    wall->object().transform().localPosition = glm::vec3(50, 1, 0);
    step();
    body->move(glm::vec3(2, 0, 0));
    EXPECT_NEAR(body->object().transform().position().x, 2.5f, 1e-3f);
    wall->object().transform().localPosition = glm::vec3(3.6f, 1, 0);  // inner face at x = 3.5
    step();
    body->move(glm::vec3(2, 0, 0));
    EXPECT_NEAR(body->object().transform().position().x, 3.0f, 1e-3f);
}

}  // namespace
}  // namespace bg
