// Scene files come from content folders: any text must load whole or report problems and build
// nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "SceneFuzzing.h"
#include "core/content/AssetLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bg::fuzzing::registerSceneTypes();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bg::AssetLibrary assets;
    std::vector<bg::ContentProblem> problems;
    bg::World world;
    std::vector<bg::SceneObject*> roots;
    if (bg::loadSceneText(world, text, "fuzz.json", assets, problems, &roots)) bg::fuzzing::runBuiltScene(world, roots);
    return 0;
}
