#pragma once
// Splash: the start scene's consent prompt and splash picture (build index 0).
//
// Before its first frame: with "PolicyAccept" 0 (or absent) the prompt (the scene object of
// `SplashImage`) is shown and nothing else happens until `AcceptPolicy`; with 1 the splash routine
// starts at once; any other stored value leaves the scene as authored. The splash routine hides the
// prompt, gives the image `splashSprite`, waits 4 seconds of scaled time and loads the main menu
// (index 1) synchronously. A player can decline as easily (`DeclinePolicy`, one press): the decline
// is recorded (PrivacyChoice.h) and the splash routine starts; a decline found at start, with
// "PolicyAccept" 0, starts the routine at once without `OnConsentFound`. The component must not sit
// on the prompt's own object, whose hiding would end its routine.
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/content/Assets.h"
#include "core/content/Reflect.h"

namespace bg {

class Image;
class AudioSource;

class Splash : public Component {
public:
    static constexpr double kSplashSeconds = 4.0;
    static constexpr int kMainMenuScene = 1;

    // Editor-set.
    Weak<Image> SplashImage;
    std::shared_ptr<Sprite> splashSprite;
    Weak<AudioSource> BtnClick;
    // Invoked when the splash finds consent already given at start (a later launch): what starts
    // the ads on the platform that shows no privacy-policy panel.
    Event OnConsentFound;

    // The accept button: stores the consent and starts the splash routine.
    void AcceptPolicy();
    // The decline button: stores the decline and starts the splash routine.
    void DeclinePolicy();
    // The policy link: opens `url` in the system browser.
    void VisitWebsite(const std::string& url);
    void PlayBtnClick();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<Splash>& t);

private:
    Routine splashRoutine();
};

}  // namespace bg
