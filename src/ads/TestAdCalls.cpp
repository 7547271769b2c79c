#include "ads/TestAdCalls.h"

#include <string>

#include "ads/AdsManager_ZL.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/base/Log.h"
#include "progress/PrefKeys.h"

namespace bg {

void TestAdCalls::beforeFirstFrame() { RewardedText->setText(std::to_string(Prefs::getInt(keys::Score, 0))); }

void TestAdCalls::ShowBanner() {
    AdsManager_ZL* facade = AdsManager_ZL::instance.get();
    if (!facade) return;
    facade->ShowBanner();
    Log::info("Calling banner ");
}

// The facade is required here, as on the other buttons: a missing one is a scene fault (logged).
void TestAdCalls::HideBanner() { AdsManager_ZL::instance->HideBanner(); }

void TestAdCalls::InterStitial() { AdsManager_ZL::instance->CallInterstitialAd(); }

void TestAdCalls::VideoAd() {}

void TestAdCalls::AddReward() {
    const int score = Prefs::getInt(keys::Score, 0) + 300;
    Prefs::setInt(keys::Score, score);
    RewardedText->setText(std::to_string(score));
}

void TestAdCalls::describe(TypeBuilder<TestAdCalls>& t) {
    t.field("RewardedText", &TestAdCalls::RewardedText);
    t.field("testInt", &TestAdCalls::testInt);
    t.op("ShowBanner", &TestAdCalls::ShowBanner);
    t.op("HideBanner", &TestAdCalls::HideBanner);
    t.op("InterStitial", &TestAdCalls::InterStitial);
    t.op("VideoAd", &TestAdCalls::VideoAd);
    t.op("AddReward", &TestAdCalls::AddReward);
}

}  // namespace bg
