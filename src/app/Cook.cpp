#include "app/Cook.h"

#include "app/CheckContent.h"
#include "app/Program.h"
#include "app/RunSetup.h"
#include "app/Runner.h"
#include "core/base/Log.h"
#include "core/content/CookedScene.h"
#include "core/content/SceneFile.h"

namespace bg {

int runCook(const std::string& dir, const std::string& outDir, bool ifStale, std::ostream& out) {
    const std::string folder = outDir.empty() ? defaultCookedFolder(dir) : outDir;
    registerGameTypes();
    if (ifStale && cookedContentIsCurrent(dir, folder)) {
        out << "The cooked scenes in " << folder << " are current\n";
        return kPassed;
    }
    // Every problem check-content finds, in its words: a folder it rejects is not cooked.
    std::vector<ContentProblem> warnings;
    std::vector<ContentProblem> problems = checkContent(dir, &warnings);
    for (const ContentProblem& w : warnings) out << w.text() << '\n';
    for (const ContentProblem& p : problems) out << p.text() << '\n';
    if (!problems.empty()) {
        out << "Nothing cooked: the content folder has problems\n";
        return kBadInput;
    }
    CookResult result = cookContent(dir, folder);
    for (const ContentProblem& p : result.problems) out << p.text() << '\n';
    for (const std::string& u : result.uncooked) out << u << " (left to its JSON)\n";
    out << "Cooked " << result.written.size() << (result.written.size() == 1 ? " scene" : " scenes") << " into "
        << folder << '\n';
    return result.ok ? kPassed : kBadInput;
}

void useCookedShippedScenes(Content& content, const std::string& dir) {
    if (dir != gameContentDir()) return;
    const std::string folder = defaultCookedFolder(dir);
    if (!cookedContentIsCurrent(dir, folder)) {
        CookResult result = cookContent(dir, folder);
        if (!result.ok) Log::warning("The scenes of " + dir + " were not cooked; they load from their JSON");
    }
    content.useCookedFolder(folder);
}

}  // namespace bg
