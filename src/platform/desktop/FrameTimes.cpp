/*
 * Keeps the real and processor times of recent frames in two rings that share one index, and sums
 * them up on demand. begin() stores both clocks and record() adds the differences, so each
 * record() needs its own begin() first. Frame times can also be given straight to add().
 */
#include "platform/desktop/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace bg {
namespace {

double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Nearest rank: the smallest time that at least `share` of the frames do not exceed.
double rank(const std::vector<double>& sorted, double share) {
    // For 5 frames and a share of 0.5, 2.5 rounds up to rank 3, the third smallest. The lower
    // clamp keeps a rank of 0 from indexing before the start; the list must not be empty.
    const auto r = std::size_t(std::ceil(share * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(r, 1, sorted.size()) - 1];
}

}  // namespace

void FrameTimes::begin() {
    startMs_ = clockMs(CLOCK_MONOTONIC);
    startCpuMs_ = clockMs(CLOCK_PROCESS_CPUTIME_ID);
}

void FrameTimes::record() { add(clockMs(CLOCK_MONOTONIC) - startMs_, clockMs(CLOCK_PROCESS_CPUTIME_ID) - startCpuMs_); }

void FrameTimes::add(double ms, double cpuMs) {
    ms_[at_] = ms;
    cpuMs_[at_] = cpuMs;
    at_ = (at_ + 1) % ms_.size();
    count_ = std::min(count_ + 1, int(ms_.size()));
}

FrameTimes::Summary FrameTimes::summary() const {
    Summary s;
    s.frames = count_;
    if (count_ == 0) return s;
    // Until the ring is full only its first count_ slots hold frames; afterwards all do. Sorting
    // makes the wrap position irrelevant.
    std::vector<double> sorted(ms_.begin(), ms_.begin() + count_);
    std::sort(sorted.begin(), sorted.end());
    s.medianMs = rank(sorted, 0.5);
    s.p99Ms = rank(sorted, 0.99);
    s.worstMs = sorted.back();
    // Sorted separately, so the processor median may come from a different frame than the
    // real-time median.
    sorted.assign(cpuMs_.begin(), cpuMs_.begin() + count_);
    std::sort(sorted.begin(), sorted.end());
    s.cpuMedianMs = rank(sorted, 0.5);
    s.cpuP99Ms = rank(sorted, 0.99);
    return s;
}

std::string FrameTimes::line(int windowW, int windowH, int sceneW, int sceneH) const {
    const Summary s = summary();
    char text[256];
    if (s.frames == 0) {
        std::snprintf(text, sizeof text, "frame-stats: no frame was drawn");
    } else {
        std::snprintf(text, sizeof text,
                      "frame-stats: %d frames, window %dx%d, 3D view %dx%d: median %.2f ms, p99 %.2f ms, worst %.2f ms; "
                      "processor median %.2f ms, p99 %.2f ms",
                      s.frames, windowW, windowH, sceneW, sceneH, s.medianMs, s.p99Ms, s.worstMs, s.cpuMedianMs,
                      s.cpuP99Ms);
    }
    return text;
}

}  // namespace bg
