#include "core/models/Tween.h"

#include <algorithm>
#include <cmath>

#include <tweeny/easing.h>

#include "core/models/CoreTypes.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/SceneObject.h"
#include "core/models/Widgets.h"

namespace bg {

float easeValue(Ease ease, float p, float from, float to) {
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return E::linearEasing::run(p, from, to);
        case Ease::QuadIn: return E::quadraticInEasing::run(p, from, to);
        case Ease::QuadOut: return E::quadraticOutEasing::run(p, from, to);
        case Ease::QuadInOut: return E::quadraticInOutEasing::run(p, from, to);
        case Ease::CubicIn: return E::cubicInEasing::run(p, from, to);
        case Ease::CubicOut: return E::cubicOutEasing::run(p, from, to);
        case Ease::CubicInOut: return E::cubicInOutEasing::run(p, from, to);
        case Ease::SineIn: return E::sinusoidalInEasing::run(p, from, to);
        case Ease::SineOut: return E::sinusoidalOutEasing::run(p, from, to);
        case Ease::SineInOut: return E::sinusoidalInOutEasing::run(p, from, to);
        case Ease::ExpoIn: return E::exponentialInEasing::run(p, from, to);
        case Ease::ExpoOut: return E::exponentialOutEasing::run(p, from, to);
        case Ease::ExpoInOut: return E::exponentialInOutEasing::run(p, from, to);
        case Ease::CircIn: return E::circularInEasing::run(p, from, to);
        case Ease::CircOut: return E::circularOutEasing::run(p, from, to);
        case Ease::CircInOut: return E::circularInOutEasing::run(p, from, to);
        case Ease::BackIn: return E::backInEasing::run(p, from, to);
        case Ease::BackOut: return E::backOutEasing::run(p, from, to);
        case Ease::BackInOut: return E::backInOutEasing::run(p, from, to);
        case Ease::ElasticIn: return E::elasticInEasing::run(p, from, to);
        case Ease::ElasticOut: return E::elasticOutEasing::run(p, from, to);
        case Ease::ElasticInOut: return E::elasticInOutEasing::run(p, from, to);
        case Ease::BounceIn: return E::bounceInEasing::run(p, from, to);
        case Ease::BounceOut: return E::bounceOutEasing::run(p, from, to);
        case Ease::BounceInOut: return E::bounceInOutEasing::run(p, from, to);
    }
    return E::linearEasing::run(p, from, to);
}

namespace tween_detail {

enum class Kind { LocalX, Fill, Value };

struct Entry {
    std::uint64_t id = 0;
    Kind kind = Kind::Value;
    Weak<SceneObject> object;  // the moved object, or the owner of a value tween
    Weak<Image> image;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    float from = 0, to = 0;
    double duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    bool realTime = false;
    bool started = false;
    bool done = false;
    std::int64_t createdFrame = 0;
};

struct State {
    std::vector<Entry> tweens;
    std::uint64_t nextId = 1;
};

}  // namespace tween_detail

using tween_detail::Entry;
using tween_detail::Kind;

namespace {
constexpr double kEpsilon = 1e-9;

double sanitize(double seconds) { return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds; }

bool targetAlive(const Entry& e) {
    SceneObject* o = e.kind == Kind::Fill ? (e.image ? &e.image.get()->object() : nullptr) : e.object.get();
    return o && !o->destroyRequested();
}

float readValue(const Entry& e) {
    switch (e.kind) {
        case Kind::LocalX: return e.object.get()->transform().localPosition.x;
        case Kind::Fill: return e.image.get()->fillAmount();
        case Kind::Value: return e.from;
    }
    return e.from;
}

// False if applying faulted (a value tween's callback); the tween then ends.
bool writeValue(Entry& e, float v) {
    switch (e.kind) {
        case Kind::LocalX: e.object.get()->transform().localPosition.x = v; return true;
        case Kind::Fill: e.image.get()->setFillAmount(v); return true;
        case Kind::Value: {
            // A copy: the callback may add tweens, which moves the entries.
            std::function<void(float)> apply = e.apply;
            return faultBoundary("tween step", [&] { apply(v); });
        }
    }
    return true;
}
}  // namespace

// ------------------------------------------------------------------------------------ handle

Entry* Tween::find() const {
    auto state = state_.lock();
    if (!state) return nullptr;
    for (Entry& e : state->tweens)
        if (e.id == id_) return e.done ? nullptr : &e;
    return nullptr;
}

Tween& Tween::setEase(Ease ease) {
    if (Entry* e = find()) e->ease = ease;
    return *this;
}

Tween& Tween::setDelay(double seconds) {
    if (Entry* e = find(); e && !e->started) e->delay = sanitize(seconds);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (Entry* e = find()) e->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::setRealTime(bool real) {
    if (Entry* e = find()) e->realTime = real;
    return *this;
}

void Tween::kill() {
    if (Entry* e = find()) {
        e->done = true;
        e->onComplete = nullptr;
    }
}

bool Tween::active() const { return find() != nullptr; }

// ------------------------------------------------------------------------------------ system

TweenSystem::TweenSystem(World& world) : world_(&world), state_(std::make_shared<tween_detail::State>()) {
    world.addSystem(this);
}

TweenSystem::~TweenSystem() {
    world_->removeSystem(this);
}

TweenSystem* TweenSystem::of(const World& world) { return world.findSystem<TweenSystem>(); }

Tween TweenSystem::add(Entry entry) {
    entry.id = state_->nextId++;
    entry.createdFrame = world_->time().frameCount;
    entry.duration = sanitize(entry.duration);
    std::uint64_t id = entry.id;
    state_->tweens.push_back(std::move(entry));
    return Tween(state_, id);
}

Tween TweenSystem::moveLocalX(SceneObject& object, float to, double seconds) {
    Entry e;
    e.kind = Kind::LocalX;
    e.object = &object;
    e.to = to;
    e.duration = seconds;
    return add(std::move(e));
}

Tween TweenSystem::fillAmount(Image& image, float to, double seconds) {
    Entry e;
    e.kind = Kind::Fill;
    e.image = &image;
    e.to = to;
    e.duration = seconds;
    return add(std::move(e));
}

Tween TweenSystem::value(SceneObject& owner, float from, float to, double seconds, std::function<void(float)> apply) {
    Entry e;
    e.kind = Kind::Value;
    e.object = &owner;
    e.apply = apply ? std::move(apply) : [](float) {};
    e.from = from;
    e.to = to;
    e.duration = seconds;
    return add(std::move(e));
}

std::size_t TweenSystem::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(state_->tweens.begin(), state_->tweens.end(), [](const Entry& e) { return !e.done; }));
}

void TweenSystem::killAll() {
    for (Entry& e : state_->tweens) e.done = true;
}

void TweenSystem::killTweensOf(const SceneObject& object) {
    for (Entry& e : state_->tweens) {
        SceneObject* o = e.kind == Kind::Fill ? (e.image ? &e.image.get()->object() : nullptr) : e.object.get();
        if (o == &object) e.done = true;
    }
}

void TweenSystem::update() {
    // Tweens created by a completion are processed in this same pass (their clock starts now), so
    // a chain such as "sweep, jump back at once, sweep again" loses no frame. A chain that keeps
    // completing at once is cut off after kMaxChained and goes on next frame instead of hanging.
    constexpr std::size_t kMaxChained = 1000;
    std::shared_ptr<tween_detail::State> state = state_;  // alive through the callbacks
    const Time& time = world_->time();
    const std::size_t limit = state->tweens.size() + kMaxChained;
    std::size_t i = 0;
    for (; i < state->tweens.size() && i < limit; ++i) {
        Entry& e = state->tweens[i];
        if (e.done) continue;
        if (!targetAlive(e)) {
            e.done = true;
            continue;
        }
        if (time.frameCount != e.createdFrame) e.elapsed += e.realTime ? time.realDeltaTime : time.deltaTime;
        if (!e.started) {
            if (e.elapsed + kEpsilon < e.delay) continue;
            e.started = true;
            e.from = readValue(e);
        }
        double t = e.elapsed - e.delay;
        bool end = t + kEpsilon >= e.duration;
        float v = end ? e.to : easeValue(e.ease, static_cast<float>(t / e.duration), e.from, e.to);
        bool ok = writeValue(e, v);
        Entry& after = state->tweens[i];  // writing may have moved the entries
        if (!end && ok) continue;
        after.done = true;
        if (!ok) continue;
        // Moved out before the call, for the same reason.
        std::function<void()> callback = std::move(after.onComplete);
        after.onComplete = nullptr;
        if (callback) faultBoundary("tween completion", callback);
    }
    if (i < state->tweens.size())
        Log::warning("Tween completions kept starting tweens that finish at once; the rest run next frame");
    std::erase_if(state->tweens, [](const Entry& e) { return e.done; });
}

// ------------------------------------------------------------------------------------ facade

namespace {
TweenSystem& systemFor(const World& world) {
    TweenSystem* s = TweenSystem::of(world);
    if (!s) raiseFault("no TweenSystem is attached to this world: create one next to the World");
    return *s;
}
}  // namespace

Tween Tweens::moveLocalX(SceneObject& object, float to, double seconds) {
    return systemFor(object.world()).moveLocalX(object, to, seconds);
}

Tween Tweens::fillAmount(Image& image, float to, double seconds) {
    return systemFor(image.world()).fillAmount(image, to, seconds);
}

Tween Tweens::value(SceneObject& owner, float from, float to, double seconds, std::function<void(float)> apply) {
    return systemFor(owner.world()).value(owner, from, to, seconds, std::move(apply));
}

// Tweens have no components to register; the function keeps the areas uniform.
void registerTweenTypes() {}

}  // namespace bg
