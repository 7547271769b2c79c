#pragma once
// The developer panel (F1): simulated network reachability and ping, the ad network's fill and
// latency (when one is attached), the time scale, the preference store (view, edit, delete), the
// log, and a graph of recent frame times. Drawn with Dear ImGui windows over the game.
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/Log.h"

namespace bg {

class World;
class HeadlessNetwork;
class AdOverlaySource;

// Keeps the last lines of the log for the panel. Any thread may write.
class RecentLog final : public LogSink {
public:
    explicit RecentLog(std::size_t keep = 300) : keep_(keep) {}
    void write(const LogEntry& entry) override;
    std::deque<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    std::size_t keep_;
    std::deque<std::string> lines_;
};

class DeveloperPanel {
public:
    DeveloperPanel(HeadlessNetwork& network, std::shared_ptr<RecentLog> log) : network_(network), log_(std::move(log)) {}

    bool visible = false;
    void toggle() { visible = !visible; }
    void setAdSource(AdOverlaySource* source) { ads_ = source; }
    // Called once per frame with the real time the last frame took.
    void recordFrame(double seconds);
    // Between ImGui::NewFrame and ImGui::Render.
    void draw(World& world);

private:
    HeadlessNetwork& network_;
    std::shared_ptr<RecentLog> log_;
    AdOverlaySource* ads_ = nullptr;
    float frameMs_[240] = {};
    int frameAt_ = 0;
    int pingMs_ = 40;
    bool pingAnswers_ = true;
    char newKey_[64] = {};
    char newValue_[128] = {};
    int newType_ = 0;
};

}  // namespace bg
