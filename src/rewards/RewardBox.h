#pragma once
// RewardBox: the main menu's ladder of six rewards, one per watch request, each coins or gems.
// After the sixth the box rests until `waitTimeToActivateRewards` minutes have passed since the
// sixth was paid; the next start of the box after that begins the ladder again.
//
// Stored state: "CurrentRewardIndex" (rungs collected, 0..6) and "RewardsCompletionDateTime"
// (when the sixth was paid, in the local clock's text form of core/base/DateTime.h:
// "YYYY-MM-DD HH:MM:SS"; empty after a reset). The check happens only when the box starts.
//
// A request: the button is disabled and reads "LOADING.."; after a random 0.3 to 1.3 seconds of
// scaled time the request counts as watched (no ad is shown); the label comes back, the rung is
// taken, the progress bar fills to collected / 6 over 1.5 seconds, and when it is full the rung
// is paid, its tile checked and the index stored. A run that ends during the animation loses the
// increase and the payout together.
//
// Completion times the box cannot trust restart the cooldown instead of ending it:
//  - a stored time that does not parse (an old or foreign form, or an empty text with the index
//    at 6) is replaced by now, with a warning, and the box stays completed;
//  - a stored time in the future (the clock was moved back past it: negative minutes passed) is
//    likewise replaced by now, with a warning, and the box stays completed.
// Either way the player waits one full cooldown from that start, never more, and no rung is paid
// twice; a box never opens early because its clock was turned.
//
// A stored index outside 0..6 is brought into range (warning). The payout's own bookkeeping (the
// counter text, the check mark and the stored index) runs even when a presentation part (the
// menu's coin text, a particle effect) is missing, so a paid rung is always recorded as paid.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "rewards/UserReward.h"

namespace bg {

class ContentCheck;
class Image;
class TextLabel;
class Button;
class ParticleEffect;

class RewardBox : public Component {
public:
    static constexpr int TOTAL_REWARDS = 6;
    static constexpr double kProgressSeconds = 1.5;
    static constexpr float kMinWaitSeconds = 0.3f;
    static constexpr float kMaxWaitSeconds = 1.3f;
    static constexpr const char* kLoadingLabel = "LOADING..";

    // Editor-set.
    Weak<SceneObject> rewardBoxUICanvas;
    Weak<SceneObject> mainMenuUIPanel;
    Weak<SceneObject> rewardsParent;  // tile i: child 1 the icon image, child 2 the amount text
    Weak<SceneObject> rewardsCheckMarksParent;
    Weak<SceneObject> noMoreRewardsPanel;
    Weak<Image> progressBarFill;
    Weak<SceneObject> remainingAdsBadge;
    Weak<TextLabel> remainingAdsBadgeText;  // not written by the box
    Weak<Button> watchAdButton;
    Weak<TextLabel> watchedAdsText;
    Weak<TextLabel> coinsText, gemsText;  // not written by the box
    Weak<ParticleEffect> coinsRewardFx, gemssRewardFx;
    double waitTimeToActivateRewards = 0;  // minutes
    std::vector<UserReward> userRewards;

    // Set on creation from the watch button's first child.
    Weak<TextLabel> watchAdButtonText;
    std::string watchAdButtonDefaultText;

    bool isAdWatched = false;

    static inline UserReward currentReward;
    static inline int currentRewardIndex = 0;

    void OpenUI();
    void CloseUI();
    void WatchAdButtonClick();
    void AdClose();

    void onCreate() override;
    void beforeFirstFrame() override;

    static void describe(TypeBuilder<RewardBox>& t);
    // The content rules of its fields that span scenes (core/content/ContentCheck.h).
    static void checkContent(ContentCheck& check);

private:
    void CheckForAvailableRewards();
    void DrawRewardsUI();
    void UpdateWatchedADsTextUI();
    void UpdateCoinsTextUI() {}
    void UpdateGemsTextUI() {}
    void UpdateRemainingRewardsTextUI() {}
    void RewardUser();
    void MarkRewardAsCheked(int index);
    Routine SimulateEditorRequestRewardAd();
};

}  // namespace bg
