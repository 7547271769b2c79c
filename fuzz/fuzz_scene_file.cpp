// Scene files come from content folders: any text must load whole or report problems and build
// nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsTypes.h"
#include "audio/AudioTypes.h"
#include "core/content/AssetLibrary.h"
#include "core/models/CoreTypes.h"
#include "core/base/Log.h"
#include "core/content/SceneFile.h"
#include "core/World.h"
#include "progress/ProgressTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        bg::Log::setEnabled(false);
        bg::registerCoreTypes();
        bg::registerProgressTypes();
        bg::registerAudioGameTypes();
        bg::registerAnalyticsTypes();
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bg::AssetLibrary assets;
    std::vector<bg::ContentProblem> problems;
    bg::World world;
    std::vector<bg::SceneObject*> roots;
    if (bg::loadSceneText(world, text, "fuzz.json", assets, problems, &roots)) {
        (void)bg::saveScene(roots);
        for (int i = 0; i < 3; ++i) world.frame(1.0 / 60.0);
    }
    return 0;
}
