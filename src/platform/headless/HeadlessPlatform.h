#pragma once
// The headless backend: a settable fake of every engine service and a recording audio device,
// installed for as long as the platform lives.
//
//     World world;
//     HeadlessPlatform platform(&world);      // installs; the destructor uninstalls
//     platform.setSystemMemoryMB(3000);
//     platform.setReachability(Reachability::NotReachable);
//     HeadlessDriver(world, 1.0 / 60).run(120);
//     EXPECT_EQ(platform.openedUrls().size(), 1u);
//
// Uninstalling restores the built-in defaults only where this platform's service is still the
// one installed. The attached World is the clock of simulated pings (see SimulatedNetwork) and moves the local
// clock on (see HeadlessClock).
#include <optional>
#include <string>
#include <vector>

#include "core/Services.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessServices.h"

namespace bg {

class World;

class HeadlessPlatform {
public:
    explicit HeadlessPlatform(World* world = nullptr);
    // Not installed until install() (a backend that installs it into a run).
    struct NotInstalled {};
    explicit HeadlessPlatform(NotInstalled) {}
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    void install();
    void uninstall();
    bool installed() const { return installed_; }
    void attach(World* world);

    HeadlessScreen& screen() { return screen_; }
    QualitySettings& quality() { return quality_; }
    HeadlessDevice& device() { return device_; }
    SimulatedNetwork& network() { return network_; }
    HeadlessBrowser& browser() { return browser_; }
    LoopApplication& application() { return application_; }
    HeadlessClock& clock() { return clock_; }
    HeadlessAudioDevice& audio() { return audio_; }

    // The settings a scripted run gives.
    void setSystemMemoryMB(int mb) { device_.setSystemMemoryMB(mb); }
    void setScreen(int width, int height) { screen_.setScreen(width, height); }
    void setSafeArea(float x, float y, float width, float height) { screen_.setSafeArea(x, y, width, height); }
    void setReachability(Reachability reachability) { network_.setReachability(reachability); }
    // Latency of later pings in milliseconds; nullopt: they never answer.
    void setPingMs(std::optional<int> ms) { network_.setPingMs(ms); }
    void setPlatform(PlatformKind kind) { device_.setPlatform(kind); }
    void setLocalTime(LocalSeconds t) { clock_.set(t); }

    // What the game did.
    const std::vector<std::string>& openedUrls() const { return browser_.openedUrls(); }
    bool quitRequested() const { return application_.quitRequested(); }

private:
    HeadlessScreen screen_;
    QualitySettings quality_;
    HeadlessDevice device_;
    SimulatedNetwork network_;
    HeadlessBrowser browser_;
    LoopApplication application_;
    HeadlessClock clock_;
    HeadlessAudioDevice audio_;
    bool installed_ = false;
};

}  // namespace bg
