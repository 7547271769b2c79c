#pragma once
// TestAdCalls: a test screen whose buttons exercise the ad facade and a test score ("Score" in the
// preference store). Before its first frame it shows the stored score.
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Widgets.h"

namespace bg {

class TestAdCalls : public Component {
public:
    // Editor-set.
    Weak<TextLabel> RewardedText;
    int testInt = 0;

    void ShowBanner();
    void HideBanner();
    void InterStitial();
    void VideoAd();
    void AddReward();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<TestAdCalls>& t);
};

}  // namespace bg
