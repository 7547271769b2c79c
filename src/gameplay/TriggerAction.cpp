#include "gameplay/TriggerAction.h"

#include "core/SceneObject.h"
#include "core/base/Fault.h"
#include "core/models/Physics.h"

namespace bg {
namespace {
constexpr std::string_view kPlayerTag = "Player";
}

void TriggerAction::beforeFirstFrame() {
    Collider* zone = object().getComponent<Collider>();
    if (!zone) raiseFault("TriggerAction on " + object().path() + " has no collider to make a trigger");
    zone->isTrigger = true;
}

void TriggerAction::onTriggerEnter(Collider& other) {
    if (other.object().hasTag(kPlayerTag)) onPlayerEnter.invoke();
}

void TriggerAction::onTriggerStay(Collider& other) {
    if (other.object().hasTag(kPlayerTag)) onPlayerStay.invoke();
}

void TriggerAction::onTriggerExit(Collider& other) {
    if (other.object().hasTag(kPlayerTag)) onPlayerExit.invoke();
}

void TriggerAction::describe(TypeBuilder<TriggerAction>& t) {
    t.field("onPlayerEnter", &TriggerAction::onPlayerEnter);
    t.field("onPlayerStay", &TriggerAction::onPlayerStay);
    t.field("onPlayerExit", &TriggerAction::onPlayerExit);
}

}  // namespace bg
