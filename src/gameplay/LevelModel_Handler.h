#pragma once
// LevelModel_Handler: the data sheet of one level, on its root. It knows the objective text,
// whether the level opens with a cutscene and how long it lasts, and whether the level is timed.
//
// Before its first frame (once the controller has activated the root) it sets up the countdown:
// the time and the controller's timer text go to `timerScript`; a timed level shows the countdown
// and the time bar and lets it run, an untimed one hides both and keeps the countdown stopped. In the player's relaxed mode
// ("RelaxedMode") every level is set up as an untimed one.
// It hands control back to the controller when the opening cutscene ends (`cutSceneCalled`, a
// routine the controller runs) or is skipped (`skipCutSceneHandler`).
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class TimerScript;

class LevelModel_Handler : public Component {
public:
    // Editor-set; `skipCutScene` is also set by the skip operations.
    std::string primaryObjective;
    std::vector<std::string> secondaryObjectives;  // read by no operation
    bool containsCutScene = false;
    bool skipCutScene = false;
    float cutSceneDuration = 0.0f;
    float timeAloted = 0.0f;
    Weak<TimerScript> timerScript;
    bool isTimeOn = false;

    // Waits the cutscene's length; then, unless it was skipped, shows the buttons and the objective.
    Routine cutSceneCalled();
    void skipCutSceneHandler();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<LevelModel_Handler>& t);
};

}  // namespace bg
