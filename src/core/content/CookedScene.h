#pragma once
// Cooked scenes: a scene file checked once and written in a binary form that builds without
// parsing or checking anything (docs/cooked-scenes.md describes the bytes).
//
// A cooked file starts with a header naming what it was cooked from: the cooked format's version,
// a hash of the scene file's text and a hash of the description of every component type it uses
// (fields, their kinds and enum names, operations). A loader uses a cooked file only when all
// three match what it has now and the payload's own hash matches its bytes; anything else (a
// missing, truncated, tampered, older or stale file) leaves the scene to its JSON. The payload's
// reader still checks every length and index, so even a file forged with matching hashes builds
// the scene whole or not at all, never reading past its end.
//
// `babygame cook [DIR] [--out DIR]` (cookContent) checks every scene of a content folder with the
// loader's own check, reporting every problem in the same words, and writes one cooked file per
// scene only when the whole folder is clean.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content/AssetLibrary.h"
#include "core/World.h"

namespace bg {

constexpr std::uint32_t kCookedFormat = 1;
constexpr std::size_t kCookedHeaderBytes = 40;
constexpr char kCookedMagic[8] = {'B', 'G', 'C', 'O', 'O', 'K', 'E', 'D'};

// XXH64 with seed 0: the hash of the header's three hashes.
std::uint64_t hash64(std::string_view bytes);

// The hash of the descriptions of these component types (each type's name, fields with their
// kinds, enum names and record fields, and operations with their argument kinds), in this order.
std::uint64_t typeTableHash(const std::vector<const TypeInfo*>& types);

// Header + payload, the payload's hash filled in.
std::string sealCooked(std::string_view payload, std::uint64_t contentHash, std::uint64_t typeHash);

// Empty when `cooked` is whole, of this format, cooked from a scene text of `contentHash` and its
// types are described as the registry describes them now; else why not, for the log.
std::string cookedMismatch(std::string_view cooked, std::uint64_t contentHash);

// Builds what cookedMismatch accepted, as loading the scene's text would (the same objects, fields,
// references and active flags, the lifecycle calls in the same order). False, with nothing of it
// left in the world and `why` set, if the payload is damaged or names an asset `assets` lacks.
// With `staged`, the roots are left inactive and *staged applies their authored flags later.
bool buildCookedScene(World& world, std::string_view cooked, AssetLibrary& assets, std::string& why,
                      std::vector<SceneObject*>* roots = nullptr, std::function<void()>* staged = nullptr);

// The cooked form of a scene text: the loader's whole check first (the same problems, in the same
// words, as loading it reports), then the bytes. False with problems if the text would not load;
// false with `uncookable` set (no problems) if a field it sets has a kind with no cooked form.
bool cookSceneText(std::string_view text, const std::string& fileName, AssetLibrary& assets, std::uint64_t contentHash,
                   std::vector<ContentProblem>& problems, std::string& cooked, std::string& uncookable);

// A scene's content hash: its text's hash64 with its asset library's (the hash64 of assets.json's
// text in a content folder), so that a cooked file goes stale when either changes.
std::uint64_t sceneContentHash(std::string_view sceneText, std::uint64_t assetsHash);

// Cooked files are capped like scene texts, with room for a binary form larger than its text.
constexpr std::size_t kMaxCookedBytes = 16u << 20;

// Where a scene file's cooked form lives in a cooked folder: "scenes/menu.json" -> "scenes/menu.cooked".
std::string cookedFileName(const std::string& sceneFile);
// A content folder's cooked folder unless told otherwise: DIR/cooked (never committed).
std::string defaultCookedFolder(const std::string& contentDir);

struct CookResult {
    bool ok = false;  // every scene checked clean (the files are written only then)
    std::vector<ContentProblem> problems;
    std::vector<std::string> written;    // cooked files, relative to the cooked folder
    std::vector<std::string> uncooked;   // "scenes/x.json: why", left to their JSON
};
// Checks every scene of the content folder and writes their cooked files into `outDir`
// (defaultCookedFolder when empty), each written crash-safely.
CookResult cookContent(const std::string& dir, const std::string& outDir);
// True if every scene of the folder has a cooked file in `outDir` that matches its text and the
// types registered now (what the game checks before it cooks the shipped content).
bool cookedContentIsCurrent(const std::string& dir, const std::string& outDir);

}  // namespace bg
