#include "menus/PrivacyChoice.h"

#include "analytics/AnalyticsSdk.h"
#include "core/Prefs.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"

namespace bg::privacy {

void recordDecline() {
    {
        PrefsWriteGroup choice;
        Prefs::setInt(keys::PrivacyDeclined, 1);
        Prefs::deleteKey(keys::PrivacyPolicy);
        Prefs::deleteKey(keys::PolicyAccept);
    }
    AnalyticsSdk::current().setCollectionEnabled(false);
}

void recordConsent() {
    PrefsWriteGroup choice;
    Prefs::deleteKey(keys::PrivacyDeclined);
    Prefs::setInt(keys::PrivacyPolicy, 1);
    Prefs::setInt(keys::PolicyAccept, 1);
}

bool consented() {
    return !settings::privacyDeclined() &&
           (Prefs::getInt(keys::PrivacyPolicy, 0) == 1 || Prefs::getInt(keys::PolicyAccept, 0) == 1);
}

}  // namespace bg::privacy
