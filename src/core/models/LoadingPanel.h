#pragma once
// The asynchronous scene load behind a loading panel, as every menu screen shows it:
//  1. activate the panel;
//  2. start the asynchronous load of the build index;
//  3. every frame until the load is done, show the progress on the text as the truncated
//     percentage followed by "%" ("0%", "37%", "100%") and, if there is a bar, the raw progress
//     (0..1) as the bar's fill.
// The scene switch happens when the loader finishes; the screen takes no further step, and the
// routine ends with its owner when the old scene goes. An unknown index is logged by the world
// and nothing is loaded (the panel stays up).
//
//     startRoutine(loadSceneBehindPanel(world(), 4, loadingPanel, loading_Text, LoadingBar), "load");
#include <string>

#include "core/Handle.h"
#include "core/Routine.h"

namespace bg {

class World;
class SceneObject;
class TextLabel;
class Image;

// "37%" for progress 0.379.
std::string loadingPercentText(float progress);

Routine loadSceneBehindPanel(World& world, int buildIndex, Weak<SceneObject> panel, Weak<TextLabel> text,
                             Weak<Image> bar);

}  // namespace bg
