#include "gameplay/GameplayTypes.h"

#include "core/content/Reflect.h"

namespace bg {

void registerGameplayTypes() {
}

}  // namespace bg
