#pragma once
// The player's settings, read from the preference store (keys in PrefKeys.h). Every setting that is
// absent, or holds a value outside its range, reads as the game as it always was: full volumes,
// 100 % text, timed levels timed, everything moving, and no privacy choice declined.
//
// Text size and the two channel volumes belong to the engine (every label, every source), so a run
// keeps them in step with the store: `follow` adds a world system that applies what the store holds
// before each frame's updates, whoever wrote it (the settings panel, a script, an earlier launch).
// The other settings are read where they act.
#include <array>

namespace bg {
class World;
}

namespace bg::settings {

inline constexpr int kTextSteps = 3;
// Text size of each "TextScale" step.
inline constexpr std::array<float, kTextSteps> kTextScales{1.0f, 1.25f, 1.5f};

// "TextScale" as a step, 0..2; any other stored value reads as 0.
int textScaleStep();
float musicVolume();    // "MusicVol", 0..1, default 1
float effectsVolume();  // "SFXVol", 0..1, default 1
bool relaxedMode();     // "RelaxedMode" == 1
bool reducedMotion();   // "ReducedMotion" == 1
bool privacyDeclined(); // "PrivacyDeclined" == 1
// How long a glide of `seconds` takes: 0 (a cut) in reduced motion.
inline double motionSeconds(double seconds) { return reducedMotion() ? 0.0 : seconds; }

// Sets the labels' text scale and the music and effects channels from the store now.
void applyStored();
// Keeps `world` applying them before the updates of every frame.
void follow(World& world);

}  // namespace bg::settings
