#include "support/KillSweep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "support/FileFaultsForTests.h"

namespace bg::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFinished = 0;
constexpr int kKilled = 86;
constexpr int kNeverArmed = 87;

class KillBeforeOperation final : public ScopedFileFaults {
public:
    explicit KillBeforeOperation(int at) : at_(at) {}
    int before(FileOp op, std::string_view) override {
        if (op == FileOp::Read || op == FileOp::Stat || op == FileOp::Close) return 0;
        if (++count_ == at_) ::_exit(kKilled);
        return 0;
    }

private:
    int at_;
    int count_ = 0;
};

}  // namespace

int killAtEveryWrite(const std::string& seed, const std::string& folder,
                     const std::function<void(const std::string& folder, const std::function<void()>& arm)>& session,
                     const std::function<void(int kill)>& check) {
    for (int n = 1;; ++n) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        // The child's own temporary folders (a run makes one) go beside the data folder, where
        // this process can remove them: a killed child never removes its own.
        const std::string childTemp = folder + ".tmp";
        fs::create_directories(childTemp, ec);
        if (!ec) fs::copy(seed, folder, fs::copy_options::recursive, ec);
        if (ec) {
            ADD_FAILURE() << "cannot copy " << seed << " to " << folder << ": " << ec.message();
            return -1;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return -1;
        }
        if (child == 0) {
            ::setenv("TMPDIR", childTemp.c_str(), 1);
            bool armed = false;
            std::unique_ptr<KillBeforeOperation> killer;
            try {
                session(folder, [&] {
                    killer = std::make_unique<KillBeforeOperation>(n);
                    armed = true;
                });
            } catch (...) {
                ::_exit(kNeverArmed + 1);
            }
            // No destructors: the child's copy of the test process must not tear down its state.
            ::_exit(armed ? kFinished : kNeverArmed);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        fs::remove_all(childTemp, ec);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != kKilled && code != kFinished) {
            ADD_FAILURE() << "round " << n << ": the session ended with status " << status;
            return -1;
        }
        SCOPED_TRACE(code == kKilled ? "killed before disk operation " + std::to_string(n) : "not killed");
        check(code == kKilled ? n : 0);
        if (code == kFinished || ::testing::Test::HasFailure()) return n - 1;
    }
}

}  // namespace bg::test
