#include "menus/MenusTypes.h"

#include "core/content/Reflect.h"

namespace bg {

void registerMenusTypes() {
}

}  // namespace bg
