#pragma once
// Engine services that every backend without a device of its own behind them shares: the headless
// runs and tests, the desktop window and the web page. Each keeps what the game sets; nothing here
// touches the network.
//
// Starting values: quality levels VeryLow..Ultra at level 2, vsync 1, no frame rate target; a local
// network whose pings answer in 30 ms.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Services.h"

namespace bg {

class World;

// The quality settings: levels by name, the level, vsync and the frame rate target, as the game
// sets them (a backend applies what it can, as the desktop applies vsync to its window).
class QualitySettings final : public QualityService {
public:
    QualitySettings();
    // At least one name; an empty list is refused with a logged error. The level is clamped.
    void setLevelNames(std::vector<std::string> names);
    // Every setQualityLevel call as (index asked for, apply expensive changes).
    const std::vector<std::pair<int, bool>>& levelRequests() const { return levelRequests_; }
    int targetFrameRateWrites() const { return fpsWrites_; }

    const std::vector<std::string>& levelNames() const override { return names_; }
    int qualityLevel() const override { return level_; }
    void setQualityLevel(int index, bool applyExpensiveChanges = true) override;
    int vSyncCount() const override { return vSync_; }
    void setVSyncCount(int count) override;
    int targetFrameRate() const override { return fps_; }
    void setTargetFrameRate(int fps) override;

private:
    std::vector<std::string> names_;
    int level_ = 2;
    int vSync_ = 1;
    int fps_ = -1;
    int fpsWrites_ = 0;
    std::vector<std::pair<int, bool>> levelRequests_;
};

// Simulated network. A ping started while reachable and with a latency set answers once the
// attached World's real time has advanced by that many milliseconds, and never in the frame it
// was started; it reports the latency as its time. A ping started while not reachable, with no
// latency (nullopt), or with no World attached never answers. Settings changed later do not
// affect pings already in flight. The attached World must outlive the pings' use.
class SimulatedNetwork final : public NetworkService {
public:
    SimulatedNetwork();
    void setReachability(Reachability reachability) { reachability_ = reachability; }
    void setPingMs(std::optional<int> ms);
    std::optional<int> pingMs() const { return pingMs_; }
    void attach(const World* world);
    // Every address pinged, in order.
    const std::vector<std::string>& pingedAddresses() const { return pinged_; }

    Reachability reachability() const override { return reachability_; }
    std::shared_ptr<Ping> ping(std::string_view address) override;

    struct Clock {
        const World* world = nullptr;
    };

private:
    Reachability reachability_ = Reachability::LocalNetwork;
    std::optional<int> pingMs_ = 30;
    std::shared_ptr<Clock> clock_;  // shared with pings, so a ping outliving this stays safe
    std::vector<std::string> pinged_;
};

// The application of a program that runs its own frame loop: quitting asks the loop to end.
class LoopApplication final : public ApplicationService {
public:
    void quit() override;
    bool quitRequested() const override { return quitCount_ > 0; }
    int quitCount() const { return quitCount_; }

private:
    int quitCount_ = 0;
};

}  // namespace bg
