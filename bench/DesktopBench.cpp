// One desktop frame offscreen at 1280x720 (SDL_VIDEODRIVER=offscreen, Mesa's software
// rasteriser): the crowd fixture scene (198 meshes, widgets, HUD marker, joystick) through the
// whole frame (events, world, 3D, widgets, swap) against a bare loop that clears and draws the
// very draws of that scene's 3D view (the same meshes, matrices, colours, textures, camera and
// light, in the same order, with the same shaders, so the same pixels are covered) recorded
// once, with no world, no widgets and no lookups. Counters: fps, p99 and median frame time
// (ms), the process's CPU time per frame over all threads (ms; steadier than wall time on a busy
// machine), and the time from opening the platform to the first frame on screen (ms).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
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

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void report(benchmark::State& state, std::vector<double>& ms, double cpuStart) {
    if (ms.empty()) return;
    state.counters["cpu_ms"] = (cpuMs() - cpuStart) / double(ms.size());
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
        ms.reserve(4096);
        const double cpu = cpuMs();
        for (auto _ : state) {
            auto t = std::chrono::steady_clock::now();
            desktop->pumpEvents();
            world.frame(1.0 / 60.0);
            desktop->drawFrame(world);
            desktop->present();
            glFinish();  // count the rasterising, not just the queueing
            ms.push_back(msSince(t));
        }
        report(state, ms, cpu);
        desktop->attach(nullptr);
        world.clear();
    }
}

void BM_DesktopFrame_BareDraw(benchmark::State& state) {
    registerGameTypes();
    std::vector<ContentProblem> problems;
    auto content = Content::open(kContent, problems);
    auto desktop = content ? openDesktop() : nullptr;
    if (!desktop) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    SceneRenderer::Recorded scene;
    {
        World world;
        world.setBuildList(content->buildList());
        world.openScene(kCrowdScene);
        world.frame(1.0 / 60.0);
        desktop->renderer().render(world, 1280, 720);
        scene = desktop->renderer().recordLast();
        world.clear();  // the renderer keeps the meshes and textures it made
    }
    state.counters["meshes"] = double(scene.draws.size());
    std::vector<double> ms;
    ms.reserve(4096);
    const double cpu = cpuMs();
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        desktop->renderer().drawBare(scene, 1280, 720);
        desktop->present();
        glFinish();
        ms.push_back(msSince(t));
    }
    report(state, ms, cpu);
}

BENCHMARK(BM_DesktopFrame_Game)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DesktopFrame_BareDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace bg
