#pragma once
// Settable fakes of the engine services for headless runs and tests (with the quality, network and
// application services they share with the other backends, platform/common). Each keeps what the
// game sets, takes its device facts from setters, and records the calls a test wants to check.
// Nothing here touches the network, a display or a browser.
//
// Starting values: a 1280 x 720 display at 96 dpi, full screen, the whole screen safe; 4096 MB on
// PlatformKind::Headless; the local clock at 2024-01-01 12:00:00.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "platform/common/SimulatedServices.h"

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

}  // namespace bg
