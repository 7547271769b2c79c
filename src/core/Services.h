#pragma once
// Engine services: the screen, quality settings, the device, the network, the system browser and
// the application, each a small interface that a backend implements.
//
// `Services` is the game-wide access point, in the manner of `Prefs`: a backend (desktop, headless
// or a test) installs its implementations; until one is installed, and after it is uninstalled, the
// access point returns a built-in default that does no harm:
//   screen       1280 x 720, full screen, the whole screen safe, 96 dpi; remembers what is set;
//   quality      levels VeryLow, Low, Medium, High, VeryHigh, Ultra at level 2, vsync 1, no frame
//                rate target (-1); remembers what is set;
//   device       2048 MB, PlatformKind::Desktop;
//   network      NotReachable; pings never answer;
//   browser      logs the address and opens nothing;
//   application  records the quit request (quitRequested() turns true) and logs it;
//   clock        the system's local date and time.
// No implementation in this codebase sends traffic off this machine unless a backend is built to.
//
// Installed services are not owned and must outlive their use. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/DateTime.h"

namespace bg {

// A rectangle in screen pixels; the origin is the lower-left corner of the screen.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct Resolution {
    int width = 0, height = 0;
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// The shape a game locks its screens to, as phone games do; a window of the other shape shows the
// game fitted inside it with bars, never stretched.
enum class ScreenOrientation { Any, Landscape, Portrait };

// A strip along the bottom or the top edge of the screen that something drawn over the game
// covers (a banner ad), in the pixels of the screen's width() x height().
struct ScreenStrip {
    bool top = false;
    float height = 0;  // 0: nothing covered
    friend bool operator==(const ScreenStrip&, const ScreenStrip&) = default;
};

// ---------------------------------------------------------------- screen

class ScreenService {
public:
    // Sleep time-out values besides a positive number of seconds.
    static constexpr int kNeverSleep = -1;   // the screen never dims while the game runs
    static constexpr int kSystemSleep = -2;  // the device's own setting

    virtual ~ScreenService() = default;
    // The display's current mode (its native size on a phone); setResolution does not change it.
    virtual Resolution currentResolution() const = 0;
    // The size the game renders at, in pixels: what setResolution sets.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool fullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    // Non-positive sizes are refused with a logged error and change nothing.
    virtual void setResolution(int width, int height, bool fullScreen) = 0;
    // The part of the screen not covered by notches, cut-outs or system bars, in the pixels of
    // width() x height(), origin lower-left.
    virtual ScreenRect safeArea() const = 0;
    virtual int sleepTimeout() const = 0;
    virtual void setSleepTimeout(int seconds) = 0;
    virtual float dpi() const = 0;  // 0 when unknown

    // Whoever draws over the game (the ad network's banner) says what it covers; layoutArea() is
    // the safe area without that strip: where the widgets that must stay usable are laid out.
    void setCoveredStrip(ScreenStrip strip) { covered_ = strip; }
    ScreenStrip coveredStrip() const { return covered_; }
    ScreenRect layoutArea() const;

private:
    ScreenStrip covered_;
};

// ---------------------------------------------------------------- quality

class QualityService {
public:
    virtual ~QualityService() = default;
    virtual const std::vector<std::string>& levelNames() const = 0;
    virtual int qualityLevel() const = 0;
    // An index outside levelNames() is clamped into range with a logged warning.
    virtual void setQualityLevel(int index, bool applyExpensiveChanges = true) = 0;
    virtual int vSyncCount() const = 0;  // 0: off; n: wait for every n-th refresh
    virtual void setVSyncCount(int count) = 0;
    virtual int targetFrameRate() const = 0;  // -1: the platform's default
    virtual void setTargetFrameRate(int fps) = 0;
};

// ---------------------------------------------------------------- device

enum class PlatformKind { Desktop, Android, Ios, Headless };
std::string_view toString(PlatformKind kind);

class DeviceService {
public:
    virtual ~DeviceService() = default;
    virtual int systemMemoryMB() const = 0;
    virtual PlatformKind platform() const = 0;
};

// ---------------------------------------------------------------- network

// The device's own report. Reachable means anything but NotReachable; it says nothing about
// whether a given host answers.
enum class Reachability { NotReachable, CarrierData, LocalNetwork };
std::string_view toString(Reachability reachability);

// One ping in flight, polled by its holder frame by frame. A ping that gets no answer never
// becomes done and its time stays -1: the caller decides when to give up.
class Ping {
public:
    explicit Ping(std::string address) : address_(std::move(address)) {}
    virtual ~Ping() = default;
    const std::string& address() const { return address_; }
    virtual bool isDone() const = 0;
    // The reply time in whole milliseconds once done; -1 before that (and forever if unanswered).
    virtual int timeMs() const = 0;

private:
    std::string address_;
};

class NetworkService {
public:
    virtual ~NetworkService() = default;
    virtual Reachability reachability() const = 0;
    // Never null. Completes over later frames, never within this call.
    virtual std::shared_ptr<Ping> ping(std::string_view address) = 0;
};

// ---------------------------------------------------------------- browser, application

class BrowserService {
public:
    virtual ~BrowserService() = default;
    // Hands the address to the system browser; reports nothing back.
    virtual void openUrl(std::string_view url) = 0;
};

class ApplicationService {
public:
    virtual ~ApplicationService() = default;
    // Asks the program to end after the current frame; the main loop polls quitRequested().
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
};

// ---------------------------------------------------------------- clock

// The device's local wall clock (core/base/DateTime.h for the value and its text form). It can
// jump either way when the player changes the device's date.
class ClockService {
public:
    virtual ~ClockService() = default;
    virtual LocalSeconds localNow() const = 0;
};

// ---------------------------------------------------------------- the access point

// What every slot holds: an installed implementation, or nullptr for the built-in default. A run
// takes them all before it installs its own and puts them back as one at its end.
struct ServiceSlots {
    ScreenService* screen = nullptr;
    QualityService* quality = nullptr;
    DeviceService* device = nullptr;
    NetworkService* network = nullptr;
    BrowserService* browser = nullptr;
    ApplicationService* application = nullptr;
    ClockService* clock = nullptr;
};

class Services {
public:
    static ScreenService& screen();
    static QualityService& quality();
    static DeviceService& device();
    static NetworkService& network();
    static BrowserService& browser();
    static ApplicationService& application();
    static ClockService& clock();

    // Installs an implementation (not owned). A null pointer restores the built-in default.
    static void install(ScreenService* service);
    static void install(QualityService* service);
    static void install(DeviceService* service);
    static void install(NetworkService* service);
    static void install(BrowserService* service);
    static void install(ApplicationService* service);
    static void install(ClockService* service);
    // Every slot at once: what installed() returned earlier, to put it back.
    static ServiceSlots installed();
    static void install(const ServiceSlots& slots);

    // Restores the built-in default, but only if `service` is the one installed, so a backend
    // torn down late cannot remove a newer backend's service.
    static void uninstall(const ScreenService* service);
    static void uninstall(const QualityService* service);
    static void uninstall(const DeviceService* service);
    static void uninstall(const NetworkService* service);
    static void uninstall(const BrowserService* service);
    static void uninstall(const ApplicationService* service);
    static void uninstall(const ClockService* service);

    // Every built-in default back to its initial state and installed (tests).
    static void resetDefaults();
};

}  // namespace bg
