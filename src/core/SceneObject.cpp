#include "core/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/base/Pool.h"
#include "core/World.h"

namespace bg {

// ------------------------------------------------------------------------------------ transform

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::worldMatrix() const {
    glm::mat4 m = localMatrix();
    for (SceneObject* p = owner_->parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    if (!owner_->parent()) return localPosition;
    return glm::vec3(owner_->parent()->transform().worldMatrix() * glm::vec4(localPosition, 1.0f));
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation;
    for (SceneObject* p = owner_->parent(); p; p = p->parent()) q = p->transform().localRotation * q;
    return q;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!owner_->parent()) {
        localPosition = world;
        return;
    }
    glm::mat4 inv = glm::inverse(owner_->parent()->transform().worldMatrix());
    localPosition = glm::vec3(inv * glm::vec4(world, 1.0f));
}

void Transform::setRotation(const glm::quat& world) {
    if (!owner_->parent()) {
        localRotation = world;
        return;
    }
    localRotation = glm::inverse(owner_->parent()->transform().rotation()) * world;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

// ------------------------------------------------------------------------------------ objects

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.owner_ = this;
}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (dying_) return;
    world_->refreshActive(*this);
}

void SceneObject::setParent(SceneObject* parent) {
    if (parent == parent_) return;
    if (dying_) {
        // It would escape the teardown of the tree it is being destroyed with.
        Log::warning("\"" + path() + "\" is being destroyed and cannot be re-parented");
        return;
    }
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) raiseFault("cannot parent \"" + path() + "\" under its own descendant");
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        world_->removeRoot(this);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        sceneId_ = parent->sceneId_;
        if (parent->dying_) world_->markDying(*this);  // goes with its new parent
    } else {
        world_->roots_.push_back(this);
    }
    if (!dying_) world_->refreshActive(*this);
}

SceneObject* SceneObject::find(std::string_view relativePath) const {
    std::string_view head = relativePath.substr(0, relativePath.find('/'));
    for (SceneObject* child : children_) {
        if (child->dying_ || child->name_ != head) continue;
        if (head.size() == relativePath.size()) return child;
        if (SceneObject* found = child->find(relativePath.substr(head.size() + 1))) return found;
    }
    return nullptr;
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    if (!c) raiseFault("component type " + type.name() + " cannot be created by name");
    return addComponent(std::move(c), type);
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
    if (dying_) raiseFault("cannot add " + type.name() + " to \"" + path() + "\": it is being destroyed");
    Component* c = component.get();
    c->object_ = this;
    c->type_ = &type;
    world_->registerComponent(*c);
    components_.push_back(std::move(component));
    if (activeInHierarchy_) world_->createAndEnable(*c);
    return c;
}

void SceneObject::removeComponent(Component* component) {
    if (!component || component->object_ != this) return;
    world_->requestRemoval(*component);
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->dying_ && type.matches(*c)) return c.get();
    return nullptr;
}

int SceneObject::sendMessage(std::string_view name, const Arg& arg) {
    int ran = 0;
    if (activeInHierarchy_ && !dying_) {
        const ArgKind kind = kindOf(arg);
        // Index loop over a count taken up front: a receiver may add components.
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component& c = *components_[i];
            if (c.dying_) continue;
            const OperationInfo* op = c.type_->findOperation(name, kind);
            if (!op) continue;
            ++ran;
            faultBoundary([&] { return path() + " (" + c.type_->name() + "." + std::string(name) + ")"; },
                          [&] { op->call(c, arg); });
        }
    }
    if (ran == 0) {
        Log::warning("Message \"" + std::string(name) + "\" sent to \"" + path() + "\" reached no component" +
                     (activeInHierarchy_ ? "" : " (the object is inactive)"));
    }
    return ran;
}

void SceneObject::keepAcrossLoads() {
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    root->keepAcrossLoads_ = true;
}

// ------------------------------------------------------------------------------------ component

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name()) : "Component"; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || dying_) return;
    if (enabled) {
        if (created_ && object_->activeInHierarchy()) object_->world().enableComponent(*this);
    } else if (live_) {
        object_->world().disableComponent(*this);
    }
}

bool Component::activeAndEnabled() const { return live_ && !dying_; }

RoutineId Component::startRoutine(Routine routine, std::string_view name) {
    return world().startRoutine(*this, std::move(routine), name);
}

void Component::stopRoutine(RoutineId id) { world().stopRoutine(*this, id); }

void Component::stopAllRoutines() { world().stopRoutines(*this); }

std::uint32_t Component::runningRoutines() const { return world().routinesOwnedBy(*this); }

namespace {
// Never destroyed: components still held by static objects stay valid through static teardown.
BlockPool& componentPool() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}
}  // namespace

static_assert(sizeof(Component) <= 56, "a small component's fields should share the vtable pointer's cache line");

void* Component::operator new(std::size_t size) { return componentPool().allocate(size); }
void Component::operator delete(void* p, std::size_t size) noexcept { componentPool().release(p, size); }

}  // namespace bg
