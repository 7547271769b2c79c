#pragma once
// The scripted runner: loads a content folder, opens a scene and plays a script against it with a
// fixed frame time, headless, printing a transcript (docs/scripting.md is the user's reference).
//
// A run is deterministic: the same content, script, seed and frame time print byte-identical
// transcripts. To keep it so the runner
//  - advances the world by exactly `frameTime` per frame and seeds `Random` before any scene is built;
//  - hands analytics dependency-check completions (which the SDK delivers on a worker thread) to
//    the main thread at the end of the frame in which they were asked for;
//  - writes no wall-clock time or address, and prints the temporary data folder of a run without
//    `--data-dir` as "<data>".
//
// Game-wide state belongs to the run (core/Run.h, built from the game's modules in app/Modules.cpp)
// and is put back at its end, together with the transcript's log sink, so runs can follow each
// other in one process: tests run the program in-process.
//
// Exit codes: kPassed; kFailed at the first failed expectation (or a command that could not be
// carried out), reported as "file:line: failed: ..."; kBadInput for bad script lines (all reported
// before anything runs), content problems, or bad options.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace bg {

inline constexpr int kPassed = 0;
inline constexpr int kFailed = 1;
inline constexpr int kBadInput = 2;

struct RunOptions {
    std::string contentDir;
    int scene = 0;              // build index opened at the start
    std::string scriptPath;
    std::string scriptName;     // how reports name the script; the path when empty
    std::string dataDir;        // empty: in-memory preferences and a temporary data folder
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 1;
};

// The preference database's file name inside the data folder.
inline constexpr const char* kPreferenceFileName = "preferences.db";
// Scripts larger than this are refused before parsing.
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

int runScript(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bg
