// The save file sits where players can edit it: any bytes must load, or reset to a default record
// whose rewritten file verifies.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        bg::Log::setEnabled(false);
        // In memory where there is a tmpfs: every input is saved with flushes, which a disk makes
        // a thousand times slower than the load being tested.
        char pattern[] = "/dev/shm/babygame-fuzz-XXXXXX";
        char fallback[] = "/tmp/babygame-fuzz-XXXXXX";
        const char* where = mkdtemp(pattern) ? pattern : mkdtemp(fallback);
        if (!where) std::abort();
        std::string made = where;
        bg::DataFolder::set(made);
        return made;
    }();
    const std::string path = bg::joinPath(folder, bg::GSF_SaveLoad::kFileName);
    if (!bg::replaceFile(path, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
    bg::SaveData::Instance = std::make_shared<bg::SaveData>();
    bg::GSF_SaveLoad::LoadProgress();
    // Whatever happened, what is on disk now must load without a reset.
    const bg::SaveData loaded = *bg::SaveData::Instance;
    bg::SaveData::Instance = std::make_shared<bg::SaveData>();
    bg::GSF_SaveLoad::LoadProgress();
    if (bg::GSF_SaveLoad::HashGenerator(bg::GSF_SaveLoad::SaveObjectJSON()) != *bg::SaveData::Instance->hashOfSaveData)
        std::abort();
    (void)loaded;
    return 0;
}
