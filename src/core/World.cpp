/*
 * Runs the frame loop of a scene graph: it creates objects, switches their components on and off,
 * starts and updates them, and tears them down. Activation puts a live component on the start
 * list; the start pass moves it to the phase lists that its hook bits ask for, and frame() walks
 * those lists in a fixed order. Destruction takes two steps: marking something dying empties its
 * list slots at once, while deletion waits for flushDestroyed at the end of the frame. Scene loads
 * are requests too, carried out after that flush. Hooks may call back into the world, so flags and
 * lists are updated before a hook runs.
 */
#include "core/World.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/base/Fault.h"
#include "core/base/Log.h"

namespace bg {
namespace {

// Slack for runPhysics, so that a sum a rounding error short of a full step still counts as one.
constexpr double kTimeEpsilon = 1e-9;

// Indexes into a component's listSlot_, which holds its position in each list, or a negative value
// when it is not in that list. The id passed to addToList or removeFromList must belong to the
// list passed with it.
enum ListId { kStartList = 0, kPhysicsList = 1, kUpdateList = 2, kLateList = 3 };

}  // namespace

struct World::PendingLoad {
    // Position in buildList_, range-checked by the load calls before the request is stored.
    int index = -1;
    std::shared_ptr<SceneLoad> async;  // null for a synchronous load
};

// Defined here and not in the header, because the unique_ptr to PendingLoad needs the complete
// type above.
World::World() = default;

World::~World() {
    // Objects go first, while the systems still exist for their onDisable and onDestroy hooks to
    // use.
    clear();
    while (!owned_.empty()) {
        // Unlisted before it is deleted, so that systems_ never points at an owned system that is
        // gone. The loop tests for empty on each turn, so a system made during teardown is ended
        // too.
        removeSystem(owned_.back().get());
        owned_.pop_back();
    }
}

// ------------------------------------------------------------------------------------ objects

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* raw = object.get();
    raw->handle_ = HandleTable::add(raw);
    // A child takes its parent's scene, which may be older than the current one; only roots take
    // the current id.
    raw->sceneId_ = parent ? parent->sceneId_ : currentSceneId_;
    // Remembers the position in the store, so that destroyNow can take the object out without a
    // search.
    raw->storeIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
        raw->dying_ = parent->dying_;  // goes with its parent
    } else {
        roots_.push_back(raw);
    }
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
    return raw;
}

// Splits off the first path segment and leaves the rest to the root's own find. For
// "Canvas/Panel/Button" the head is "Canvas" and the root is asked for "Panel/Button". Roots may
// share a name: if one lacks the rest of the path, the next match is tried.
SceneObject* World::find(std::string_view path) const {
    std::string_view head = path.substr(0, path.find('/'));
    for (SceneObject* root : roots_) {
        if (root->dying_ || root->name_ != head) continue;
        if (head.size() == path.size()) return root;
        if (SceneObject* found = root->find(path.substr(head.size() + 1))) return found;
    }
    return nullptr;
}

// Results follow the store's order, which swap-removal shuffles, so callers cannot rely on
// creation order.
std::vector<SceneObject*> World::findByTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->dying_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// Marks the whole tree but queues only its top, since destroyNow takes the children along. The
// dying_ test makes a second call do nothing.
void World::destroy(SceneObject* object) {
    if (!object || object->dying_) return;
    markDying(*object);
    destroyQueue_.push_back(object);
}

void World::discard(SceneObject* object) {
    if (!object || object->dying_) return;
    // A tree counts as never run when no object in it is active and no component has reached
    // onCreate. The lambda receives itself as an argument in order to recurse. One active or
    // created member is enough to send the whole tree down the normal destroy path.
    auto neverRan = [](const SceneObject& o, auto& self) -> bool {
        if (o.activeInHierarchy_) return false;
        for (const auto& c : o.components_)
            if (c->created_) return false;
        for (const SceneObject* child : o.children_)
            if (!self(*child, self)) return false;
        return true;
    };
    if (!neverRan(*object, neverRan)) {
        destroy(object);
        return;
    }
    markDying(*object);
    // Deletes at once yet runs no hooks: nothing here is live, so there is no onDisable, and
    // created_ is false throughout, so teardownComponent skips onDestroy.
    destroyNow(*object);
}

// Silences the tree immediately but leaves live_ as it is, so that the later teardown still knows
// which components are owed an onDisable.
void World::markDying(SceneObject& object) {
    object.dying_ = true;
    for (auto& c : object.components_) {
        c->dying_ = true;
        dropFromLists(*c);
        stopRoutines(*c);
    }
    for (SceneObject* child : object.children_) markDying(*child);
}

void World::requestRemoval(Component& c) {
    if (c.dying_) return;
    c.dying_ = true;
    dropFromLists(c);
    stopRoutines(c);
    removeQueue_.push_back(&c);
}

// ------------------------------------------------------------------------------------ activation

void World::refreshActive(SceneObject& object) {
    // An object is effectively active only if its own flag is set and its parent is effectively
    // active. Switching on a child under an inactive parent therefore changes nothing until the
    // parent is activated.
    bool should = object.activeSelf_ && (!object.parent_ || object.parent_->activeInHierarchy_);
    if (should == object.activeInHierarchy_) return;
    if (should) activateTree(object);
    else deactivateTree(object);
}

void World::activateTree(SceneObject& object) {
    // Set before any hook, because createAndEnable tests it and a hook that clears it again is
    // what stops the loops below.
    object.activeInHierarchy_ = true;
    // Index loops: callbacks may add components or children, or deactivate this object again.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        Component& c = *object.components_[i];
        if (!c.dying_) createAndEnable(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        SceneObject& child = *object.children_[i];
        // A child switched off by its own flag stays off with its whole subtree. One that a hook
        // has already activated is not walked twice.
        if (child.activeSelf_ && !child.activeInHierarchy_) activateTree(child);
    }
}

void World::deactivateTree(SceneObject& object) {
    object.activeInHierarchy_ = false;
    // Index loops, and a stop if a callback reactivates this object (the reactivation has then
    // enabled everything again).
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (object.activeInHierarchy_) return;
        Component& c = *object.components_[i];
        if (c.live_) disableComponent(c);
        // Outside the live_ test on purpose: startRoutine asks only for an active object, so a
        // disabled component can own routines that must end here.
        stopRoutines(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        if (object.activeInHierarchy_) return;
        SceneObject& child = *object.children_[i];
        if (child.activeInHierarchy_) deactivateTree(child);
    }
}

// Builds text of the form "path (Type.operation)", with "?" for a component that has no object.
std::string World::where(const Component& c, std::string_view operation) const {
    std::string s = c.object_ ? c.object_->path() : std::string("?");
    s += " (";
    s += c.typeName();
    s += '.';
    s += operation;
    s += ')';
    return s;
}

// A hook call as a fault boundary; the "where" text is only built if it faults.
#define BG_GUARDED(component, operation, call) \
    faultBoundary([&] { return where(component, operation); }, [&] { call; })

void World::createAndEnable(Component& c) {
    if (!c.created_) {
        // Set before the hook, so that an activation nested inside onCreate does not call it a
        // second time.
        c.created_ = true;
        BG_GUARDED(c, "onCreate", c.onCreate());
    }
    // Tested after onCreate, which may have disabled the component, destroyed it or deactivated
    // its object.
    if (c.enabled_ && !c.dying_ && c.object_->activeInHierarchy_) enableComponent(c);
}

void addToList(std::vector<Component*>& list, Component& c, int id) {
    // Already listed: a second entry would call the component twice in a pass and leave one entry
    // that listSlot_ no longer tracks.
    if (c.listSlot_[id] >= 0) return;
    c.listSlot_[id] = static_cast<std::int32_t>(list.size());
    list.push_back(&c);
}

void removeFromList(std::vector<Component*>& list, Component& c, int id) {
    if (c.listSlot_[id] < 0) return;
    // The slot is emptied, not erased, so that a pass in progress keeps its place and the other
    // components' slots stay correct. compactLists closes the gaps later.
    list[static_cast<std::size_t>(c.listSlot_[id])] = nullptr;
    c.listSlot_[id] = -1;
}

// The phase lists hold only components that are live, started and not dying, so that the passes
// need no test beyond an emptied slot; the start list holds the live ones not yet started.
void World::joinPhaseLists(Component& c) {
    // Only components whose type has the hook are listed, so a pass costs nothing for the others.
    if (c.hooks_ & kHookPhysics) addToList(physicsList_, c, kPhysicsList);
    if (c.hooks_ & kHookUpdate) addToList(updateList_, c, kUpdateList);
    if (c.hooks_ & kHookLateUpdate) addToList(lateList_, c, kLateList);
}

void World::dropFromLists(Component& c) {
    removeFromList(startList_, c, kStartList);
    removeFromList(physicsList_, c, kPhysicsList);
    removeFromList(updateList_, c, kUpdateList);
    removeFromList(lateList_, c, kLateList);
    listsDirty_ = true;
}

void World::enableComponent(Component& c) {
    if (c.live_) return;
    c.live_ = true;
    // A component starts once in its life. When it is enabled again later it skips the start list
    // and rejoins its phase lists directly.
    if (c.started_) joinPhaseLists(c);
    else addToList(startList_, c, kStartList);
    // Runs after the lists are joined, so a component that disables itself in onEnable is taken
    // out of them again by disableComponent.
    BG_GUARDED(c, "onEnable", c.onEnable());
}

void World::disableComponent(Component& c) {
    if (!c.live_) return;
    // Cleared before onDisable, so a nested disable returns early and the hook cannot run twice
    // for one enable.
    c.live_ = false;
    dropFromLists(c);
    BG_GUARDED(c, "onDisable", c.onDisable());
}

void World::registerComponent(Component& c) {
    c.handle_ = HandleTable::add(&c);
    // Keeps the type's hook bits on the component, where joinPhaseLists and runStarts test them.
    c.hooks_ = c.type_->hooks();
}

// ------------------------------------------------------------------------------------ frames

void World::frame(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    ++time_.frameCount;
    Log::setFrame(time_.frameCount);
    // A held frame ends here, so it also skips the end-of-frame work: queued destructions, a
    // requested scene change and an asynchronous load's countdown wait for the next frame that is
    // not held.
    if (holdFrame(realDelta)) return;
    routines_.admitNewcomers();
    time_.realDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.realTime += realDelta;
    time_.time += time_.deltaTime;

    runStarts();
    runPhysics();
    // Components enabled during the start pass or a physics step begin before their first update.
    runStarts();

    runSystems(&WorldSystem::beforeUpdate, "beforeUpdate");
    // The count is fixed before the pass, so components that join the list during it wait for the
    // next frame.
    std::size_t n = updateList_.size();
    faultBoundaryEach(updateList_, n, [](Component& c) { c.update(); },
                      [this](Component& c) { return where(c, "update"); });
    runSystems(&WorldSystem::update, "update");

    routines_.resumeWaiting();

    // Read after the updates: a component that has started before and is enabled again during
    // update gets its lateUpdate in this same frame.
    n = lateList_.size();
    faultBoundaryEach(lateList_, n, [](Component& c) { c.lateUpdate(); },
                      [this](Component& c) { return where(c, "lateUpdate"); });
    runSystems(&WorldSystem::lateUpdate, "lateUpdate");

    // Destructions come before the scene change, so what the old scene had queued is gone when the
    // new one arrives. Compaction comes last, when no pass is walking the lists and both teardowns
    // have left their gaps.
    flushDestroyed();
    applySceneChange();
    if (listsDirty_) compactLists();
}

// True when a system holds the game this frame: then only the systems' whileHeld runs.
bool World::holdFrame(double realDelta) {
    bool hold = false;
    // Stops asking at the first system that holds, so holdsGame must not be relied on as a
    // per-frame call.
    for (const WorldSystem* system : systems_) hold = hold || system->holdsGame();
    if (hold != held_) {
        held_ = hold;
        for (std::size_t i = 0; i < systems_.size(); ++i) {
            WorldSystem* system = systems_[i];
            faultBoundary([&] { return demangledName(typeid(*system)) + ".heldChanged"; },
                          [&] { system->heldChanged(hold); });
        }
    }
    if (!hold) return false;
    time_.deltaTime = 0;
    time_.realDeltaTime = 0;
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        WorldSystem* system = systems_[i];
        faultBoundary([&] { return demangledName(typeid(*system)) + ".whileHeld"; },
                      [&] { system->whileHeld(realDelta); });
    }
    return true;
}

// Starts the components waiting when the pass begins; one enabled by a beforeFirstFrame waits for
// the next pass.
void World::runStarts() {
    const std::size_t n = startList_.size();
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = startList_[i];
        if (!c) continue;
        // Taken off the list before the hook and marked started. If beforeFirstFrame disables and
        // enables the component again, enableComponent then puts it straight on the phase lists,
        // and the join below finds it already there.
        removeFromList(startList_, *c, kStartList);
        c->started_ = true;
        if (c->hooks_ & kHookFirstFrame) BG_GUARDED(*c, "beforeFirstFrame", c->beforeFirstFrame());
        // The hook may have disabled or destroyed the component, and neither kind may be on a
        // phase list.
        if (c->live_ && !c->dying_) joinPhaseLists(*c);
    }
    // Drop the pass's entries, keeping those that joined during it.
    std::size_t out = 0;
    // Example: 3 entries were waiting and 2 joined during the pass, at slots 3 and 4. If slot 3
    // has since been emptied, the entry at 4 moves to slot 0 and the list shrinks to 1.
    for (std::size_t i = n; i < startList_.size(); ++i) {
        if (Component* c = startList_[i]) {
            c->listSlot_[kStartList] = static_cast<std::int32_t>(out);
            startList_[out++] = c;
        }
    }
    startList_.resize(out);
}

void World::runPhysics() {
    physicsAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. With a cap of 8,
    // a frame of 0.21 runs eight steps, leaves 0.05, and the fmod below keeps 0.01 of it.
    while (physicsAccumulator_ + kTimeEpsilon >= step && steps < time_.maxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= step;
        time_.fixedTime += step;
        ++steps;
        // The list size is read anew for each step, so a component that joins during one step
        // takes part in the next.
        faultBoundaryEach(physicsList_, physicsList_.size(), [](Component& c) { c.physicsStep(); },
                          [this](Component& c) { return where(c, "physicsStep"); });
        runSystems(&WorldSystem::afterPhysicsStep, "afterPhysicsStep");
    }
    // Past the cap the remaining time is dropped, so a long stall does not snowball.
    if (physicsAccumulator_ >= step) physicsAccumulator_ = std::fmod(physicsAccumulator_, step);
    // The epsilon can let a step run slightly early, which leaves a tiny negative remainder.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

// Closes the gaps in place and renumbers the slots: A, empty, C becomes A, C, and C's slot goes
// from 2 to 1. Must not run while a pass is walking one of these lists by index.
void World::compactLists() {
    auto compact = [](std::vector<Component*>& list, int id) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (Component* c = list[i]) {
                c->listSlot_[id] = static_cast<std::int32_t>(out);
                list[out++] = c;
            }
        }
        list.resize(out);
    };
    compact(startList_, kStartList);
    compact(physicsList_, kPhysicsList);
    compact(updateList_, kUpdateList);
    compact(lateList_, kLateList);
    listsDirty_ = false;
}

// Calls the hook in the order the systems were added. The size is read on each turn, so a system
// added by a hook is still called in this pass.
void World::runSystems(void (WorldSystem::*hook)(), const char* operation) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        WorldSystem* system = systems_[i];
        faultBoundary([&] { return demangledName(typeid(*system)) + "." + operation; }, [&] { (system->*hook)(); });
    }
}

void World::addSystem(WorldSystem* system) {
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

// Only forgets the pointer; deleting the system is left to its owner.
void World::removeSystem(WorldSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ------------------------------------------------------------------------------------ routines

RoutineId World::startRoutine(Component& owner, Routine routine, std::string_view name) {
    // release() hands over the coroutine, so from here each path must either destroy it or pass it
    // to the scheduler.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (owner.dying_ || !owner.object_ || !owner.object_->activeInHierarchy_) {
        Log::warning("Routine \"" + std::string(name) + "\" not started: " + where(owner, "startRoutine") +
                     " is on an inactive or destroyed object");
        h.destroy();
        return {};
    }
    return routines_.start(owner, h, name);
}

void World::stopRoutine(Component& owner, RoutineId id) { routines_.stop(owner, id); }

void World::stopRoutines(Component& owner) { routines_.stopOwned(owner); }

std::size_t World::routineCount() const { return routines_.count(); }

std::uint32_t World::routinesOwnedBy(const Component& owner) const { return routines_.countOwned(owner); }

// ------------------------------------------------------------------------------------ teardown

void World::teardownComponent(Component& c, bool runDestroy) {
    if (c.live_) disableComponent(c);
    stopRoutines(c);
    if (runDestroy && c.created_) BG_GUARDED(c, "onDestroy", c.onDestroy());
    HandleTable::remove(c.handle_);
    c.handle_ = {};
}

// Searched from the back: clearing a world ends its roots last first, so each is found at once.
void World::removeRoot(SceneObject* object) {
    auto at = std::find(roots_.rbegin(), roots_.rend(), object);
    // A reverse iterator's base() lies one past its element, hence the std::next. For A, B, C with
    // C found, base() is the end and std::next(at).base() points at C.
    if (at != roots_.rend()) roots_.erase(std::next(at).base());
}

void World::destroyNow(SceneObject& object) {
    // Deactivates the whole tree first, so each onDisable in it runs before the first onDestroy.
    if (object.activeInHierarchy_) deactivateTree(object);
    // Children first, so every onDestroy still finds its parent.
    while (!object.children_.empty()) destroyNow(*object.children_.back());
    for (std::size_t i = 0; i < object.components_.size(); ++i) teardownComponent(*object.components_[i], true);
    if (object.parent_) {
        // Searched from the back, where teardown takes children from: each is found at once.
        auto& siblings = object.parent_->children_;
        auto at = std::find(siblings.rbegin(), siblings.rend(), &object);
        if (at != siblings.rend()) siblings.erase(std::next(at).base());
    } else {
        removeRoot(&object);
    }
    HandleTable::remove(object.handle_);
    // Swap-remove from the store; the unique_ptr deletes the object and its components.
    std::size_t at = object.storeIndex_;
    // storeIndex_ is read only after the children are gone, because their swap-removals may have
    // moved this object. With 4 objects and this one at 1, the object at 3 moves to 1 and has its
    // index updated. Holding the doomed object in a local delays its deletion until the store is
    // consistent again.
    std::unique_ptr<SceneObject> doomed = std::move(objects_[at]);
    if (at + 1 != objects_.size()) {
        objects_[at] = std::move(objects_.back());
        objects_[at]->storeIndex_ = at;
    }
    objects_.pop_back();
    listsDirty_ = true;
}

void World::flushDestroyed() {
    // onDestroy may remove or destroy more; loop until nothing is pending.
    while (!removeQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Component*>& removals = removalScratch_;
        // Leaves removeQueue_ empty, so removals requested by the hooks below gather there for the
        // next round.
        removals.swap(removeQueue_);
        for (Component* c : removals) {
            SceneObject& owner = *c->object_;
            if (owner.dying_) continue;  // goes with its object below
            teardownComponent(*c, true);
            auto& list = owner.components_;
            // Searched for after onDestroy has run, since the hook may have changed the component
            // list. Erasing the entry deletes the component.
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        removals.clear();
        // By handle: a queued child may already have gone with its parent.
        std::vector<Handle>& handles = handleScratch_;
        for (SceneObject* o : destroyQueue_) handles.push_back(o->handle_);
        // Cleared before any hook runs, so that a destroy() made from onDestroy queues for the
        // next round.
        destroyQueue_.clear();
        for (Handle h : handles)
            if (auto* o = static_cast<SceneObject*>(HandleTable::find(h))) destroyNow(*o);
        handles.clear();
    }
}

// Also destroys the roots marked to survive scene loads, and forgets a pending load.
void World::clear() {
    pendingLoad_.reset();
    // Last first, so that removing each from the roots costs nothing (removeRoot).
    for (SceneObject* root : std::vector<SceneObject*>(roots_.rbegin(), roots_.rend())) destroy(root);
    flushDestroyed();
    compactLists();
    routines_.dropLeftovers();
}

// ------------------------------------------------------------------------------------ scenes

void World::setBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }

// If two entries share a name, the first one wins.
int World::sceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Adds the scene to whatever the world already holds; unlike a load, it tears nothing down.
bool World::openScene(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= buildList_.size()) {
        Log::error("Scene " + std::to_string(index) + " is not in the build list");
        return false;
    }
    const SceneEntry& entry = buildList_[static_cast<std::size_t>(index)];
    if (entry.stage) {
        // Raised before staging, so that the new roots are stamped with the new scene's id; put
        // back if staging fails.
        ++currentSceneId_;
        std::function<void()> activate = entry.stage(*this);
        if (!activate) {
            --currentSceneId_;
            return false;
        }
        // Set before activation, so that hooks run by it already see the new scene's name and
        // index.
        activeSceneIndex_ = index;
        activeSceneName_ = entry.name;
        activate();
        return true;
    }
    if (entry.check && !entry.check()) return false;
    return buildScene(index);
}

// The index must already be checked. The id, index and name are set before the build, so code that
// runs during it sees the new scene. An entry without a build function counts as an empty scene
// and succeeds.
bool World::buildScene(int index) {
    const SceneEntry& entry = buildList_[static_cast<std::size_t>(index)];
    ++currentSceneId_;
    activeSceneIndex_ = index;
    activeSceneName_ = entry.name;
    if (entry.build && !entry.build(*this)) {
        Log::error("Scene \"" + entry.name + "\" could not be built");
        return false;
    }
    return true;
}

bool World::loadScene(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= buildList_.size()) {
        Log::error("Cannot load scene " + std::to_string(index) + ": it is not in the build list (" +
                   std::to_string(buildList_.size()) + " scenes)");
        return false;
    }
    // The replaced asynchronous load will never finish, so whoever holds it is told that it
    // failed.
    if (pendingLoad_ && pendingLoad_->async) pendingLoad_->async->failed_ = true;
    pendingLoad_ = std::make_unique<PendingLoad>(PendingLoad{index, nullptr});
    return true;
}

bool World::loadScene(std::string_view name) {
    int index = sceneIndex(name);
    if (index < 0) {
        Log::error("Cannot load scene \"" + std::string(name) + "\": it is not in the build list");
        return false;
    }
    return loadScene(index);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= buildList_.size()) {
        Log::error("Cannot load scene " + std::to_string(index) + ": it is not in the build list (" +
                   std::to_string(buildList_.size()) + " scenes)");
        return nullptr;
    }
    if (pendingLoad_ && pendingLoad_->async) pendingLoad_->async->failed_ = true;
    auto op = std::make_shared<SceneLoad>();
    op->index_ = index;
    // At least one frame, which also keeps the progress division in applySceneChange away from
    // zero.
    op->framesTotal_ = op->framesLeft_ = std::max(1, asyncLoadFrames);
    pendingLoad_ = std::make_unique<PendingLoad>(PendingLoad{index, op});
    // The caller and the pending request share the object, so progress written at each frame's end
    // is visible to the caller.
    return op;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
    int index = sceneIndex(name);
    if (index < 0) {
        Log::error("Cannot load scene \"" + std::string(name) + "\": it is not in the build list");
        return nullptr;
    }
    return loadSceneAsync(index);
}

void World::applySceneChange() {
    if (!pendingLoad_) return;
    if (SceneLoad* op = pendingLoad_->async.get()) {
        // With 4 frames, progress reads 0.25, 0.5 and 0.75 at the first three frame ends; the
        // fourth brings it to 1 and goes on to change the scene.
        --op->framesLeft_;
        op->progress_ = static_cast<float>(op->framesTotal_ - op->framesLeft_) / static_cast<float>(op->framesTotal_);
        if (op->framesLeft_ > 0) return;
    }
    // Taken out of the member first, so that a load requested by a hook during this change is kept
    // as a new request for a later frame.
    std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
    const SceneEntry& entry = buildList_[static_cast<std::size_t>(load->index)];
    if (entry.stage) {
        // Built beside the current scene first, so that a broken one is found before anything is torn down.
        const std::size_t current = roots_.size();
        ++currentSceneId_;
        std::function<void()> activate = entry.stage(*this);
        if (!activate) {
            --currentSceneId_;
            Log::error("Scene \"" + entry.name + "\" was not loaded; the current scene stays");
            if (load->async) load->async->failed_ = true;
            return;
        }
        // Staging appends its roots, so the first `current` entries are the old scene. With 3
        // roots before and 2 staged, entries 0 to 2 are candidates for destruction and the staged
        // two are left alone.
        const std::vector<SceneObject*> old(roots_.begin(), roots_.begin() + static_cast<std::ptrdiff_t>(current));
        for (SceneObject* root : std::vector<SceneObject*>(old.rbegin(), old.rend()))  // last first, as in clear()
            if (!root->keepAcrossLoads_) destroy(root);
        flushDestroyed();
        if (listsDirty_) compactLists();
        activeSceneIndex_ = load->index;
        activeSceneName_ = entry.name;
        // Runs after the old scene's teardown, so its onDestroy hooks are finished before the new
        // scene's onCreate hooks begin.
        activate();
        ++scenesBuilt_;
        if (load->async) {
            load->async->progress_ = 1.0f;
            load->async->done_ = true;
        }
        return;
    }
    if (entry.check && !entry.check()) {
        Log::error("Scene \"" + entry.name + "\" was not loaded; the current scene stays");
        if (load->async) load->async->failed_ = true;
        return;
    }
    for (SceneObject* root : std::vector<SceneObject*>(roots_.rbegin(), roots_.rend()))  // last first, as in clear()
        if (!root->keepAcrossLoads_) destroy(root);
    flushDestroyed();
    if (listsDirty_) compactLists();
    buildScene(load->index);  // checked above; a check can be costly (it reads the scene file)
    ++scenesBuilt_;
    if (load->async) {
        load->async->progress_ = 1.0f;
        load->async->done_ = true;
    }
}

}  // namespace bg
