#include "app/Cook.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "app/CheckContent.h"
#include "app/Program.h"
#include "app/RunSetup.h"
#include "app/Runner.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/content/CookedScene.h"
#include "core/content/SceneFile.h"

namespace bg {
namespace {

// Held on the cooked folder while it is written. Plays started side by side (the tests start
// several at once) and a cook job would otherwise write the same files together, through the same
// temporary names, and fail each other's renames: the first to take it cooks, the others wait and
// then find the cooked files current. Readers need none: each file is replaced whole. The kernel
// lets go of it when its process ends, however it ends.
class CookLock {
public:
    explicit CookLock(const std::string& folder) {
        if (!makeFolders(folder, nullptr)) return;  // the cook reports the folder it cannot make
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~CookLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    CookLock(const CookLock&) = delete;
    CookLock& operator=(const CookLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

int runCook(const std::string& dir, const std::string& outDir, bool ifStale, std::ostream& out) {
    const std::string folder = outDir.empty() ? defaultCookedFolder(dir) : outDir;
    registerGameTypes();
    auto current = [&] {
        if (!ifStale || !cookedContentIsCurrent(dir, folder)) return false;
        out << "The cooked scenes in " << folder << " are current\n";
        return true;
    };
    if (current()) return kPassed;
    // Every problem check-content finds, in its words: a folder it rejects is not cooked.
    std::vector<ContentProblem> warnings;
    std::vector<ContentProblem> problems = checkContent(dir, &warnings);
    for (const ContentProblem& w : warnings) out << w.text() << '\n';
    for (const ContentProblem& p : problems) out << p.text() << '\n';
    if (!problems.empty()) {
        out << "Nothing cooked: the content folder has problems\n";
        return kBadInput;
    }
    const CookLock lock(folder);
    if (current()) return kPassed;  // cooked by another while this one waited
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
        const CookLock lock(folder);
        // Another play may have cooked them while this one waited for the lock.
        if (!cookedContentIsCurrent(dir, folder)) {
            CookResult result = cookContent(dir, folder);
            if (!result.ok) Log::warning("The scenes of " + dir + " were not cooked; they load from their JSON");
        }
    }
    content.useCookedFolder(folder);
}

}  // namespace bg
