#pragma once
// What the scene fuzz targets share: the game's component types registered once, with the log off
// (every refused input would log), and what they do with a scene that built.
#include <vector>

#include "analytics/AnalyticsTypes.h"
#include "audio/AudioTypes.h"
#include "core/base/Log.h"
#include "core/content/SceneFile.h"
#include "core/models/CoreTypes.h"
#include "core/World.h"
#include "progress/ProgressTypes.h"

namespace bg::fuzzing {

inline void registerSceneTypes() {
    static const bool ready = [] {
        Log::setEnabled(false);
        registerCoreTypes();
        registerProgressTypes();
        registerAudioGameTypes();
        registerAnalyticsTypes();
        return true;
    }();
    (void)ready;
}

// A scene that built is written back and runs a few frames, as a game would run it.
inline void runBuiltScene(World& world, const std::vector<SceneObject*>& roots) {
    (void)saveScene(roots);
    for (int i = 0; i < 3; ++i) world.frame(1.0 / 60.0);
}

}  // namespace bg::fuzzing
