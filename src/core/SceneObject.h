#pragma once
// Scene objects: named nodes of a scene with an active flag, a tag, a transform, children and
// components. Objects are owned by their World; game code holds them by pointer within a call and
// by `Weak<SceneObject>` across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Types.h"

namespace bg {

class World;

// Local position, rotation and scale relative to the parent; world values through the chain.
class Transform {
public:
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    glm::vec3 forward() const;  // world direction of local +Z
    SceneObject& object() const { return *owner_; }

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    // "Root/Child/Leaf", for log lines and scene references.
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs onCreate (first time) and onEnable below; deactivating runs onDisable and
    // ends every routine of every component on this object and below. Only real changes fire.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents (nullptr: a root of its scene). Keeps the local transform. Activation follows the
    // new parent's state.
    void setParent(SceneObject* parent);
    // The first descendant (depth-first, self excluded) whose path relative to this object is
    // `relativePath` ("Child/Leaf"), active or not.
    SceneObject* find(std::string_view relativePath) const;

    // Adds a component: onCreate and onEnable run at once if the object is active in the hierarchy.
    template <class T>
    T* addComponent() {
        return static_cast<T*>(addComponent(std::make_unique<T>(), TypeRegistry::global().of<T>()));
    }
    Component* addComponent(const TypeInfo& type);
    Component* addComponent(std::unique_ptr<Component> component, const TypeInfo& type);
    // Removes a component at the end of the frame; it is skipped from now on and its routines end.
    void removeComponent(Component* component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) out.push_back(t);
        return out;
    }
    // Calls visit(T&) for each of its components of type T, in order, without building a list.
    template <class T, class Visit>
    void forEachComponent(Visit&& visit) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) visit(*t);
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = getComponent<T>()) return t;
        for (SceneObject* child : children_)
            if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Message by name: every component of this object whose type registered an operation of that
    // name taking `arg`'s kind runs it (each call a fault boundary), whether enabled or not.
    // Returns how many ran. A message that no component answers is logged as a warning; a message
    // to an inactive object reaches nobody and is logged the same way.
    int sendMessage(std::string_view name, const Arg& arg = {});

    // Keeps this (root) object and its children through scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    int sceneId() const { return sceneId_; }
    bool destroyRequested() const { return dying_; }

private:
    friend class World;
    SceneObject(World& world, std::string name);

    World* world_;
    Handle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    int sceneId_ = 0;
    std::size_t storeIndex_ = 0;  // position in the world's object store
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAcrossLoads_ = false;
    bool dying_ = false;
};

}  // namespace bg
