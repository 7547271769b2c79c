#pragma once
// TaskHandeler: walks a level through its tasks. Authored disabled on the level root; the first
// time it is enabled it dresses the baby for the level, puts the player at the spawn point, gives
// it back (one frame later) and opens task `taskNo`.
//
// StartNewTask(delay) closes the current task, hides the player, its camera, controls and the task
// panel, stops the music and opens the next task at once; after `delay` scaled seconds (during
// which the new task's cutscene can play) it gives everything back with the new description.
// `taskNo` only grows. A call on the last task has no next task to open: it is logged as an error
// and changes nothing.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

// One task of a level: its description and the root of its objects (active only while it runs).
struct LevelTask {
    std::string TaskDiscription;
    Weak<SceneObject> Tasks;

    static void describe(RecordBuilder<LevelTask>& r);
};

class TaskHandeler : public Component {
public:
    // Editor-set; `taskNo` is also advanced by code.
    std::vector<LevelTask> levelTask;
    int taskNo = 0;
    Weak<SceneObject> playerSpawn;
    Weak<SceneObject> PlayerCam;
    std::vector<Weak<SceneObject>> dresses;  // 0 casual, 1 office, 2 party
    bool Causal_dress = false;
    bool Office_dress = false;
    bool Party_dress = false;

    void StartNewTask(float delay);
    // Shows the level's outfit when exactly one outfit flag is set; hides none.
    void Change_Dress();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<TaskHandeler>& t);

private:
    Routine ActivateAfterCutscene(float delay);
};

}  // namespace bg
