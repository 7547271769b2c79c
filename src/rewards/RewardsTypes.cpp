#include "rewards/RewardsTypes.h"

#include "core/content/Reflect.h"

namespace bg {

void registerRewardsTypes() {
}

}  // namespace bg
