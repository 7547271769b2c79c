#pragma once
// SceneLoad: a one-operation component for a button that goes to the main menu (index 1),
// synchronously. In its own namespace: the engine's asynchronous load handle is bg::SceneLoad.
#include "core/Component.h"
#include "core/content/Reflect.h"

namespace bg::menus {

class SceneLoad : public Component {
public:
    static constexpr int kMainMenuScene = 1;

    void LoadScene();

    static void describe(TypeBuilder<SceneLoad>& t);
};

}  // namespace bg::menus
