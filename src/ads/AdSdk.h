#pragma once
// The ad mediation SDK as the game sees it: one agent object with the calls below and 21 events.
//
// Calls (made on the main thread, through `AdSdk::agent()`):
//   validateIntegration()                 diagnostic output only
//   init(appKey)                          starts serving ads for this app; once per run
//   standardBannerSize(), adaptiveBannerSize(), customBannerSize(w, h)
//   loadBanner(size, position)            position 1 top, 2 bottom; later BannerLoaded or
//                                         BannerLoadFailed
//   displayBanner(), hideBanner(), destroyBanner()
//   isInterstitialReady(), loadInterstitial(), showInterstitial()
//   isRewardedVideoAvailable(), loadRewardedVideo(), showRewardedVideo()
//   setHandler(event, handler, owner)     one handler per event; a later one replaces it
//   removeHandlers(owner)                 takes back that owner's handlers
//
// Events are never handed out inside a call. An implementation raises them with `raise` (from
// any thread); they wait in a queue until `deliverEvents()`, which the engine runs on the main
// thread once a frame, before the updates (AdEventPump, below; core/World.h gives the frame
// order). Events raised while handlers run wait for the next delivery. In steady state neither
// raising nor delivering allocates: queue slots and their strings are reused.
//
// Every handler call is a fault boundary: an exception is logged with the event's name and the
// next event is still delivered.
//
// `AdSdk::agent()` is the game-wide access point, like `AnalyticsSdk::current()`: the program (or
// a test) installs one; until then a built-in SDK that never has an ad answers. An SDK uninstalls
// itself when destroyed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/World.h"

namespace bg {

// In the order the bootstrap registers its handlers.
enum class AdEvent : std::uint8_t {
    RewardedVideoOpened,
    RewardedVideoClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoStarted,
    RewardedVideoEnded,
    RewardedVideoRewarded,
    RewardedVideoShowFailed,
    RewardedVideoClicked,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialOpened,
    InterstitialClosed,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
};
inline constexpr std::size_t kAdEventCount = 21;
std::string_view toString(AdEvent event);

// Which member of AdEventRecord an event fills.
enum class AdPayload : std::uint8_t { None, Availability, Placement, Error };
AdPayload payloadOf(AdEvent event);

struct AdPlacement {
    std::string rewardName;
    int rewardAmount = 0;
    std::string placementName;
};

struct AdError {
    int code = 0;
    std::string description;
};

// One event as handed to its handler; only the member that payloadOf(event) names is meaningful.
struct AdEventRecord {
    AdEvent event = AdEvent::RewardedVideoOpened;
    bool available = false;
    AdPlacement placement;
    AdError error;
};

// Banner positions the SDK takes; any other value is refused by the SDK with BannerLoadFailed.
inline constexpr int kAdPositionTop = 1;
inline constexpr int kAdPositionBottom = 2;

struct AdBannerSize {
    enum class Kind : std::uint8_t { Standard, Adaptive, Custom };
    Kind kind = Kind::Standard;
    int width = 320;
    int height = 50;
    // Adaptive sizes only: the width follows the screen.
    bool adaptive = false;
    friend bool operator==(const AdBannerSize&, const AdBannerSize&) = default;
};
// "320x50 standard", "720x50 custom", "adaptive".
std::string toString(const AdBannerSize& size);

using AdHandler = std::function<void(const AdEventRecord&)>;

class AdSdk {
public:
    AdSdk();
    virtual ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // ---- calls
    virtual void validateIntegration() = 0;
    virtual void init(std::string_view appKey) = 0;
    virtual AdBannerSize standardBannerSize() const { return {AdBannerSize::Kind::Standard, 320, 50, false}; }
    // The predefined adaptive size; its adaptive flag is the caller's to set.
    virtual AdBannerSize adaptiveBannerSize() const { return {AdBannerSize::Kind::Adaptive, 0, 50, false}; }
    virtual AdBannerSize customBannerSize(int width, int height) const {
        return {AdBannerSize::Kind::Custom, width, height, false};
    }
    virtual void loadBanner(const AdBannerSize& size, int position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void loadInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual bool isRewardedVideoAvailable() = 0;
    virtual void loadRewardedVideo() = 0;
    virtual void showRewardedVideo() = 0;

    // ---- handlers (main thread)
    // `owner` identifies the registrant, so that removeHandlers(owner) takes back only its own.
    void setHandler(AdEvent event, AdHandler handler, const void* owner);
    void removeHandlers(const void* owner);
    bool hasHandler(AdEvent event) const;
    // The handler registered for `event`, or nullptr (for calling it directly, as the benchmark's
    // baseline does).
    const AdHandler* handler(AdEvent event) const;
    // Every setHandler call since creation, in order.
    const std::vector<AdEvent>& registrations() const { return registrations_; }

    // ---- events
    // Queues an event for the next delivery. Any thread.
    void raise(const AdEventRecord& record);
    void raise(AdEvent event);
    void raiseAvailability(bool available);
    void raise(AdEvent event, const AdPlacement& placement);
    void raise(AdEvent event, const AdError& error);
    std::size_t pendingEvents() const;
    // Hands every queued event to its handler, in the order raised; returns how many were handed
    // out (events without a handler are dropped). Main thread; a nested call does nothing.
    std::size_t deliverEvents();

    // Lets an implementation keep time: called once a frame, just before the delivery, with the
    // frame's real seconds (ads play on while the game is paused or held).
    virtual void advance(double /*realDelta*/) {}
    // An interstitial or a rewarded video covers the screen: the game is held meanwhile.
    virtual bool coversScreen() const { return false; }

    // The installed SDK, or the built-in one that never has an ad.
    static AdSdk& agent();
    // Installs `sdk` (not owned; it uninstalls itself on destruction). nullptr restores the built-in.
    static void install(AdSdk* sdk);
    // The installed SDK; nullptr while the built-in one serves.
    static AdSdk* installedSdk();

private:
    struct Slot {
        AdHandler handler;
        const void* owner = nullptr;
        bool removed = false;  // taken back during a delivery; cleared once it ends
    };
    struct Deferred {
        AdEvent event;
        AdHandler handler;
        const void* owner;
    };
    void applyDeferred();

    // A handler may disable its own component, which takes its handlers back: during a delivery
    // removals and replacements wait until the handler in progress has returned.
    std::array<Slot, kAdEventCount> handlers_;
    std::vector<Deferred> deferred_;
    std::vector<AdEvent> registrations_;

    // Raising is rare and brief, and usually on the main thread: a spin lock costs one atomic
    // exchange when nobody else holds it, where a mutex would double the cost of an event.
    class SpinLock {
    public:
        void lock() noexcept {
            while (flag_.test_and_set(std::memory_order_acquire)) flag_.wait(true, std::memory_order_relaxed);
        }
        void unlock() noexcept {
            flag_.clear(std::memory_order_release);
            flag_.notify_one();
        }

    private:
        std::atomic_flag flag_;
    };
    mutable SpinLock queueMutex_;
    std::vector<AdEventRecord> queue_;       // slots [0, queued_) hold events; the rest are spare
    std::size_t queued_ = 0;
    std::vector<AdEventRecord> delivering_;  // swapped with queue_ while handlers run
    bool inDelivery_ = false;
};

// The engine's fixed point for ad events: a world system that, each frame before the updates,
// lets the installed SDK advance and then delivers its events. Adds itself to the world and
// removes itself when destroyed.
//
// While a full-screen ad covers the screen it holds the game (core/World.h): a phone's game stands
// still under an ad, so no countdown, grace ring or outcome runs behind it. A held frame only
// advances the SDK by the frame's real seconds and delivers its events (so the ad's own clock runs
// and its callbacks arrive when they happen), and the game's sound pauses until the ad is gone.
class AdEventPump final : public WorldSystem {
public:
    explicit AdEventPump(World& world);
    ~AdEventPump() override;
    AdEventPump(const AdEventPump&) = delete;
    AdEventPump& operator=(const AdEventPump&) = delete;

    void beforeUpdate() override;
    bool holdsGame() const override;
    void whileHeld(double realDelta) override;
    void heldChanged(bool held) override;

private:
    World& world_;
};

}  // namespace bg
