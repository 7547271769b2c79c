#pragma once
// TimeScaleScript: publishes itself in `TMS` on creation (the newest one wins) and pauses its
// cutscene player before its first frame. Resuming it is left to the scene's content.
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Animation.h"

namespace bg {

class TimeScaleScript : public Component {
public:
    Weak<CutscenePlayer> pause;

    static inline Weak<TimeScaleScript> TMS;

    void onCreate() override;
    void beforeFirstFrame() override;

    static void describe(TypeBuilder<TimeScaleScript>& t);
};

}  // namespace bg
