#pragma once
// EnableDisableSwitch: while enabled, its canvas draws as a screen overlay with the selection
// camera set and the `Guns` group is shown; when disabled, the canvas stays an overlay and the
// group is hidden.
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Render.h"
#include "core/models/Widgets.h"

namespace bg {

class EnableDisableSwitch : public Component {
public:
    Weak<SceneObject> Guns;
    Weak<Canvas> canvas;
    Weak<Camera> SelectionCamera;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<EnableDisableSwitch>& t);
};

}  // namespace bg
