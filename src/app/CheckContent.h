#pragma once
// `babygame check-content [DIR]`: loads every scene of a content folder through the scene loader
// (fields, references, event targets and operations, asset names), checks that every asset file
// named in assets.json exists and every model reads with the meshes, slots and clips it is used
// for, runs the content checks every game module declares (RunModule::checkContent: the values
// that have to agree between scenes or with a rule of the code), and walks every scene's events
// for loops.
#include <ostream>
#include <string>
#include <vector>

#include "core/content/AssetLibrary.h"

namespace bg {

// Every problem found in the folder, in the loader's form (file, object path, field, message).
// `warnings`, when given, gets what is legal but likely a mistake: siblings that share a name.
std::vector<ContentProblem> checkContent(const std::string& dir, std::vector<ContentProblem>* warnings = nullptr);

// Prints each warning, then each problem, on its own line to `out`; returns kBadInput if there
// was a problem, else kPassed (a clean folder prints nothing).
int runCheckContent(const std::string& dir, std::ostream& out);

}  // namespace bg
