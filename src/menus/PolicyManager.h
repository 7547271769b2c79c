#pragma once
// PolicyManager: the privacy-policy panel, the start scene's other consent front-end.
//
// On creation: on an iPhone-kind platform (PlatformKind::Ios) it deactivates its own object and
// does nothing more. Elsewhere it runs `ShowPolicy`: with "PrivacyPolicy" not 1 the panel is shown
// until its accept button; with 1, `OnAcceptPolicy` runs, the panel is hidden and the main menu
// (index 1) is loaded at once, synchronously. Its key is independent of the splash's.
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

    void ShowPolicy();
    // The accept button: runs OnAcceptPolicy, then stores the consent, hides the panel and loads
    // the main menu.
    void AcceptOurPrivacyPolicy();
    void VisitWebsite();

    void onCreate() override;

    static void describe(TypeBuilder<PolicyManager>& t);
};

}  // namespace bg
