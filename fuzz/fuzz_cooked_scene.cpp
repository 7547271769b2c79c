// Cooked scenes come from a folder anyone can write to: any bytes must be refused or build a scene
// whole, and a payload forged under matching hashes must build whole or leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SceneFuzzing.h"
#include "core/content/AssetLibrary.h"
#include "core/content/CookedScene.h"
#include "core/models/Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bg::fuzzing::registerSceneTypes();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)bg::cookedMismatch(bytes, 0);
    // Past the hashes: the payload sealed as if it were whole, as a forger would.
    const std::string sealed =
        bg::sealCooked(size >= bg::kCookedHeaderBytes ? bytes.substr(bg::kCookedHeaderBytes) : bytes, 0, 0);
    bg::AssetLibrary assets;
    assets.add(std::make_shared<bg::AudioClip>("click", 0.25));
    bg::World world;
    std::vector<bg::SceneObject*> roots;
    std::string why;
    if (bg::buildCookedScene(world, sealed, assets, why, &roots)) {
        bg::fuzzing::runBuiltScene(world, roots);
    } else if (world.objectCount() != 0) {
        __builtin_trap();  // a refused payload left objects behind
    }
    return 0;
}
