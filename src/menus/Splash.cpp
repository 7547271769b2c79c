/*
 * Decides at launch, from the stored policy answer, whether to show the consent prompt or go
 * straight to the splash. Both prompt buttons record their answer and then start the same routine,
 * which hides the prompt, waits and loads the main menu.
 */
#include "menus/Splash.h"

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/models/Audio.h"
#include "core/models/Widgets.h"
#include "menus/PrivacyChoice.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"

namespace bg {

void Splash::AcceptPolicy() {
    // Stored before the routine starts, so a later launch takes the accepted branch of
    // beforeFirstFrame. OnConsentFound is not invoked on this path.
    Prefs::setInt(keys::PolicyAccept, 1);
    startRoutine(splashRoutine(), "splashRoutine");
}

void Splash::DeclinePolicy() {
    privacy::recordDecline();
    startRoutine(splashRoutine(), "splashRoutine");
}

void Splash::VisitWebsite(const std::string& url) { Services::browser().openUrl(url); }

void Splash::PlayBtnClick() { BtnClick->play(); }

void Splash::beforeFirstFrame() {
    const int accepted = Prefs::getInt(keys::PolicyAccept, 0);
    // A recorded decline counts only while PolicyAccept is 0; a stored 1 takes the accepted branch
    // without asking about it.
    if (accepted == 0 && settings::privacyDeclined()) {
        startRoutine(splashRoutine(), "splashRoutine");
    } else if (accepted == 0) {
        SplashImage->object().setActive(true);
    } else if (accepted == 1) {
        // splashRoutine does these two steps as well; doing them here means the prompt is already
        // hidden when OnConsentFound runs.
        SplashImage->object().setActive(false);
        SplashImage->sprite = splashSprite;
        startRoutine(splashRoutine(), "splashRoutine");
        OnConsentFound.invoke();
    }
    // Any other value: the scene stays as authored.
}

Routine Splash::splashRoutine() {
    SplashImage->object().setActive(false);
    SplashImage->sprite = splashSprite;
    co_await wait::seconds(kSplashSeconds);
    world().loadScene(kMainMenuScene);
}

void Splash::describe(TypeBuilder<Splash>& t) {
    t.field("SplashImage", &Splash::SplashImage);
    t.field("splashSprite", &Splash::splashSprite);
    t.field("BtnClick", &Splash::BtnClick);
    t.field("OnConsentFound", &Splash::OnConsentFound);
    t.op("AcceptPolicy", &Splash::AcceptPolicy);
    t.op("DeclinePolicy", &Splash::DeclinePolicy);
    t.op("VisitWebsite", [](Splash& s, std::string url) { s.VisitWebsite(url); });
    t.op("PlayBtnClick", &Splash::PlayBtnClick);
}

}  // namespace bg
