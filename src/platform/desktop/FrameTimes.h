#pragma once
// The time each of the last frames took to make (events, world, drawing, swap; not the wait that
// paces frames), summed up as a median and a 99th percentile: `babygame play --frame-stats N`.
// Beside the real time, the processor time the whole process spent on each frame (all its
// threads, the rasteriser's included): on a busy machine the real time also counts the time other
// programs held the cores, the processor time does not.
#include <string>
#include <vector>

namespace bg {

class FrameTimes {
public:
    explicit FrameTimes(int keep) : ms_(std::size_t(keep > 0 ? keep : 1)), cpuMs_(ms_.size()) {}
    // Call at the start of a frame, then record() at its end.
    void begin();
    void record();
    // One frame's real and processor time.
    void add(double ms, double cpuMs);
    int count() const { return count_; }
    struct Summary {
        int frames = 0;
        double medianMs = 0, p99Ms = 0, worstMs = 0;
        double cpuMedianMs = 0, cpuP99Ms = 0;
    };
    Summary summary() const;
    // "frame-stats: N frames, window WxH, 3D view WxH: median X ms, p99 Y ms, worst Z ms; processor
    // median X ms, p99 Y ms", or a line saying that no frame was drawn.
    std::string line(int windowW, int windowH, int sceneW, int sceneH) const;

private:
    std::vector<double> ms_, cpuMs_;
    double startMs_ = 0, startCpuMs_ = 0;
    std::size_t at_ = 0;
    int count_ = 0;
};

}  // namespace bg
