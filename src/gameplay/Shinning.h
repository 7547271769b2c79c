#pragma once
// Shinning: sweeps a shine highlight across its parent again and again. Before its first frame it
// calls glow: a linear tween of the shine's local X to `offset` over `speed` seconds, after a
// pause drawn uniformly from [mindelay, maxdelay]; on completion the shine jumps to -offset (a
// zero-length tween) and glow runs again. The first sweep starts from the authored position. The
// tweens follow the tween system's default clock (scaled time). In the player's reduced motion
// ("ReducedMotion") nothing sweeps: the highlight stays where it was authored.
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class Shinning : public Component {
public:
    Weak<SceneObject> shine;
    float offset = 0.0f;
    float speed = 0.0f;
    float mindelay = 0.0f;
    float maxdelay = 0.0f;

    void glow();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<Shinning>& t);
};

}  // namespace bg
