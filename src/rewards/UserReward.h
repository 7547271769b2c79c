#pragma once
// UserReward: one rung of the reward box's ladder: coins or gems, a tile icon and an amount.
#include <array>
#include <memory>

#include "core/content/Assets.h"
#include "core/content/Reflect.h"

namespace bg {

enum class UserRewardType { Coins = 0, Gems = 1 };
template <>
struct EnumNames<UserRewardType> {
    static constexpr std::array<const char*, 2> names{"Coins", "Gems"};
};

struct UserReward {
    UserRewardType RewardType = UserRewardType::Coins;
    std::shared_ptr<Sprite> Icon;
    int Amount = 0;

    static void describe(RecordBuilder<UserReward>& r) {
        r.field("RewardType", &UserReward::RewardType);
        r.field("Icon", &UserReward::Icon);
        r.field("Amount", &UserReward::Amount);
    }
};

}  // namespace bg
