// One desktop frame offscreen at 1280x720 (SDL_VIDEODRIVER=offscreen, Mesa's software
// rasteriser): the crowd fixture scene (198 meshes, widgets, HUD marker, joystick) through the
// whole frame (events, world, 3D, widgets, swap) against a bare loop that clears and draws the
// same number of cubes with the same shader. Counters: fps, p99 and median frame time (ms), and
// the time from opening the platform to the first frame on screen (ms).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/RunSetup.h"
#include "core/World.h"
#include "core/content/SceneFile.h"
#include "core/models/Tween.h"
#include "platform/desktop/DesktopPlatform.h"

namespace bg {
namespace {

const std::string kContent = std::string(BABYGAME_SOURCE_DIR) + "/tests/platform/desktop/content";
constexpr int kCrowdScene = 2;

std::unique_ptr<DesktopPlatform> openDesktop() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    return DesktopPlatform::open(options, kContent, error);
}

void report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2];
    double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["p99_over_median"] = p99 / median;
    state.counters["fps"] = benchmark::Counter(double(ms.size()), benchmark::Counter::kIsRate);
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_DesktopFrame_Game(benchmark::State& state) {
    auto start = std::chrono::steady_clock::now();
    registerGameTypes();
    std::vector<ContentProblem> problems;
    auto content = Content::open(kContent, problems);
    auto desktop = content ? openDesktop() : nullptr;
    if (!desktop) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    {
        World world;
        TweenSystem tweens(world);
        world.setBuildList(content->buildList());
        desktop->attach(&world);
        world.openScene(kCrowdScene);
        world.frame(1.0 / 60.0);
        desktop->drawFrame(world);
        desktop->present();
        glFinish();
        state.counters["first_frame_ms"] = msSince(start);
        std::vector<double> ms;
        for (auto _ : state) {
            auto t = std::chrono::steady_clock::now();
            desktop->pumpEvents();
            world.frame(1.0 / 60.0);
            desktop->drawFrame(world);
            desktop->present();
            glFinish();  // count the rasterising, not just the queueing
            ms.push_back(msSince(t));
        }
        report(state, ms);
        desktop->attach(nullptr);
        world.clear();
    }
}

void BM_DesktopFrame_BareDraw(benchmark::State& state) {
    auto desktop = openDesktop();
    if (!desktop) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const int meshes = 198;  // the crowd scene's: floor, player and 196 props
    std::vector<double> ms;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        desktop->renderer().drawBare(meshes, 1280, 720);
        desktop->present();
        glFinish();
        ms.push_back(msSince(t));
    }
    report(state, ms);
}

BENCHMARK(BM_DesktopFrame_Game)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DesktopFrame_BareDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace bg
