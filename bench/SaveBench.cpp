// Saving and verifying the customization record: the engine's path against the bare work it
// cannot avoid (hash the bytes, replace the file crash-safely, read it back).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/base/Sha256.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/SaveData.h"

namespace bg {
namespace {

// A temp data folder holding a seeded record's save file, for the length of one benchmark.
class SaveFolder {
public:
    SaveFolder() : previous_(DataFolder::path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "babygame-savebench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp folder");
        folder_ = pattern;
        DataFolder::set(folder_);
        SaveData::Instance = std::make_shared<SaveData>();
        PlayerData catalogue;
        catalogue.clothPrice = {0, 150, 300, 450, 600};
        catalogue.hairPrice = {0, 100, 200, 300, 400};
        catalogue.eyePrice = {0, 50, 100, 150, 200};
        catalogue.currentCloth = catalogue.currentHair = catalogue.currentEye = 1;
        if (!seedFromPlayerData(*SaveData::Instance, catalogue) || !GSF_SaveLoad::SaveProgress()) {
            throw std::runtime_error("cannot write the seeded save file");
        }
    }
    ~SaveFolder() {
        DataFolder::set(previous_);
        std::filesystem::remove_all(folder_);
        SaveData::Instance = std::make_shared<SaveData>();
    }
    std::string path() const { return joinPath(folder_, GSF_SaveLoad::kFileName); }

private:
    std::string previous_;
    std::string folder_;
};

void BM_SaveVerify_Engine(benchmark::State& state) {
    SaveFolder folder;
    const bool logWasOn = Log::enabled();
    Log::setEnabled(false);
    for (auto _ : state) {
        GSF_SaveLoad::SaveProgress();
        GSF_SaveLoad::LoadProgress();
        benchmark::DoNotOptimize(SaveData::Instance->hashOfSaveData);
    }
    Log::setEnabled(logWasOn);
}

void BM_SaveVerify_Raw(benchmark::State& state) {
    SaveFolder folder;
    const std::string path = folder.path();
    const std::string bytes = readFile(path, GSF_SaveLoad::kMaxFileBytes).value();
    for (auto _ : state) {
        std::string hash = sha256Hex(bytes);
        benchmark::DoNotOptimize(hash);
        if (!replaceFile(path, bytes)) state.SkipWithError("write failed");
        auto back = readFile(path, GSF_SaveLoad::kMaxFileBytes);
        benchmark::DoNotOptimize(back);
    }
}

BENCHMARK(BM_SaveVerify_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveVerify_Raw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg
