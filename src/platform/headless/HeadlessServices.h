#pragma once
// Settable fakes of the engine services for headless runs and tests. Each keeps what the game
// sets, takes its device facts from setters, and records the calls a test wants to check.
// Nothing here touches the network, a display or a browser.
//
// Starting values: a 1280 x 720 display at 96 dpi, full screen, the whole screen safe; quality
// levels VeryLow..Ultra at level 2, vsync 1, no frame rate target; 4096 MB on PlatformKind::Headless;
// a local network whose pings answer in 30 ms; the local clock at 2024-01-01 12:00:00.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"

namespace bg {

class World;

class HeadlessScreen final : public ScreenService {
public:
    struct ResolutionChange {
        int width, height;
        bool fullScreen;
        friend bool operator==(const ResolutionChange&, const ResolutionChange&) = default;
    };

    // The display: its mode and, as on a fresh start, the rendering size. Non-positive sizes are
    // refused with a logged error.
    void setScreen(int width, int height);
    // Until set, the safe area is the whole rendering size.
    void setSafeArea(float x, float y, float width, float height);
    void setDpi(float dpi) { dpi_ = dpi; }
    // Every accepted setResolution call, in order.
    const std::vector<ResolutionChange>& resolutionChanges() const { return changes_; }

    Resolution currentResolution() const override { return display_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool fullScreen() const override { return fullScreen_; }
    void setFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
    void setResolution(int width, int height, bool fullScreen) override;
    ScreenRect safeArea() const override;
    int sleepTimeout() const override { return sleep_; }
    void setSleepTimeout(int seconds) override { sleep_ = seconds; }
    float dpi() const override { return dpi_; }

private:
    Resolution display_{1280, 720};
    int width_ = 1280, height_ = 720;
    bool fullScreen_ = true;
    std::optional<ScreenRect> safeArea_;
    int sleep_ = kSystemSleep;
    float dpi_ = 96.0f;
    std::vector<ResolutionChange> changes_;
};

class HeadlessQuality final : public QualityService {
public:
    HeadlessQuality();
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

class HeadlessDevice final : public DeviceService {
public:
    void setSystemMemoryMB(int mb) { memoryMB_ = mb; }
    void setPlatform(PlatformKind kind) { platform_ = kind; }

    int systemMemoryMB() const override { return memoryMB_; }
    PlatformKind platform() const override { return platform_; }

private:
    int memoryMB_ = 4096;
    PlatformKind platform_ = PlatformKind::Headless;
};

// Simulated network. A ping started while reachable and with a latency set answers once the
// attached World's real time has advanced by that many milliseconds, and never in the frame it
// was started; it reports the latency as its time. A ping started while not reachable, with no
// latency (nullopt), or with no World attached never answers. Settings changed later do not
// affect pings already in flight. The attached World must outlive the pings' use.
class HeadlessNetwork final : public NetworkService {
public:
    HeadlessNetwork();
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

// The local clock: a settable reading that, once a World is attached, moves on with that world's
// real time, so a run's waits pass on the clock too. Setting or moving it (also backwards, as a
// player changing the device's date) starts again from the new reading. The attached World must
// outlive its use.
class HeadlessClock final : public ClockService {
public:
    static constexpr LocalSeconds kStart = 1704110400;  // 2024-01-01 12:00:00

    void set(LocalSeconds t);
    void advance(double seconds);
    void attach(const World* world);

    LocalSeconds localNow() const override;

private:
    double worldTime() const;
    double reading_ = static_cast<double>(kStart);  // at worldTime() == anchor_
    double anchor_ = 0;
    const World* world_ = nullptr;
};

class HeadlessBrowser final : public BrowserService {
public:
    void openUrl(std::string_view url) override;
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

class HeadlessApplication final : public ApplicationService {
public:
    void quit() override;
    bool quitRequested() const override { return quitCount_ > 0; }
    int quitCount() const { return quitCount_; }

private:
    int quitCount_ = 0;
};

}  // namespace bg
