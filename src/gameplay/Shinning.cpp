#include "gameplay/Shinning.h"

#include "core/SceneObject.h"
#include "core/base/Random.h"
#include "core/models/Tween.h"
#include "progress/PlayerSettings.h"

namespace bg {

// Reduced motion: the highlight stays where it was authored.
void Shinning::beforeFirstFrame() {
    if (!settings::reducedMotion()) glow();
}

void Shinning::glow() {
    SceneObject& highlight = *shine;
    const float pause = Random::range(mindelay, maxdelay);
    // The callbacks hold this component weakly: the shine may outlive it.
    Weak<Shinning> self(this);
    Tweens::moveLocalX(highlight, offset, speed).setEase(Ease::Linear).setDelay(pause).onComplete([self] {
        Shinning* s = self.get();
        if (!s) return;
        Tweens::moveLocalX(*s->shine, -s->offset, 0.0);
        s->glow();
    });
}

void Shinning::describe(TypeBuilder<Shinning>& t) {
    t.field("shine", &Shinning::shine);
    t.field("offset", &Shinning::offset);
    t.field("speed", &Shinning::speed);
    t.field("mindelay", &Shinning::mindelay);
    t.field("maxdelay", &Shinning::maxdelay);
    t.op("glow", &Shinning::glow);
}

}  // namespace bg
