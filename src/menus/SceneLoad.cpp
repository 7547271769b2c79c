#include "menus/SceneLoad.h"

#include "core/World.h"

namespace bg::menus {

void SceneLoad::LoadScene() { world().loadScene(kMainMenuScene); }

void SceneLoad::describe(TypeBuilder<SceneLoad>& t) { t.op("LoadScene", &SceneLoad::LoadScene); }

}  // namespace bg::menus
