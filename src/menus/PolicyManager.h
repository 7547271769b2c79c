#pragma once
// PolicyManager: the privacy-policy panel, the start scene's other consent front-end.
//
// On creation: on an iPhone-kind platform (PlatformKind::Ios) it deactivates its own object and
// does nothing more. Elsewhere it runs `ShowPolicy`: with "PrivacyPolicy" not 1 the panel is shown
// until its accept button; with 1, `OnAcceptPolicy` runs, the panel is hidden and the main menu
// (index 1) is loaded at once, synchronously. Its key is independent of the splash's.
//
// Declining is one press too (`DeclineOurPrivacyPolicy`): it records the decline (PrivacyChoice.h:
// analytics events stop at once), runs `OnDeclinePolicy` and goes on to the main menu the same way.
// A decline found at start (before "PrivacyPolicy" is looked at) does the same at once, so a player
// who declined is not asked again; `OnAcceptPolicy`, what starts the ads, runs only for a consent.
#include <string>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class PolicyManager : public Component {
public:
    static constexpr int kMainMenuScene = 1;

    // Editor-set.
    Weak<SceneObject> PolicyPanel;
    std::string url;  // the privacy-policy page
    Event OnAcceptPolicy;
    Event OnDeclinePolicy;

    void ShowPolicy();
    // The accept button: runs OnAcceptPolicy, then stores the consent, hides the panel and loads
    // the main menu.
    void AcceptOurPrivacyPolicy();
    // The decline button: stores the decline, runs OnDeclinePolicy, hides the panel and loads the
    // main menu.
    void DeclineOurPrivacyPolicy();
    void VisitWebsite();

    void onCreate() override;

    static void describe(TypeBuilder<PolicyManager>& t);
};

}  // namespace bg
