#include "core/models/Physics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "core/models/CoreTypes.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/SceneObject.h"

namespace bg {
namespace {

constexpr float kEpsilon = 1e-6f;
// Left between a character and what it was pushed out of, so resting is not touching.
constexpr float kSkin = 1e-4f;
constexpr int kMaxMoveSteps = 256;
constexpr int kResolvePasses = 4;

float lengthSq(const glm::vec3& v) { return glm::dot(v, v); }

glm::vec3 closestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    glm::vec3 ab = b - a;
    float len = lengthSq(ab);
    if (len <= kEpsilon * kEpsilon) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f);
    return a + ab * t;
}

// Closest points of segments p1-q1 and p2-q2 (Ericson, Real-Time Collision Detection, 5.1.9).
void closestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           glm::vec3& c1, glm::vec3& c2) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = lengthSq(d1), e = lengthSq(d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    const float eps = kEpsilon * kEpsilon;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

void capsuleEnds(const PhysicsShape& c, glm::vec3& a, glm::vec3& b) {
    a = c.center - glm::vec3(0.0f, c.halfSegment, 0.0f);
    b = c.center + glm::vec3(0.0f, c.halfSegment, 0.0f);
}

glm::vec3 toBoxLocal(const PhysicsShape& box, const glm::vec3& p) {
    return glm::conjugate(box.rotation) * (p - box.center);
}

float distSqLocalBox(const glm::vec3& local, const glm::vec3& h) {
    glm::vec3 d = local - glm::clamp(local, -h, h);
    return lengthSq(d);
}

// The point of segment a-b (box-local) nearest the box. The squared distance is convex along the
// segment, so a ternary search converges on a nearest point.
glm::vec3 segmentPointNearestBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
    float lo = 0, hi = 1;
    glm::vec3 ab = b - a;
    for (int i = 0; i < 40; ++i) {
        float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (distSqLocalBox(a + ab * m1, h) < distSqLocalBox(a + ab * m2, h)) hi = m2;
        else lo = m1;
    }
    return a + ab * ((lo + hi) * 0.5f);
}

bool boxesOverlap(const PhysicsShape& A, const PhysicsShape& B) {
    // Separating axes of two oriented boxes (Ericson 4.4.1).
    glm::vec3 au[3], bu[3];
    for (int i = 0; i < 3; ++i) {
        glm::vec3 e(0.0f);
        e[i] = 1.0f;
        au[i] = A.rotation * e;
        bu[i] = B.rotation * e;
    }
    const glm::vec3& a = A.halfExtents;
    const glm::vec3& b = B.halfExtents;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(au[i], bu[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEpsilon;
        }
    glm::vec3 d = B.center - A.center;
    float t[3] = {glm::dot(d, au[0]), glm::dot(d, au[1]), glm::dot(d, au[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) >= a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            float dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (dist >= ra + rb) return false;
        }
    }
    return true;
}

// Distance from a core (a point or a segment) to the other shape's core, in the pieces every
// rounded-shape test shares.
bool roundOverlap(const glm::vec3& p, const glm::vec3& q, float radii) {
    return lengthSq(p - q) < radii * radii;
}

bool overlapOrdered(const PhysicsShape& a, const PhysicsShape& b) {
    using K = PhysicsShape::Kind;
    // Callers put the kinds in the order Box < Sphere < Capsule.
    if (a.kind == K::Box && b.kind == K::Box) return boxesOverlap(a, b);
    if (a.kind == K::Box && b.kind == K::Sphere)
        return distSqLocalBox(toBoxLocal(a, b.center), a.halfExtents) < b.radius * b.radius;
    if (a.kind == K::Box && b.kind == K::Capsule) {
        glm::vec3 e0, e1;
        capsuleEnds(b, e0, e1);
        glm::vec3 la = toBoxLocal(a, e0), lb = toBoxLocal(a, e1);
        glm::vec3 p = segmentPointNearestBox(la, lb, a.halfExtents);
        return distSqLocalBox(p, a.halfExtents) < b.radius * b.radius;
    }
    if (a.kind == K::Sphere && b.kind == K::Sphere) return roundOverlap(a.center, b.center, a.radius + b.radius);
    if (a.kind == K::Sphere && b.kind == K::Capsule) {
        glm::vec3 e0, e1;
        capsuleEnds(b, e0, e1);
        return roundOverlap(a.center, closestOnSegment(e0, e1, a.center), a.radius + b.radius);
    }
    glm::vec3 a0, a1, b0, b1, c1, c2;
    capsuleEnds(a, a0, a1);
    capsuleEnds(b, b0, b1);
    closestSegmentSegment(a0, a1, b0, b1, c1, c2);
    return roundOverlap(c1, c2, a.radius + b.radius);
}

bool roundContact(const glm::vec3& mine, const glm::vec3& theirs, float radii, PhysicsContact& out) {
    glm::vec3 d = mine - theirs;
    float len = glm::length(d);
    if (len >= radii) return false;
    out.normal = len > kEpsilon ? d / len : glm::vec3(0.0f, 1.0f, 0.0f);
    out.depth = radii - len;
    return true;
}

bool inSubtree(const SceneObject& object, const SceneObject& root) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

float boundingRadius(const PhysicsShape& s) {
    switch (s.kind) {
        case PhysicsShape::Kind::Box: return glm::length(s.halfExtents);
        case PhysicsShape::Kind::Sphere: return s.radius;
        case PhysicsShape::Kind::Capsule: return s.halfSegment + s.radius;
    }
    return 0;
}

// The shape's axis-aligned bounds in world space.
GridBox boundsOf(const PhysicsShape& s) {
    glm::vec3 half;
    switch (s.kind) {
        case PhysicsShape::Kind::Box: {
            const glm::mat3 r = glm::mat3_cast(s.rotation);
            for (int i = 0; i < 3; ++i)
                half[i] = std::fabs(r[0][i]) * s.halfExtents.x + std::fabs(r[1][i]) * s.halfExtents.y +
                          std::fabs(r[2][i]) * s.halfExtents.z;
            break;
        }
        case PhysicsShape::Kind::Sphere: half = glm::vec3(s.radius); break;
        case PhysicsShape::Kind::Capsule: half = glm::vec3(s.radius, s.radius + s.halfSegment, s.radius); break;
        default: half = glm::vec3(0.0f);
    }
    return {s.center - half, s.center + half};
}

bool sameShape(const PhysicsShape& a, const PhysicsShape& b) {
    return a.kind == b.kind && a.center == b.center && a.rotation == b.rotation && a.halfExtents == b.halfExtents &&
           a.radius == b.radius && a.halfSegment == b.halfSegment;
}

auto key(const PhysicsSystem::Pair& p) {
    return std::make_tuple(p.a.index, p.b.index, p.a.generation, p.b.generation);
}

Collider* colliderAt(Handle h) {
    return static_cast<Collider*>(static_cast<Component*>(HandleTable::find(h)));
}

}  // namespace

// ------------------------------------------------------------------------------------ shapes

bool shapesOverlap(const PhysicsShape& a, const PhysicsShape& b) {
    return a.kind <= b.kind ? overlapOrdered(a, b) : overlapOrdered(b, a);
}

bool capsuleContact(const PhysicsShape& capsule, const PhysicsShape& solid, PhysicsContact& out) {
    glm::vec3 a, b;
    capsuleEnds(capsule, a, b);
    switch (solid.kind) {
        case PhysicsShape::Kind::Sphere:
            return roundContact(closestOnSegment(a, b, solid.center), solid.center, capsule.radius + solid.radius, out);
        case PhysicsShape::Kind::Capsule: {
            glm::vec3 s0, s1, mine, theirs;
            capsuleEnds(solid, s0, s1);
            closestSegmentSegment(a, b, s0, s1, mine, theirs);
            return roundContact(mine, theirs, capsule.radius + solid.radius, out);
        }
        case PhysicsShape::Kind::Box: {
            const glm::vec3& h = solid.halfExtents;
            glm::vec3 p = segmentPointNearestBox(toBoxLocal(solid, a), toBoxLocal(solid, b), h);
            glm::vec3 outside = p - glm::clamp(p, -h, h);
            float len = glm::length(outside);
            if (len > kEpsilon) {
                if (len >= capsule.radius) return false;
                out.normal = solid.rotation * (outside / len);
                out.depth = capsule.radius - len;
                return true;
            }
            // The core is inside the box: leave through the nearest face.
            int axis = 0;
            float gap = h[0] - std::fabs(p[0]);
            for (int i = 1; i < 3; ++i) {
                float g = h[i] - std::fabs(p[i]);
                if (g < gap) {
                    gap = g;
                    axis = i;
                }
            }
            glm::vec3 n(0.0f);
            n[axis] = p[axis] < 0 ? -1.0f : 1.0f;
            out.normal = solid.rotation * n;
            out.depth = capsule.radius + gap;
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------------------------ colliders

void Collider::placement(glm::vec3& worldCenter, glm::quat& worldRotation, glm::vec3& worldScale) const {
    const Transform& t = object().transform();
    glm::mat4 m = t.worldMatrix();
    worldCenter = glm::vec3(m * glm::vec4(center, 1.0f));
    worldScale = glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    worldRotation = t.rotation();
}

bool Collider::overlaps(const Collider& other) const {
    if (&other == this || !activeAndEnabled() || !other.activeAndEnabled()) return false;
    if (&other.object() == &object()) return false;
    return shapesOverlap(shape(), other.shape());
}

void Collider::onCreate() { PhysicsSystem::of(world()).add(*this); }

void Collider::onDestroy() {
    if (PhysicsSystem* system = PhysicsSystem::find(world())) system->remove(*this);
}

PhysicsShape BoxCollider::shape() const {
    PhysicsShape s;
    s.kind = PhysicsShape::Kind::Box;
    glm::vec3 scale;
    placement(s.center, s.rotation, scale);
    s.halfExtents = glm::abs(size) * scale * 0.5f;
    return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider::size);
}

PhysicsShape SphereCollider::shape() const {
    PhysicsShape s;
    s.kind = PhysicsShape::Kind::Sphere;
    glm::vec3 scale;
    placement(s.center, s.rotation, scale);
    s.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeCollider(t);
    t.field("radius", &SphereCollider::radius);
}

// ------------------------------------------------------------------------------------ character body

PhysicsShape CharacterBody::shape() const {
    PhysicsShape s;
    s.kind = PhysicsShape::Kind::Capsule;
    glm::vec3 scale;
    placement(s.center, s.rotation, scale);
    s.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    s.radius = std::fabs(radius) * std::max(scale.x, scale.z);
    float h = std::fabs(height) * scale.y;
    s.halfSegment = std::max(0.0f, h * 0.5f - s.radius);
    return s;
}

glm::vec3 CharacterBody::move(const glm::vec3& delta) {
    if (!activeAndEnabled()) {
        Log::warning("CharacterBody on \"" + object().path() + "\" cannot move: it is not active and enabled");
        return glm::vec3(0.0f);
    }
    grounded_ = false;
    Transform& transform = object().transform();
    const glm::vec3 start = transform.position();
    PhysicsShape capsule = shape();
    const glm::vec3 offset = capsule.center - start;
    const float distance = glm::length(delta);
    if (!std::isfinite(distance)) {
        Log::warning("CharacterBody on \"" + object().path() + "\" was asked to move by a non-finite amount");
        return glm::vec3(0.0f);
    }

    // The solids that the whole move could reach, gathered once, in the system's collider order so
    // that the pushes resolve in a fixed order.
    thread_local std::vector<std::pair<std::int32_t, PhysicsShape>> found;
    thread_local std::vector<PhysicsShape> solids;
    found.clear();
    solids.clear();
    PhysicsSystem* system = PhysicsSystem::find(world());
    if (system) {
        if (system->refreshedFrame_ != world().time().frameCount) system->refreshAll();
        const glm::vec3 sweepCenter = capsule.center + delta * 0.5f;
        const float sweepRadius = distance * 0.5f + boundingRadius(capsule);
        system->grid_.query({sweepCenter - glm::vec3(sweepRadius), sweepCenter + glm::vec3(sweepRadius)},
                            [&](std::int32_t slot) {
                                Collider* c = system->colliders_[static_cast<std::size_t>(slot)];
                                if (c == this || c->isTrigger || !c->activeAndEnabled() ||
                                    inSubtree(c->object(), object()))
                                    return;
                                found.emplace_back(slot, c->shape());
                            });
        std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [slot, s] : found) {
            const float reach = sweepRadius + boundingRadius(s);
            if (lengthSq(s.center - sweepCenter) >= reach * reach) continue;
            solids.push_back(s);
        }
    }

    const float maxStep = std::max(capsule.radius * 0.5f, 1e-3f);
    const int steps = std::clamp(static_cast<int>(std::ceil(distance / maxStep)), 1, kMaxMoveSteps);
    const glm::vec3 stepDelta = delta / static_cast<float>(steps);
    const float groundNormalY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    glm::vec3 pos = start;
    for (int step = 0; step < steps; ++step) {
        pos += stepDelta;
        for (int pass = 0; pass < kResolvePasses; ++pass) {
            bool pushed = false;
            for (const PhysicsShape& solid : solids) {
                capsule.center = pos + offset;
                PhysicsContact contact;
                if (!capsuleContact(capsule, solid, contact)) continue;
                pushed = true;
                if (contact.normal.y >= groundNormalY && contact.normal.y > kEpsilon) {
                    // Ground: lift straight up, so standing on a walkable slope does not slide.
                    grounded_ = true;
                    pos.y += contact.depth / contact.normal.y + kSkin;
                } else {
                    pos += contact.normal * (contact.depth + kSkin);
                }
            }
            if (!pushed) break;
        }
    }
    transform.setPosition(pos);
    if (system) system->refresh(*this);  // later moves see it where it now is
    return pos - start;
}

void CharacterBody::describe(TypeBuilder<CharacterBody>& t) {
    describeCollider(t);
    t.field("radius", &CharacterBody::radius);
    t.field("height", &CharacterBody::height);
    t.field("slopeLimit", &CharacterBody::slopeLimit);
}

// ------------------------------------------------------------------------------------ the system

PhysicsSystem* PhysicsSystem::find(const World& world) {
    PhysicsSystem* system = world.findSystem<PhysicsSystem>();
    return system && !system->colliders_.empty() ? system : nullptr;
}

PhysicsSystem& PhysicsSystem::of(World& world) { return world.system<PhysicsSystem>(); }

void PhysicsSystem::add(Collider& collider) {
    if (collider.physicsSlot_ >= 0) return;
    collider.physicsSlot_ = static_cast<std::int32_t>(colliders_.size());
    colliders_.push_back(&collider);
    bodies_.emplace_back();
    Body& body = bodies_.back();
    body.shape = collider.shape();
    grid_.place(collider.physicsSlot_, boundsOf(body.shape));
}

void PhysicsSystem::remove(Collider& collider) {
    const std::int32_t slot = collider.physicsSlot_;
    if (slot < 0) return;
    const Handle h = collider.handle();
    if (!dispatching_ && bodies_[static_cast<std::size_t>(slot)].pairs > 0) {
        dispatching_ = true;
        for (std::size_t i = 0; i < last_.size();) {
            if (last_[i].a == h || last_[i].b == h) {
                Pair p = last_[i];
                last_.erase(last_.begin() + static_cast<std::ptrdiff_t>(i));
                if (Collider* other = colliderAt(p.a == h ? p.b : p.a))
                    --bodies_[static_cast<std::size_t>(other->physicsSlot_)].pairs;
                deliver(p, Contact::Exit);
            } else {
                ++i;
            }
        }
        dispatching_ = false;
    }
    // The last collider takes the freed place, so the tables stay dense.
    grid_.remove(slot);
    const auto last = static_cast<std::int32_t>(colliders_.size() - 1);
    if (slot != last) {
        grid_.renumber(last, slot);
        colliders_[static_cast<std::size_t>(slot)] = colliders_.back();
        bodies_[static_cast<std::size_t>(slot)] = bodies_.back();
        colliders_[static_cast<std::size_t>(slot)]->physicsSlot_ = slot;
    }
    colliders_.pop_back();
    bodies_.pop_back();
    collider.physicsSlot_ = -1;
}

void PhysicsSystem::refresh(std::size_t slot) {
    Collider& c = *colliders_[slot];
    Body& body = bodies_[slot];
    if (!c.activeAndEnabled()) {
        // Left where it was in the grid: a move checks each solid's state as it finds it.
        if (body.live) body.dirty = true;
        body.live = false;
        return;
    }
    const PhysicsShape shape = c.shape();
    if (body.live && body.trigger == c.isTrigger && sameShape(shape, body.shape)) return;
    body.live = true;
    body.trigger = c.isTrigger;
    body.shape = shape;
    body.dirty = true;
    grid_.place(static_cast<std::int32_t>(slot), boundsOf(shape));
}

void PhysicsSystem::refresh(Collider& collider) {
    if (collider.physicsSlot_ >= 0) refresh(static_cast<std::size_t>(collider.physicsSlot_));
}

void PhysicsSystem::refreshAll() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) refresh(i);
    refreshedFrame_ = world_->time().frameCount;
}

// The step's overlapping pairs into current_, sorted: those of last_ between two unchanged colliders
// stand as they were; every changed collider looks for its partners in the grid.
void PhysicsSystem::findPairs() {
    refreshAll();
    dirty_.clear();
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i].dirty) dirty_.push_back(static_cast<std::int32_t>(i));

    current_.clear();
    for (const Pair& p : last_) {
        Collider* a = colliderAt(p.a);
        Collider* b = colliderAt(p.b);
        if (a && b && !bodies_[static_cast<std::size_t>(a->physicsSlot_)].dirty &&
            !bodies_[static_cast<std::size_t>(b->physicsSlot_)].dirty)
            current_.push_back(p);
    }

    found_.clear();
    for (std::int32_t d : dirty_) {
        const Body& mine = bodies_[static_cast<std::size_t>(d)];
        if (!mine.live) continue;
        const Collider& a = *colliders_[static_cast<std::size_t>(d)];
        grid_.query(boundsOf(mine.shape), [&](std::int32_t o) {
            const Body& theirs = bodies_[static_cast<std::size_t>(o)];
            if (o == d || !theirs.live || (theirs.dirty && o < d)) return;  // both changed: found once
            if (!mine.trigger && !theirs.trigger) return;
            const Collider& b = *colliders_[static_cast<std::size_t>(o)];
            if (&a.object() == &b.object() || !shapesOverlap(mine.shape, theirs.shape)) return;
            if (a.handle().index < b.handle().index) found_.push_back({a.handle(), b.handle()});
            else found_.push_back({b.handle(), a.handle()});
        });
    }
    std::sort(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return key(x) < key(y); });
    merged_.resize(current_.size() + found_.size());
    std::merge(current_.begin(), current_.end(), found_.begin(), found_.end(), merged_.begin(),
               [](const Pair& x, const Pair& y) { return key(x) < key(y); });
    current_.swap(merged_);
    for (std::int32_t d : dirty_) bodies_[static_cast<std::size_t>(d)].dirty = false;
}

void PhysicsSystem::afterPhysicsStep() {
    if (dispatching_) return;
    dispatching_ = true;
    findPairs();

    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < last_.size() || j < current_.size()) {
        if (j == current_.size() || (i < last_.size() && key(last_[i]) < key(current_[j]))) {
            events_.push_back({last_[i++], Contact::Exit});
        } else if (i == last_.size() || key(current_[j]) < key(last_[i])) {
            events_.push_back({current_[j++], Contact::Enter});
        } else {
            events_.push_back({current_[j], Contact::Stay});
            ++i;
            ++j;
        }
    }
    // Pair counts follow the new set before any game code runs (it may remove colliders).
    for (const Event& e : events_) {
        if (e.kind == Contact::Stay) continue;
        for (Handle h : {e.pair.a, e.pair.b})
            if (Collider* c = colliderAt(h)) {
                std::uint32_t& n = bodies_[static_cast<std::size_t>(c->physicsSlot_)].pairs;
                n = e.kind == Contact::Enter ? n + 1 : n - 1;
            }
    }
    for (std::size_t e = 0; e < events_.size(); ++e) deliver(events_[e].pair, events_[e].kind);
    last_.swap(current_);
    dispatching_ = false;
}

void PhysicsSystem::deliver(const Pair& pair, Contact kind) {
    Collider* a = colliderAt(pair.a);
    Collider* b = colliderAt(pair.b);
    if (!a || !b) return;
    deliverTo(*a, *b, kind);
    a = colliderAt(pair.a);
    b = colliderAt(pair.b);
    if (!a || !b) return;
    deliverTo(*b, *a, kind);
}

void PhysicsSystem::deliverTo(Collider& receiver, Collider& other, Contact kind) {
    const Handle objectHandle = receiver.object().handle();
    const Handle otherHandle = other.handle();
    const std::size_t count = receiver.object().components().size();  // later additions wait a step
    for (std::size_t i = 0; i < count; ++i) {
        auto* object = static_cast<SceneObject*>(HandleTable::find(objectHandle));
        if (!object || object->destroyRequested() || !object->activeInHierarchy()) return;
        if (!HandleTable::find(otherHandle)) return;
        if (i >= object->components().size()) return;
        Component* c = object->components()[i].get();
        if (!c->activeAndEnabled()) continue;
        const char* operation = kind == Contact::Enter  ? "onTriggerEnter"
                                : kind == Contact::Stay ? "onTriggerStay"
                                                        : "onTriggerExit";
        faultBoundary([&] { return object->path() + " (" + std::string(c->typeName()) + "." + operation + ")"; },
                      [&] {
                          switch (kind) {
                              case Contact::Enter: c->onTriggerEnter(other); break;
                              case Contact::Stay: c->onTriggerStay(other); break;
                              case Contact::Exit: c->onTriggerExit(other); break;
                          }
                      });
    }
}

void registerPhysicsTypes() {
    registerType<Collider>("Collider");
    registerType<BoxCollider>("BoxCollider");
    registerType<SphereCollider>("SphereCollider");
    registerType<CharacterBody>("CharacterBody");
}

}  // namespace bg
