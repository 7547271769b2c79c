#pragma once
// The player's privacy choice, one at a time: a consent ("PrivacyPolicy" and "PolicyAccept", the
// two front-ends' flags) or a decline ("PrivacyDeclined"). Each is written in one transaction that
// clears the other. The ads and analytics start-up read it at the next launch; a decline also stops
// analytics events at once.
namespace bg::privacy {

void recordDecline();
void recordConsent();
// Either consent flag is set and no decline is.
bool consented();

}  // namespace bg::privacy
