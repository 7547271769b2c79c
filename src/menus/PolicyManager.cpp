#include "menus/PolicyManager.h"

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "menus/PrivacyChoice.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"

namespace bg {

void PolicyManager::onCreate() {
    if (Services::device().platform() == PlatformKind::Ios) {
        object().setActive(false);
        return;
    }
    ShowPolicy();
}

void PolicyManager::ShowPolicy() {
    if (settings::privacyDeclined()) {
        OnDeclinePolicy.invoke();
        PolicyPanel->setActive(false);
        world().loadScene(kMainMenuScene);
        return;
    }
    if (Prefs::getInt(keys::PrivacyPolicy, 0) != 1) {
        PolicyPanel->setActive(true);
        return;
    }
    OnAcceptPolicy.invoke();
    PolicyPanel->setActive(false);
    world().loadScene(kMainMenuScene);
}

void PolicyManager::AcceptOurPrivacyPolicy() {
    OnAcceptPolicy.invoke();
    Prefs::setInt(keys::PrivacyPolicy, 1);
    PolicyPanel->setActive(false);
    world().loadScene(kMainMenuScene);
}

void PolicyManager::DeclineOurPrivacyPolicy() {
    privacy::recordDecline();
    OnDeclinePolicy.invoke();
    PolicyPanel->setActive(false);
    world().loadScene(kMainMenuScene);
}

void PolicyManager::VisitWebsite() { Services::browser().openUrl(url); }

void PolicyManager::describe(TypeBuilder<PolicyManager>& t) {
    t.field("PolicyPanel", &PolicyManager::PolicyPanel);
    t.field("url", &PolicyManager::url);
    t.field("OnAcceptPolicy", &PolicyManager::OnAcceptPolicy);
    t.field("OnDeclinePolicy", &PolicyManager::OnDeclinePolicy);
    t.op("ShowPolicy", &PolicyManager::ShowPolicy);
    t.op("AcceptOurPrivacyPolicy", &PolicyManager::AcceptOurPrivacyPolicy);
    t.op("DeclineOurPrivacyPolicy", &PolicyManager::DeclineOurPrivacyPolicy);
    t.op("VisitWebsite", &PolicyManager::VisitWebsite);
}

}  // namespace bg
