#include "gameplay/EnableDisableSwitch.h"

#include "core/SceneObject.h"

namespace bg {

void EnableDisableSwitch::onEnable() {
    Canvas& c = *canvas;
    c.setRenderMode(RenderMode::ScreenSpaceOverlay);
    c.setCamera(SelectionCamera.get());
    Guns->setActive(true);
}

void EnableDisableSwitch::onDisable() {
    // When the scene is torn down the canvas or the group may be gone already; nothing to hide then.
    if (Canvas* c = canvas.get()) c->setRenderMode(RenderMode::ScreenSpaceOverlay);
    if (SceneObject* g = Guns.get(); g && !g->destroyRequested()) g->setActive(false);
}

void EnableDisableSwitch::describe(TypeBuilder<EnableDisableSwitch>& t) {
    t.field("Guns", &EnableDisableSwitch::Guns);
    t.field("canvas", &EnableDisableSwitch::canvas);
    t.field("SelectionCamera", &EnableDisableSwitch::SelectionCamera);
}

}  // namespace bg
