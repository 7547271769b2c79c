#include "ads/AdSdk.h"

#include <atomic>
#include <exception>
#include <utility>

#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/models/Audio.h"

namespace bg {

std::string_view toString(AdEvent event) {
    switch (event) {
        case AdEvent::RewardedVideoOpened: return "rewarded video opened";
        case AdEvent::RewardedVideoClosed: return "rewarded video closed";
        case AdEvent::RewardedVideoAvailabilityChanged: return "rewarded video availability changed";
        case AdEvent::RewardedVideoStarted: return "rewarded video started";
        case AdEvent::RewardedVideoEnded: return "rewarded video ended";
        case AdEvent::RewardedVideoRewarded: return "rewarded video rewarded";
        case AdEvent::RewardedVideoShowFailed: return "rewarded video show failed";
        case AdEvent::RewardedVideoClicked: return "rewarded video clicked";
        case AdEvent::InterstitialReady: return "interstitial ready";
        case AdEvent::InterstitialLoadFailed: return "interstitial load failed";
        case AdEvent::InterstitialShowSucceeded: return "interstitial show succeeded";
        case AdEvent::InterstitialShowFailed: return "interstitial show failed";
        case AdEvent::InterstitialClicked: return "interstitial clicked";
        case AdEvent::InterstitialOpened: return "interstitial opened";
        case AdEvent::InterstitialClosed: return "interstitial closed";
        case AdEvent::BannerLoaded: return "banner loaded";
        case AdEvent::BannerLoadFailed: return "banner load failed";
        case AdEvent::BannerClicked: return "banner clicked";
        case AdEvent::BannerScreenPresented: return "banner screen presented";
        case AdEvent::BannerScreenDismissed: return "banner screen dismissed";
        case AdEvent::BannerLeftApplication: return "banner left application";
    }
    return "unknown ad event";
}

AdPayload payloadOf(AdEvent event) {
    switch (event) {
        case AdEvent::RewardedVideoAvailabilityChanged: return AdPayload::Availability;
        case AdEvent::RewardedVideoRewarded:
        case AdEvent::RewardedVideoClicked: return AdPayload::Placement;
        case AdEvent::RewardedVideoShowFailed:
        case AdEvent::InterstitialLoadFailed:
        case AdEvent::InterstitialShowFailed:
        case AdEvent::BannerLoadFailed: return AdPayload::Error;
        default: return AdPayload::None;
    }
}

std::string toString(const AdBannerSize& size) {
    switch (size.kind) {
        case AdBannerSize::Kind::Standard:
            return std::to_string(size.width) + "x" + std::to_string(size.height) + " standard";
        case AdBannerSize::Kind::Custom:
            return std::to_string(size.width) + "x" + std::to_string(size.height) + " custom";
        case AdBannerSize::Kind::Adaptive: return size.adaptive ? "adaptive" : "adaptive (flag not set)";
    }
    return "unknown size";
}

namespace {

// What the game talks to before an SDK is installed: nothing is ever ready, loads lead nowhere.
class NoAdsSdk final : public AdSdk {
public:
    void validateIntegration() override {}
    void init(std::string_view) override {}
    void loadBanner(const AdBannerSize&, int) override {}
    void displayBanner() override {}
    void hideBanner() override {}
    void destroyBanner() override {}
    bool isInterstitialReady() override { return false; }
    void loadInterstitial() override {}
    void showInterstitial() override {}
    bool isRewardedVideoAvailable() override { return false; }
    void loadRewardedVideo() override {}
    void showRewardedVideo() override {}
};

NoAdsSdk& builtInSdk() {
    static NoAdsSdk sdk;
    return sdk;
}

std::atomic<AdSdk*> installed{nullptr};

}  // namespace

AdSdk::AdSdk() {
    queue_.reserve(32);
    delivering_.reserve(32);
}

AdSdk::~AdSdk() {
    AdSdk* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

AdSdk& AdSdk::agent() {
    AdSdk* sdk = installed.load();
    return sdk ? *sdk : builtInSdk();
}

void AdSdk::install(AdSdk* sdk) { installed.store(sdk); }

AdSdk* AdSdk::installedSdk() { return installed.load(); }

void AdSdk::setHandler(AdEvent event, AdHandler handler, const void* owner) {
    registrations_.push_back(event);
    if (inDelivery_) {
        deferred_.push_back({event, std::move(handler), owner});
        return;
    }
    Slot& slot = handlers_[static_cast<std::size_t>(event)];
    slot.handler = std::move(handler);
    slot.owner = slot.handler ? owner : nullptr;
    slot.removed = false;
}

void AdSdk::removeHandlers(const void* owner) {
    std::erase_if(deferred_, [owner](const Deferred& d) { return d.owner == owner; });
    for (Slot& slot : handlers_) {
        if (slot.owner != owner || !slot.handler) continue;
        if (inDelivery_) {
            slot.removed = true;
        } else {
            slot.handler = nullptr;
            slot.owner = nullptr;
        }
    }
}

void AdSdk::applyDeferred() {
    for (Slot& slot : handlers_) {
        if (!slot.removed) continue;
        slot.handler = nullptr;
        slot.owner = nullptr;
        slot.removed = false;
    }
    for (Deferred& d : deferred_) {
        Slot& slot = handlers_[static_cast<std::size_t>(d.event)];
        slot.handler = std::move(d.handler);
        slot.owner = slot.handler ? d.owner : nullptr;
    }
    deferred_.clear();
}

bool AdSdk::hasHandler(AdEvent event) const {
    const Slot& slot = handlers_[static_cast<std::size_t>(event)];
    return slot.handler && !slot.removed;
}

const AdHandler* AdSdk::handler(AdEvent event) const {
    const Slot& slot = handlers_[static_cast<std::size_t>(event)];
    return slot.handler && !slot.removed ? &slot.handler : nullptr;
}

void AdSdk::raise(const AdEventRecord& record) {
    // Only the payload the event carries is copied, into the slot's reused string buffers.
    switch (payloadOf(record.event)) {
        case AdPayload::None: raise(record.event); break;
        case AdPayload::Availability: raiseAvailability(record.available); break;
        case AdPayload::Placement: raise(record.event, record.placement); break;
        case AdPayload::Error: raise(record.event, record.error); break;
    }
}

void AdSdk::raise(AdEvent event) {
    std::lock_guard lock(queueMutex_);
    if (queued_ == queue_.size()) queue_.emplace_back();
    queue_[queued_++].event = event;
}

void AdSdk::raiseAvailability(bool available) {
    std::lock_guard lock(queueMutex_);
    if (queued_ == queue_.size()) queue_.emplace_back();
    AdEventRecord& r = queue_[queued_++];
    r.event = AdEvent::RewardedVideoAvailabilityChanged;
    r.available = available;
}

void AdSdk::raise(AdEvent event, const AdPlacement& placement) {
    std::lock_guard lock(queueMutex_);
    if (queued_ == queue_.size()) queue_.emplace_back();
    AdEventRecord& r = queue_[queued_++];
    r.event = event;
    r.placement.rewardName.assign(placement.rewardName);
    r.placement.rewardAmount = placement.rewardAmount;
    r.placement.placementName.assign(placement.placementName);
}

void AdSdk::raise(AdEvent event, const AdError& error) {
    std::lock_guard lock(queueMutex_);
    if (queued_ == queue_.size()) queue_.emplace_back();
    AdEventRecord& r = queue_[queued_++];
    r.event = event;
    r.error.code = error.code;
    r.error.description.assign(error.description);
}

std::size_t AdSdk::pendingEvents() const {
    std::lock_guard lock(queueMutex_);
    return queued_;
}

std::size_t AdSdk::deliverEvents() {
    if (inDelivery_) return 0;
    std::size_t count = 0;
    {
        std::lock_guard lock(queueMutex_);
        if (queued_ == 0) return 0;
        std::swap(queue_, delivering_);
        count = queued_;
        queued_ = 0;
    }
    inDelivery_ = true;
    std::size_t handed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const AdEventRecord& record = delivering_[i];
        const Slot& slot = handlers_[static_cast<std::size_t>(record.event)];
        if (!slot.handler || slot.removed) continue;
        const AdHandler& handler = slot.handler;
        ++handed;
        faultBoundaryWith(
            [&] {
                Log::error("Ads: the " + std::string(toString(record.event)) + " handler failed: " + currentFaultMessage());
            },
            [&] { handler(record); });
    }
    inDelivery_ = false;
    applyDeferred();
    return handed;
}

AdEventPump::AdEventPump(World& world) : world_(world) { world_.addSystem(this); }

AdEventPump::~AdEventPump() {
    world_.removeSystem(this);
    if (world_.held()) Audio::setPaused(false);
}

void AdEventPump::beforeUpdate() {
    AdSdk& sdk = AdSdk::agent();
    sdk.advance(world_.time().realDeltaTime);
    sdk.deliverEvents();
}

bool AdEventPump::holdsGame() const { return AdSdk::agent().coversScreen(); }

void AdEventPump::whileHeld(double realDelta) {
    AdSdk& sdk = AdSdk::agent();
    sdk.advance(realDelta);
    sdk.deliverEvents();
}

void AdEventPump::heldChanged(bool held) {
    Log::info(held ? "Ads: the game holds under a full-screen ad" : "Ads: the game plays on");
    Audio::setPaused(held);
}

}  // namespace bg
