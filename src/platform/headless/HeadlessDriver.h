#pragma once
// Runs a World at a fixed frame time given by the caller, so every run is deterministic: the same
// calls give the same frames, the same times and the same log.
#include <cstdint>
#include <functional>

namespace bg {

class World;

class HeadlessDriver {
public:
    // A frame time that is not a positive finite number is refused with a logged error; 1/60 s is
    // used instead.
    explicit HeadlessDriver(World& world, double frameTime = 1.0 / 60.0);

    double frameTime() const { return frameTime_; }
    void setFrameTime(double seconds);
    // When set (the default), a run stops after the frame in which the game asked to quit (a quit
    // asked for before the run began does not stop it).
    bool stopOnQuit = true;

    // Runs up to `frames` frames; returns how many ran.
    int run(int frames);
    // Runs as many frames as `seconds` of real time take at the frame time (rounded up, so at
    // least that much time passes); returns how many ran.
    int runSeconds(double seconds);
    // Runs frames until `done()` is true after a frame, at most `maxFrames`; true if it became so.
    bool runUntil(const std::function<bool()>& done, int maxFrames);

    std::int64_t framesRun() const { return framesRun_; }

private:
    bool step(bool quitBefore);  // one frame; false if the run should stop
    World& world_;
    double frameTime_;
    std::int64_t framesRun_ = 0;
};

}  // namespace bg
