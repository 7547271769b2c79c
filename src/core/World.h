#pragma once
// The World runs frames: it owns the scene objects, dispatches the lifecycle, runs routines, keeps
// time and changes scenes.
//
// Frame order (`World::frame(realDelta)`):
//   1. time advances: real time by realDelta, scaled time by realDelta * timeScale;
//   2. beforeFirstFrame for components that became active and enabled since the last frame;
//   3. physics: as many fixed steps as scaled time allows (at most maxPhysicsStepsPerFrame; time
//      beyond that is dropped), each running every component's physicsStep and then the systems'
//      afterPhysicsStep (trigger contacts);
//   4. the systems' beforeUpdate: events from outside the engine (the ad SDK's callbacks) are
//      handed to the game here, on the main thread, so every update of the frame sees them;
//      then updates, then the systems' update (tweens);
//   5. waiting routines resumed;
//   6. late updates, then the systems' lateUpdate;
//   7. end of frame: removed components and destroyed objects are torn down (onDisable, routines
//      ended, onDestroy, references emptied), then a requested scene change happens.
//
// Holding the game: at the start of every frame the world asks its systems whether one holds the
// game (a full-screen ad covers it, as the operating system covers a phone's game). A held frame
// advances neither clock (deltaTime and realDeltaTime read 0, time and realTime stand still), runs
// no start, physics step, update, routine or late update, and hands only the frame's real seconds
// to each system's whileHeld. So a scaled wait and a real-time wait alike last that much
// *playing* time: a 2-second real wait begun before a 15-second ad ends 2 seconds of play later.
// The frame count and the log's frame stamp still advance, so a press made before a held frame is
// spent on it, and input never reaches the game through a held frame. When holding starts or ends,
// every system's heldChanged is told.
//
// Every pass iterates over the set of components as it stood when the pass began: a component that
// becomes active during a pass is first called in the next pass, one that is removed, disabled or
// destroyed during a pass is skipped from then on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/base/Fault.h"
#include "core/Routine.h"
#include "core/RoutineScheduler.h"
#include "core/SceneObject.h"

namespace bg {

struct Time {
    double deltaTime = 0;      // scaled seconds of this frame
    double realDeltaTime = 0;  // real seconds of this frame
    double time = 0;           // scaled seconds since the world started
    double realTime = 0;       // real seconds since the world started
    double timeScale = 1.0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;       // scaled time of the last physics step
    int maxPhysicsStepsPerFrame = 8;
    std::int64_t frameCount = 0;
};

// Engine services that need a slot in the frame (physics contacts, tweens, animation).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void afterPhysicsStep() {}
    // After the physics steps and the late starts, before any component's update.
    virtual void beforeUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    // Asked at the start of every frame; true holds the game for that frame (see the frame order).
    virtual bool holdsGame() const { return false; }
    // A held frame's only work, with the frame's real seconds.
    virtual void whileHeld(double /*realDelta*/) {}
    // Holding started (true) or ended (false).
    virtual void heldChanged(bool /*held*/) {}
};

// A scene of the build list: a name and the code that builds its objects into the world (a scene
// file loader, or a function in tests). Returns false if the scene could not be built; it must
// then leave nothing behind.
struct SceneEntry {
    std::string name;
    std::function<bool(World&)> build;
    // Optional: runs before the current scene is torn down; false cancels the load (the loader has
    // logged why), so a broken scene never replaces a working one.
    std::function<bool()> check;
    // Optional, in place of check and build: builds the scene beside the current one, checking it
    // as it goes, with every new root inactive so that nothing of it runs, and returns what applies
    // the new roots' authored active flags; or takes out all it made and returns an empty function
    // (the loader has logged why). The world then tears the current scene down and calls it: one
    // pass over the scene, and a broken scene still never replaces a working one.
    std::function<std::function<void()>(World&)> stage = nullptr;
};

// An asynchronous scene load. `progress` climbs from 0 to 1 over several frames; when it reaches 1
// the scene changes at the end of that frame and `done` becomes true.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    int sceneIndex() const { return index_; }

private:
    friend class World;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int index_ = -1;
    int framesLeft_ = 0;
    int framesTotal_ = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects
    // A new object, active, at the root of the current scene (or under `parent`).
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame; skipped from now on.
    void destroy(SceneObject* object);
    // Takes a tree that has never been active (a scene found broken while it was being built) out
    // of the world at once, running nothing; any other object is destroyed as by destroy().
    void discard(SceneObject* object);
    // Every root object (of every loaded scene and the kept ones), in creation order.
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // By path from a root ("Canvas/Panel/Button"), active or not.
    SceneObject* find(std::string_view path) const;
    std::vector<SceneObject*> findByTag(std::string_view tag) const;
    std::size_t objectCount() const { return objects_.size(); }

    // ---- frames
    void frame(double realDelta);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    // Whether the last frame was held by a system (see the frame order).
    bool held() const { return held_; }

    // ---- routines (see core/Routine.h for the rules)
    RoutineId startRoutine(Component& owner, Routine routine, std::string_view name);
    void stopRoutine(Component& owner, RoutineId id);
    void stopRoutines(Component& owner);
    std::size_t routineCount() const;
    std::uint32_t routinesOwnedBy(const Component& owner) const;

    // ---- scenes
    void setBuildList(std::vector<SceneEntry> scenes);
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int sceneIndex(std::string_view name) const;  // -1 if not in the build list
    // Builds scene `index` now (start-up). False, with an error logged, if it cannot.
    bool openScene(int index);
    // Changes scene at the end of this frame. An unknown index or name is logged as an error and
    // changes nothing. A later request in the same frame replaces an earlier one.
    bool loadScene(int index);
    bool loadScene(std::string_view name);
    // Changes scene after several frames; nullptr (with an error logged) for an unknown scene.
    std::shared_ptr<SceneLoad> loadSceneAsync(int index);
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return activeSceneName_; }
    // Scene changes made at the end of frames so far. A frame that ended with one holds a scene
    // whose components have not had their first-frame set-up yet: not a frame to show.
    std::uint64_t scenesBuilt() const { return scenesBuilt_; }
    int activeSceneIndex() const { return activeSceneIndex_; }
    int asyncLoadFrames = 4;

    // ---- systems
    // The world's own system of type S (physics contacts, tweens), made on first use from
    // `S(World&)` and ending with the world: no system the program must remember to create.
    template <class S>
    S& system() {
        if (S* s = findSystem<S>()) return *s;
        owned_.push_back(std::make_unique<S>(*this));
        S& made = static_cast<S&>(*owned_.back());
        addSystem(&made);  // idempotent: S may add itself
        return made;
    }
    // The system of type S serving this world (the latest added), or nullptr.
    template <class S>
    S* findSystem() const {
        for (auto it = systems_.rbegin(); it != systems_.rend(); ++it)
            if (auto* s = dynamic_cast<S*>(*it)) return s;
        return nullptr;
    }
    // A system that someone else owns (it must remove itself before it goes).
    void addSystem(WorldSystem* system);
    void removeSystem(WorldSystem* system);

    // Tears down every object now (with onDisable/onDestroy), e.g. at shutdown.
    void clear();
    // Logs how often each repeating fault came back since it was last reported (core/base/Fault.h):
    // at the end of a run, while its log still reaches the player.
    void reportRepeatedFaults() { faults_.report(); }

private:
    friend class SceneObject;
    friend class Component;
    struct PendingLoad;

    void activateTree(SceneObject& object);
    void deactivateTree(SceneObject& object);
    void refreshActive(SceneObject& object);
    void createAndEnable(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void registerComponent(Component& c);
    void markDying(SceneObject& object);
    void requestRemoval(Component& c);
    void flushDestroyed();
    void destroyNow(SceneObject& object);
    void teardownComponent(Component& c, bool runDestroy);
    void joinPhaseLists(Component& c);
    void dropFromLists(Component& c);
    void runStarts();
    void runPhysics();
    void compactLists();
    void applySceneChange();
    bool buildScene(int index);
    void runSystems(void (WorldSystem::*hook)(), const char* operation);
    bool holdFrame(double realDelta);
    std::string where(const Component& c, std::string_view operation) const;
    void removeRoot(SceneObject* object);

    // First, so that it outlives the teardown's faults and reports them last.
    FaultTally faults_;
    Time time_;
    std::uint64_t scenesBuilt_ = 0;
    double physicsAccumulator_ = 0;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // owner of every object (unordered)
    std::vector<SceneObject*> roots_;
    std::vector<Component*> startList_;
    std::vector<Component*> physicsList_;
    std::vector<Component*> updateList_;
    std::vector<Component*> lateList_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> removeQueue_;
    std::vector<Component*> removalScratch_;  // end-of-frame work lists, kept to avoid allocation
    std::vector<Handle> handleScratch_;
    RoutineScheduler routines_{time_};
    bool listsDirty_ = false;
    std::vector<WorldSystem*> systems_;
    std::vector<std::unique_ptr<WorldSystem>> owned_;
    std::vector<SceneEntry> buildList_;
    std::unique_ptr<PendingLoad> pendingLoad_;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;
    int currentSceneId_ = 1;
    bool building_ = false;
    bool held_ = false;
};

}  // namespace bg
