#include "core/Services.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/base/Log.h"

namespace bg {

ScreenRect ScreenService::layoutArea() const {
    ScreenRect safe = safeArea();
    if (!(covered_.height > 0)) return safe;
    const float h = float(height());
    if (covered_.top) {
        const float limit = h - covered_.height;
        if (safe.y + safe.height > limit) safe.height = std::max(0.0f, limit - safe.y);
    } else if (safe.y < covered_.height) {
        safe.height = std::max(0.0f, safe.y + safe.height - covered_.height);
        safe.y = covered_.height;
    }
    return safe;
}

std::string_view toString(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Desktop: return "Desktop";
        case PlatformKind::Android: return "Android";
        case PlatformKind::Ios: return "Ios";
        case PlatformKind::Headless: return "Headless";
    }
    return "Unknown";
}

std::string_view toString(Reachability reachability) {
    switch (reachability) {
        case Reachability::NotReachable: return "NotReachable";
        case Reachability::CarrierData: return "CarrierData";
        case Reachability::LocalNetwork: return "LocalNetwork";
    }
    return "Unknown";
}

namespace {

// The built-in defaults remember what the game sets, so code that reads back its own setting
// behaves the same with or without a backend.
class DefaultScreen final : public ScreenService {
public:
    Resolution currentResolution() const override { return {1280, 720}; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool fullScreen() const override { return fullScreen_; }
    void setFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
    void setResolution(int width, int height, bool fullScreen) override {
        if (width <= 0 || height <= 0) {
            Log::error("Resolution " + std::to_string(width) + " x " + std::to_string(height) + " refused");
            return;
        }
        width_ = width;
        height_ = height;
        fullScreen_ = fullScreen;
    }
    ScreenRect safeArea() const override {
        return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    }
    int sleepTimeout() const override { return sleep_; }
    void setSleepTimeout(int seconds) override { sleep_ = seconds; }
    float dpi() const override { return 96.0f; }

private:
    int width_ = 1280, height_ = 720;
    bool fullScreen_ = true;
    int sleep_ = kSystemSleep;
};

class DefaultQuality final : public QualityService {
public:
    const std::vector<std::string>& levelNames() const override { return names_; }
    int qualityLevel() const override { return level_; }
    void setQualityLevel(int index, bool /*applyExpensiveChanges*/) override {
        int last = static_cast<int>(names_.size()) - 1;
        if (index < 0 || index > last) {
            Log::warning("Quality level " + std::to_string(index) + " does not exist; using " +
                         std::to_string(std::clamp(index, 0, last)));
        }
        level_ = std::clamp(index, 0, last);
    }
    int vSyncCount() const override { return vSync_; }
    void setVSyncCount(int count) override { vSync_ = std::max(0, count); }
    int targetFrameRate() const override { return fps_; }
    void setTargetFrameRate(int fps) override { fps_ = fps; }

private:
    std::vector<std::string> names_{"VeryLow", "Low", "Medium", "High", "VeryHigh", "Ultra"};
    int level_ = 2;
    int vSync_ = 1;
    int fps_ = -1;
};

class DefaultDevice final : public DeviceService {
public:
    int systemMemoryMB() const override { return 2048; }
    PlatformKind platform() const override { return PlatformKind::Desktop; }
};

class UnansweredPing final : public Ping {
public:
    using Ping::Ping;
    bool isDone() const override { return false; }
    int timeMs() const override { return -1; }
};

class DefaultNetwork final : public NetworkService {
public:
    Reachability reachability() const override { return Reachability::NotReachable; }
    std::shared_ptr<Ping> ping(std::string_view address) override {
        return std::make_shared<UnansweredPing>(std::string(address));
    }
};

class DefaultBrowser final : public BrowserService {
public:
    void openUrl(std::string_view url) override {
        Log::info("No browser installed; not opening \"" + std::string(url) + "\"");
    }
};

class DefaultApplication final : public ApplicationService {
public:
    void quit() override {
        if (!requested_) Log::info("Quit requested");
        requested_ = true;
    }
    bool quitRequested() const override { return requested_; }

private:
    bool requested_ = false;
};

class DefaultClock final : public ClockService {
public:
    LocalSeconds localNow() const override {
        const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local{};
        localtime_r(&now, &local);
        // The local calendar's reading, taken as if it were a zone-free count.
        return static_cast<LocalSeconds>(now) + local.tm_gmtoff;
    }
};

struct Defaults {
    DefaultScreen screen;
    DefaultQuality quality;
    DefaultDevice device;
    DefaultNetwork network;
    DefaultBrowser browser;
    DefaultApplication application;
    DefaultClock clock;
};

Defaults& defaults() {
    static Defaults d;
    return d;
}

ServiceSlots installedSlots;  // nullptr: the built-in default

template <class S>
void uninstallIf(S*& slot, const S* service) {
    if (service && slot == service) slot = nullptr;
}

}  // namespace

ScreenService& Services::screen() { return installedSlots.screen ? *installedSlots.screen : defaults().screen; }
QualityService& Services::quality() { return installedSlots.quality ? *installedSlots.quality : defaults().quality; }
DeviceService& Services::device() { return installedSlots.device ? *installedSlots.device : defaults().device; }
NetworkService& Services::network() { return installedSlots.network ? *installedSlots.network : defaults().network; }
BrowserService& Services::browser() { return installedSlots.browser ? *installedSlots.browser : defaults().browser; }
ApplicationService& Services::application() {
    return installedSlots.application ? *installedSlots.application : defaults().application;
}

ClockService& Services::clock() { return installedSlots.clock ? *installedSlots.clock : defaults().clock; }

void Services::install(ScreenService* service) { installedSlots.screen = service; }
void Services::install(QualityService* service) { installedSlots.quality = service; }
void Services::install(DeviceService* service) { installedSlots.device = service; }
void Services::install(NetworkService* service) { installedSlots.network = service; }
void Services::install(BrowserService* service) { installedSlots.browser = service; }
void Services::install(ApplicationService* service) { installedSlots.application = service; }
void Services::install(ClockService* service) { installedSlots.clock = service; }
ServiceSlots Services::installed() { return installedSlots; }
void Services::install(const ServiceSlots& slots) { installedSlots = slots; }

void Services::uninstall(const ScreenService* service) { uninstallIf(installedSlots.screen, service); }
void Services::uninstall(const QualityService* service) { uninstallIf(installedSlots.quality, service); }
void Services::uninstall(const DeviceService* service) { uninstallIf(installedSlots.device, service); }
void Services::uninstall(const NetworkService* service) { uninstallIf(installedSlots.network, service); }
void Services::uninstall(const BrowserService* service) { uninstallIf(installedSlots.browser, service); }
void Services::uninstall(const ApplicationService* service) { uninstallIf(installedSlots.application, service); }
void Services::uninstall(const ClockService* service) { uninstallIf(installedSlots.clock, service); }

void Services::resetDefaults() {
    Defaults& d = defaults();
    d.screen = DefaultScreen();
    d.quality = DefaultQuality();
    d.application = DefaultApplication();
    installedSlots = {};
}

}  // namespace bg
