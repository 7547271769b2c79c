#pragma once
// The developer panel (F1): simulated network reachability and ping, the ad network's fill and
// latency (when one is attached), the time scale, the preference store (view, edit, delete), the
// log, and a graph of recent frame times with their worst and median and the frame rate. Drawn
// with Dear ImGui windows over the game; while the pointer is over the panel (or a press that began
// on it is held), the game gets no pointer input.
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/Log.h"

namespace bg {

class World;
class SimulatedNetwork;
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

// The recent frames at a glance: how many, the worst and median time, and frames per second.
struct FrameSummary {
    int frames = 0;
    float worstMs = 0;
    float medianMs = 0;
    float fps = 0;
};

class DeveloperPanel {
public:
    DeveloperPanel(SimulatedNetwork& network, std::shared_ptr<RecentLog> log) : network_(network), log_(std::move(log)) {}

    bool visible = false;
    void toggle() { visible = !visible; }
    void setAdSource(AdOverlaySource* source) { ads_ = source; }
    // Called once per frame with the real time the last frame took.
    void recordFrame(double seconds);
    FrameSummary frameSummary() const;
    // Between ImGui::NewFrame and ImGui::Render.
    void draw(World& world);
    // Whether a pointer event at (x, y) window pixels is the panel's: over it as last drawn, or
    // part of a press that began on it. Call with every pointer event, in order.
    bool takesPointer(bool press, bool release, float x, float y);

private:
    SimulatedNetwork& network_;
    std::shared_ptr<RecentLog> log_;
    AdOverlaySource* ads_ = nullptr;
    float frameMs_[240] = {};
    int frameAt_ = 0;
    int frameCount_ = 0;
    float x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;  // the panel's window as last drawn
    bool drawn_ = false;
    bool pressHeld_ = false;
    int pingMs_ = 40;
    bool pingAnswers_ = true;
    char newKey_[64] = {};
    char newValue_[128] = {};
    int newType_ = 0;
};

}  // namespace bg
