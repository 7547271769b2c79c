#pragma once
// TimerScript: the level countdown of a timed level. The level model sets `time`, `timerText` and
// both flags when the level starts; before its first frame the countdown starts.
//
// While it is not stopped, every frame's scaled duration comes off `time`, but only while the
// level is in play: not under the loading panel, the opening cutscene, the objective dialog or a
// task's cutscene (GameplayScript_Handler::levelInPlay); a full-screen ad holds the whole game and
// the pause panel slows it by the time scale. So the countdown keeps time at any frame rate.
// Its steps show the time: each waits 0.01 scaled seconds, shows "Time Left: MM:SS" (red from
// below 10 seconds on, never set back) and starts the next step. `stopTimer` ends the chain at its
// next step.
//
// Grace period, after every frame's updates: at `time` <= 0.5 the countdown stops and the
// controller's extra-time button appears; while stopped, not held (`stopSpinner`) and in play, the
// ring fills by 0.004 per 1/60 s of scaled time (about 4.13 s at any frame rate), and past 0.99 the
// level fails once (the controller's outcome routine with false) and this object deactivates. The
// controller's VideoRewarded adds time, clears both flags, empties the ring and restarts the chain.
#include <cstddef>
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Widgets.h"

namespace bg {

class TimerScript : public Component {
public:
    Weak<TextLabel> timerText;
    float time = 1200.0f;
    bool stopTimer = false;
    bool stopSpinner = false;

    Routine StartCoundownTimer();

    // "Time Left: MM:SS" for `seconds` left: whole minutes and the whole seconds within the minute.
    static std::string format(float seconds);
    // The same text written into `out` (at least kTextCapacity chars); returns its length. The
    // countdown uses it every step, so the step allocates nothing.
    static constexpr std::size_t kTextCapacity = 40;
    static std::size_t formatInto(char* out, float seconds);

    void beforeFirstFrame() override;
    void lateUpdate() override;

    static void describe(TypeBuilder<TimerScript>& t);

private:
    bool counting() const;
};

}  // namespace bg
