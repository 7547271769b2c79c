#pragma once
// Resetting the player's progress to a fresh install's: every progress key of the catalogue
// (wallet, levels, characters, customization, reward box, ad test counter) and the save file.
// Settings, consent and the device's recorded resolution stay.
//
// Two stores are involved and no single write covers both, so the preference transaction is the
// one step that decides: it removes the progress keys, gives the starting coins again as a fresh
// install has them, and sets "ProgressResetPending", all or nothing. The save file is removed
// after it, and the mark last. Whenever the save file is loaded, `finishInterruptedReset` first
// removes a file that a killed reset left behind, so a reset once committed always ends complete,
// and one killed before it changed nothing.
//
// The customization record in memory goes back to the empty one a run starts with, until the next
// customization screen loads it; the caller reloads its scene so that every screen shows the fresh
// state. Main thread only.
namespace bg::progress {

// `startingCoins`: the grant a fresh install gets on consent; given again only if it had been
// given. Returns false (logged, nothing changed) if the preference transaction failed.
bool resetProgress(int startingCoins);
// Completes a committed reset whose save file may still be there. Returns whether there was one.
bool finishInterruptedReset();

}  // namespace bg::progress
