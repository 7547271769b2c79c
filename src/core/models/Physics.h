#pragma once
// Colliders, trigger contacts and the character body.
//
// Shapes. Every collider has a `center` offset in its object's local space and is placed by the
// object's world transform: boxes are oriented boxes (world rotation and scale per axis), spheres
// scale their radius by the largest axis scale, and the character body's capsule always stands
// upright (a character does not tip over with its model) with its radius scaled by the larger of
// the X and Z scales and its height by the Y scale. Shear from non-uniform parent scales is ignored.
//
// Trigger contacts. One PhysicsSystem per World, owned by the world and made with its first
// collider. After each physics step it finds the overlapping pairs of active, enabled colliders on
// different objects of which at least one is a trigger (touching is not overlapping). The broad
// phase is a hashed grid of the shapes' bounding boxes (core/models/ColliderGrid.h): each step
// re-reads every collider's shape, re-buckets only those that moved, changed or switched on or
// off, and looks for partners only around those; a pair of two unchanged colliders keeps its
// state, so a step costs the colliders' count plus the moved ones' neighbours. It then compares
// the pairs with the previous step's, both sorted by the two colliders' handle indices (lower
// first), collecting the step's contacts; only when the comparison is done are they delivered, in
// that order, so no game code runs while overlaps are compared. Per pair:
//   - onTriggerEnter the first step the pair overlaps,
//   - onTriggerStay  every later step it still overlaps,
//   - onTriggerExit  the first step it no longer does,
// first to the lower-index collider's object (other = the higher one), then to the other object.
// "Delivered to an object" means: to every component of that object that is active and enabled at
// the moment of its call, in component order, each call a fault boundary. A receiver that is
// deactivated, disabled or destroyed by an earlier call is skipped from then on.
//
// Leaving. A collider that is disabled, or whose object is deactivated or destroyed, leaves every
// overlap: at the next step the pair ends and onTriggerExit goes to both objects, which in effect
// reaches only the side still active. A collider destroyed before that step delivers the exit at
// its teardown (end of frame) instead, while it can still be passed as `other`. Changing
// `isTrigger` or moving an object takes effect at the next step.
//
// Solid colliders do not push each other; only CharacterBody::move collides. Its search for solids
// goes through the same grid, brought up to date at each physics step and at the first move of a
// frame; the solids found are tested where they are at the moment of the move.
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/ColliderGrid.h"
#include "core/World.h"

namespace bg {

// A collider's shape in world space.
struct PhysicsShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};                   // box and sphere centre; capsule core midpoint
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // box only
    glm::vec3 halfExtents{0.0f};              // box only
    float radius = 0.0f;                      // sphere and capsule
    float halfSegment = 0.0f;                 // capsule: half length of its vertical core segment
};

// True if the shapes overlap with positive depth.
bool shapesOverlap(const PhysicsShape& a, const PhysicsShape& b);

// How far, and along which unit normal, a capsule must move to stop overlapping `solid`.
struct PhysicsContact {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // points away from `solid`
    float depth = 0.0f;
};
bool capsuleContact(const PhysicsShape& capsule, const PhysicsShape& solid, PhysicsContact& out);

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};

    virtual PhysicsShape shape() const = 0;
    // True if both are active and enabled, on different objects, and their shapes overlap now.
    bool overlaps(const Collider& other) const;

    // Subclasses that override these must call them.
    void onCreate() override;
    void onDestroy() override;

    // Registers isTrigger and center for a collider type T.
    template <class T>
    static void describeCollider(TypeBuilder<T>& t) {
        t.field("isTrigger", &T::isTrigger);
        t.field("center", &T::center);
    }
    static void describe(TypeBuilder<Collider>& t) { describeCollider(t); }

protected:
    // The world position of the center offset and the object's per-axis world scale.
    void placement(glm::vec3& worldCenter, glm::quat& worldRotation, glm::vec3& worldScale) const;

private:
    friend class PhysicsSystem;
    std::int32_t physicsSlot_ = -1;  // its place in the system's dense tables
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  // full edge lengths, local space

    PhysicsShape shape() const override;
    static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    PhysicsShape shape() const override;
    static void describe(TypeBuilder<SphereCollider>& t);
};

// An upright capsule that moves its object and slides along solid (non-trigger) colliders. It is a
// collider itself, so trigger zones see it (with its object's tag).
class CharacterBody : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;       // total, caps included; at or below 2 * radius it is a sphere
    float slopeLimit = 45.0f;  // degrees; a surface up to this steep counts as ground

    // Moves the object by `delta` (world units), in steps of at most half the radius; after each
    // step the capsule is pushed out of every solid collider it overlaps (not those on its own
    // object or below it), so motion into a wall is removed and motion along it kept. Returns the
    // displacement actually made. When not active and enabled it logs a warning and stays put.
    glm::vec3 move(const glm::vec3& delta);
    // True if the last move was stopped from below by a surface no steeper than slopeLimit. Keep
    // moving down (gravity) while standing to stay grounded.
    bool isGrounded() const { return grounded_; }

    PhysicsShape shape() const override;
    static void describe(TypeBuilder<CharacterBody>& t);

private:
    bool grounded_ = false;
};

// The trigger contacts of one World.
class PhysicsSystem final : public WorldSystem {
public:
    // A trigger pair, lower handle index first.
    struct Pair {
        Handle a, b;
        friend bool operator==(const Pair&, const Pair&) = default;
    };

    // The world's system; nullptr while it has no collider.
    static PhysicsSystem* find(const World& world);

    // Every collider created in the world and not yet destroyed, active or not (unordered).
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // The overlapping trigger pairs found at the last step, sorted.
    const std::vector<Pair>& pairs() const { return last_; }

    void afterPhysicsStep() override;

    // Made by the world on first use (World::system); the world owns it.
    explicit PhysicsSystem(World& world) : world_(&world) {}

private:
    friend class Collider;
    friend class CharacterBody;
    // What the broad phase knows of a collider, at the same index as in colliders_.
    struct Body {
        PhysicsShape shape;        // as last read
        bool live = false;         // active and enabled when last read
        bool trigger = false;
        bool dirty = true;         // changed since the last step's contacts
        std::uint32_t pairs = 0;   // how many of last_ name it
    };
    enum class Contact { Enter, Stay, Exit };
    struct Event {
        Pair pair;
        Contact kind;
    };

    static PhysicsSystem& of(World& world);
    void add(Collider& collider);
    void remove(Collider& collider);
    // Re-reads the shape and state of collider `slot`; re-buckets it and marks it dirty if changed.
    void refresh(std::size_t slot);
    void refresh(Collider& collider);
    void refreshAll();
    void findPairs();
    void deliver(const Pair& pair, Contact kind);
    void deliverTo(Collider& receiver, Collider& other, Contact kind);

    World* world_;
    std::vector<Collider*> colliders_;
    std::vector<Body> bodies_;
    ColliderGrid grid_;
    std::int64_t refreshedFrame_ = -1;  // the frame of the last refreshAll
    // Scratch, reused every step.
    std::vector<std::int32_t> dirty_;
    std::vector<Pair> found_, current_, merged_;
    std::vector<Pair> last_;
    std::vector<Event> events_;  // this step's contacts, delivered after the comparison
    bool dispatching_ = false;
};

}  // namespace bg
