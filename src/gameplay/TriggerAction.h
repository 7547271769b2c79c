#pragma once
// TriggerAction: the levels' generic trigger zone. Before its first frame its own collider becomes
// a trigger; from then on every contact with a collider tagged "Player" raises the matching event
// (enter, stay on every physics step, exit). Other tags are ignored. It never disables itself.
#include "core/Component.h"
#include "core/Event.h"
#include "core/content/Reflect.h"

namespace bg {

class TriggerAction : public Component {
public:
    // Editor-set.
    Event onPlayerEnter;
    Event onPlayerStay;
    Event onPlayerExit;

    void beforeFirstFrame() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<TriggerAction>& t);
};

}  // namespace bg
