#pragma once
// `babygame cook`: a content folder's scenes in their cooked form (core/content/CookedScene.h,
// docs/cooked-scenes.md).
#include <ostream>
#include <string>

namespace bg {

class Content;

// Checks the folder as check-content does, printing the same lines; with no problem writes every
// scene's cooked file into `outDir` (DIR/cooked when empty) and says how many. `ifStale`: nothing
// is checked or written when every cooked file is already current. kPassed, or kBadInput when the
// folder has problems (nothing is written then) or a file cannot be written.
int runCook(const std::string& dir, const std::string& outDir, bool ifStale, std::ostream& out);

// For the desktop program: when `dir` is the shipped game's folder, cooks it into its cooked folder
// if a file there is missing or stale, then has `content` load from it. Any other folder is left
// as it is (nothing is written into it). A folder with problems is left uncooked (loading reports
// them as ever).
void useCookedShippedScenes(Content& content, const std::string& dir);

}  // namespace bg
