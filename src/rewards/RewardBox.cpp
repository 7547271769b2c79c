#include "rewards/RewardBox.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/DateTime.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/base/Random.h"
#include "core/content/ContentCheck.h"
#include "core/models/Render.h"
#include "core/models/Tween.h"
#include "core/models/Widgets.h"
#include "menus/MainMenu_Manager.h"
#include "progress/PrefKeys.h"
#include "progress/StoreScriptHandler.h"

namespace bg {
namespace {

std::string number(double v) { return fmt::format("{}", v); }

SceneObject& childOf(SceneObject& parent, int index) {
    return *at(parent.children(), index, "the children of " + parent.path());
}

}  // namespace

void RewardBox::onCreate() {
    SceneObject& label = childOf(watchAdButton->object(), 0);
    watchAdButtonText = label.getComponent<TextLabel>();
    watchAdButtonDefaultText = watchAdButtonText->text;
}

void RewardBox::beforeFirstFrame() {
    CheckForAvailableRewards();
    DrawRewardsUI();
    UpdateWatchedADsTextUI();
}

void RewardBox::OpenUI() {
    rewardBoxUICanvas->setActive(true);
    mainMenuUIPanel->setActive(false);
}

void RewardBox::CloseUI() {
    rewardBoxUICanvas->setActive(false);
    mainMenuUIPanel->setActive(true);
}

void RewardBox::CheckForAvailableRewards() {
    const int stored = Prefs::getInt(keys::CurrentRewardIndex, 0);
    currentRewardIndex = std::clamp(stored, 0, TOTAL_REWARDS);
    if (currentRewardIndex != stored) {
        Log::warning("RewardBox: stored reward index " + std::to_string(stored) + " is outside 0.." +
                     std::to_string(TOTAL_REWARDS) + "; using " + std::to_string(currentRewardIndex));
    }
    if (currentRewardIndex == TOTAL_REWARDS) {
        const LocalSeconds now = Services::clock().localNow();
        const std::string text = Prefs::getString(keys::RewardsCompletionDateTime, formatLocalTime(now));
        const std::optional<LocalSeconds> completed = parseLocalTime(text);
        if (!completed) {
            Log::warning("RewardBox: the completion time \"" + text +
                         "\" cannot be read; the cooldown starts again from now");
            Prefs::setString(keys::RewardsCompletionDateTime, formatLocalTime(now));
        } else {
            const double minutesPassed = static_cast<double>(now - *completed) / 60.0;
            Log::info("Time Passed Since Last Reward: " + number(minutesPassed));
            if (minutesPassed < 0) {
                Log::warning("RewardBox: the completion time " + text +
                             " is later than now; the clock moved back, the cooldown starts again from now");
                Prefs::setString(keys::RewardsCompletionDateTime, formatLocalTime(now));
            } else if (minutesPassed >= waitTimeToActivateRewards) {
                Prefs::setString(keys::RewardsCompletionDateTime, "");
                Prefs::setInt(keys::CurrentRewardIndex, 0);
                currentRewardIndex = 0;
            } else {
                Log::info("wait for " + number(waitTimeToActivateRewards - minutesPassed) + " Minutes");
            }
        }
    }
    for (int i = 0; i < currentRewardIndex; ++i) MarkRewardAsCheked(i);
}

void RewardBox::DrawRewardsUI() {
    for (int i = currentRewardIndex; i < TOTAL_REWARDS; ++i) {
        const UserReward& reward = at(userRewards, i, "userRewards");
        SceneObject& tile = childOf(*rewardsParent, i);
        Image* icon = childOf(tile, 1).getComponent<Image>();
        TextLabel* amount = childOf(tile, 2).getComponent<TextLabel>();
        if (!icon || !amount) raiseFault(tile.path() + " needs an Image at child 1 and a TextLabel at child 2");
        icon->sprite = reward.Icon;
        amount->setText(std::to_string(reward.Amount));
    }
}

void RewardBox::UpdateWatchedADsTextUI() {
    watchedAdsText->setText(fmt::format("{0}/{1}", currentRewardIndex, TOTAL_REWARDS));
}

void RewardBox::WatchAdButtonClick() {
    isAdWatched = false;
    watchAdButton->setInteractable(false);
    watchAdButtonText->setText(kLoadingLabel);
    startRoutine(SimulateEditorRequestRewardAd(), "SimulateEditorRequestRewardAd");
}

Routine RewardBox::SimulateEditorRequestRewardAd() {
    co_await wait::seconds(Random::range(kMinWaitSeconds, kMaxWaitSeconds));
    isAdWatched = true;
    AdClose();
}

void RewardBox::AdClose() {
    watchAdButtonText->setText(watchAdButtonDefaultText);
    if (!isAdWatched) {
        watchAdButton->setInteractable(true);
        return;
    }
    watchAdButton->setInteractable(false);
    currentReward = at(userRewards, currentRewardIndex, "userRewards");
    ++currentRewardIndex;
    Weak<RewardBox> self(this);
    Tweens::fillAmount(*progressBarFill, static_cast<float>(currentRewardIndex) / TOTAL_REWARDS, kProgressSeconds)
        .onComplete([self] {
            if (RewardBox* box = self.get()) box->RewardUser();
        });
}

void RewardBox::RewardUser() {
    watchAdButton->setInteractable(true);
    // The payment and the ladder's step are stored together: a crash neither pays a rung twice
    // nor steps past one unpaid.
    PrefsWriteGroup payment;
    const int amount = currentReward.Amount;
    if (currentReward.RewardType == UserRewardType::Coins) {
        Log::info("<color=orange>Coins Reward : +" + std::to_string(amount) + "</color>");
        payCoinsReward(amount);
        faultBoundary("RewardBox.RewardUser (coin text)", [] {
            MainMenu_Manager::mmsh->UserCoinsText->setText(
                std::to_string(StoreScriptHandler::storeScript->getTotalEarnedCoins()));
        });
        faultBoundary("RewardBox.RewardUser (coinsRewardFx)", [this] { coinsRewardFx->play(); });
    } else {
        Log::info("<color=green>Gems Reward : +" + std::to_string(amount) + "</color>");
        payGemsReward(amount);
        faultBoundary("RewardBox.RewardUser (gemssRewardFx)", [this] { gemssRewardFx->play(); });
    }
    UpdateWatchedADsTextUI();
    MarkRewardAsCheked(currentRewardIndex - 1);
    Prefs::setInt(keys::CurrentRewardIndex, currentRewardIndex);
    if (currentRewardIndex == TOTAL_REWARDS)
        Prefs::setString(keys::RewardsCompletionDateTime, formatLocalTime(Services::clock().localNow()));
}

void RewardBox::MarkRewardAsCheked(int index) {
    childOf(*rewardsParent, index).setActive(false);
    childOf(*rewardsCheckMarksParent, index).setActive(true);
    progressBarFill->setFillAmount(static_cast<float>(currentRewardIndex) / TOTAL_REWARDS);
    if (index == TOTAL_REWARDS - 1) {
        watchAdButton->setInteractable(false);
        remainingAdsBadge->setActive(false);
        noMoreRewardsPanel->setActive(true);
        currentRewardIndex = TOTAL_REWARDS;
    }
}

void RewardBox::describe(TypeBuilder<RewardBox>& t) {
    t.field("rewardBoxUICanvas", &RewardBox::rewardBoxUICanvas);
    t.field("mainMenuUIPanel", &RewardBox::mainMenuUIPanel);
    t.field("rewardsParent", &RewardBox::rewardsParent);
    t.field("rewardsCheckMarksParent", &RewardBox::rewardsCheckMarksParent);
    t.field("noMoreRewardsPanel", &RewardBox::noMoreRewardsPanel);
    t.field("progressBarFill", &RewardBox::progressBarFill);
    t.field("remainingAdsBadge", &RewardBox::remainingAdsBadge);
    t.field("remainingAdsBadgeText", &RewardBox::remainingAdsBadgeText);
    t.field("watchAdButton", &RewardBox::watchAdButton);
    t.field("watchedAdsText", &RewardBox::watchedAdsText);
    t.field("coinsText", &RewardBox::coinsText);
    t.field("gemsText", &RewardBox::gemsText);
    t.field("coinsRewardFx", &RewardBox::coinsRewardFx);
    t.field("gemssRewardFx", &RewardBox::gemssRewardFx);
    t.field("waitTimeToActivateRewards", &RewardBox::waitTimeToActivateRewards);
    t.field("userRewards", &RewardBox::userRewards);
    t.op("OpenUI", &RewardBox::OpenUI);
    t.op("CloseUI", &RewardBox::CloseUI);
    t.op("WatchAdButtonClick", &RewardBox::WatchAdButtonClick);
    t.op("AdClose", &RewardBox::AdClose);
}

// The ladder: TOTAL_REWARDS rungs, each paying something, a cooldown that is not negative, and a
// tile (icon at child 1, amount at child 2) and a check mark for every rung.
void RewardBox::checkContent(ContentCheck& check) {
    const auto rungs = static_cast<std::size_t>(TOTAL_REWARDS);
    const std::string ladder = "the ladder has " + std::to_string(rungs);
    for (const FoundComponent& box : check.componentsOfType("RewardBox")) {
        if (box.count("userRewards") != rungs)
            check.problem(box, "RewardBox.userRewards", "has " + std::to_string(box.count("userRewards")) + " rungs; " + ladder);
        const json& rewards = box.field("userRewards");
        if (rewards.is_array())
            for (std::size_t i = 0; i < rewards.size(); ++i)
                if (!rewards[i].is_object() || !rewards[i].contains("Amount") || !rewards[i]["Amount"].is_number_integer() ||
                    rewards[i]["Amount"].get<int>() <= 0)
                    check.problem(box, "RewardBox.userRewards[" + std::to_string(i) + "].Amount", "a rung must pay a positive amount");
        const json& wait = box.field("waitTimeToActivateRewards");
        if (wait.is_number() && wait.get<double>() < 0)
            check.problem(box, "RewardBox.waitTimeToActivateRewards", "the cooldown is negative");
        for (const char* parentField : {"rewardsParent", "rewardsCheckMarksParent"}) {
            const std::string parentPath = box.scene->resolve(box.field(parentField));
            const json* parent = box.scene->object(parentPath);
            std::size_t n = parent ? CheckedScene::children(*parent).size() : 0;
            if (n < rungs)
                check.problem(box, std::string("RewardBox.") + parentField, "has " + std::to_string(n) + " children; " + ladder);
            else if (std::string(parentField) == "rewardsParent")
                for (const json& tile : CheckedScene::children(*parent))
                    if (CheckedScene::children(tile).size() < 3)
                        check.problem(box.scene->file, parentPath + "/" + tile.value("name", ""), "children",
                                      "a reward tile needs its icon image at child 1 and amount text at child 2");
        }
    }
}

}  // namespace bg
