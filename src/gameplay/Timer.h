#pragma once
// Timer: a whole-second countdown for level content. StartTimer shows "MM:SS" for Duration,
// Duration - 1, ..., 0, each for one scaled second plus one frame, then logs "End" and opens the
// controller's fail panel directly (without the 5.5-second outcome routine). EndThis cancels it:
// the text shows "0", `img` hides and the component removes itself, ending its routine, so the
// level does not fail. A second StartTimer while counting runs a second routine on the same count.
// Once the level has its outcome the clock stops where it is and fails nothing. In the player's
// relaxed mode StartTimer hides the clock (`img` and the text) and starts nothing.
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Widgets.h"

namespace bg {

class Timer : public Component {
public:
    // Editor-set.
    Weak<SceneObject> img;
    int Duration = 0;

    void StartTimer();
    void EndThis();
    int remaining() const { return remainingDuration; }

    static void describe(TypeBuilder<Timer>& t);

private:
    Routine UpdateTimer();

    Weak<TextLabel> uiText;  // editor-set
    int remainingDuration = 0;
};

}  // namespace bg
