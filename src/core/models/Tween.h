#pragma once
// Tweens: a value moved from where it is to an end value over a duration, with an ease, a start
// delay and a completion callback. The easing curves are tweeny's; timing is ours, in double
// seconds, because tweeny steps whole milliseconds (a 1/60 s frame at time scale 0.01 is 0.17 ms
// and would never move) and caps a segment at 65.5 s.
//
//     Tweens::moveLocalX(*shine, offset, speed).setEase(Ease::Linear).setDelay(pause)
//         .onComplete([this] { glow(); });
//
// Rules:
//  - A TweenSystem attached to the World drives every tween of that world in the systems' update
//    (after the components' updates, before routines resume; core/World.h). Create it after the
//    World and destroy it before. Creating a tween in a world without one raises a Fault.
//  - Time is scaled by default (so the pause time scale slows tweens a hundredfold);
//    `setRealTime()` follows real time instead. The frame in which a tween is created adds no
//    time to it: its clock starts at the creation.
//  - The start value is read when the delay has passed, so the tween starts from wherever its
//    target is then. The last step sets the end value exactly.
//  - A tween is processed first by the system's next update: in the same frame when it was created
//    during the components' updates or by another tween's completion, in the next one when created
//    later (routines, late updates). A zero-length tween (with no delay) therefore sets its end
//    value and completes at that first update, never inside the call that creates it, so
//    `.onComplete(...)` can still be attached; a chain of tweens loses no frame between links.
//  - Completion callbacks run once, each as a fault boundary, and may create and kill tweens.
//  - `kill()` ends a tween without its callback. A tween whose target has been destroyed (or is
//    being destroyed) ends silently, with no callback.
//  - Duration and delay below zero, or NaN, count as zero.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/content/Reflect.h"
#include "core/World.h"

namespace bg {

class Image;
class SceneObject;

enum class Ease {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    BackIn, BackOut, BackInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BounceIn, BounceOut, BounceInOut,
};
template <>
struct EnumNames<Ease> {
    static constexpr std::array<const char*, 25> names{
        "Linear",    "QuadIn",    "QuadOut",      "QuadInOut", "CubicIn",   "CubicOut",  "CubicInOut",
        "SineIn",    "SineOut",   "SineInOut",    "ExpoIn",    "ExpoOut",   "ExpoInOut", "CircIn",
        "CircOut",   "CircInOut", "BackIn",       "BackOut",   "BackInOut", "ElasticIn", "ElasticOut",
        "ElasticInOut", "BounceIn", "BounceOut", "BounceInOut"};
};

// The eased value at progress p (0..1) between from and to.
float easeValue(Ease ease, float p, float from, float to);

namespace tween_detail {
struct Entry;
struct State;
}  // namespace tween_detail

// A handle to one tween. Cheap to copy; every call on a tween that has ended (or a default
// handle) does nothing.
class Tween {
public:
    Tween() = default;
    Tween& setEase(Ease ease);
    // Seconds before the tween starts; only before it has started.
    Tween& setDelay(double seconds);
    Tween& onComplete(std::function<void()> callback);
    Tween& setRealTime(bool real = true);
    void kill();
    // Waiting for its delay or running.
    bool active() const;

private:
    friend class TweenSystem;
    Tween(std::weak_ptr<tween_detail::State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    tween_detail::Entry* find() const;  // the live entry, or nullptr

    std::weak_ptr<tween_detail::State> state_;
    std::uint64_t id_ = 0;
};

class TweenSystem : public WorldSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The system attached to `world`, or nullptr.
    static TweenSystem* of(const World& world);
    World& world() const { return *world_; }

    Tween moveLocalX(SceneObject& object, float to, double seconds);
    Tween fillAmount(Image& image, float to, double seconds);
    // A value from `from` to `to` handed to `apply` every step; ends with `owner`.
    Tween value(SceneObject& owner, float from, float to, double seconds, std::function<void(float)> apply);

    std::size_t activeCount() const;
    void killAll();
    void killTweensOf(const SceneObject& object);

    void update() override;

private:
    Tween add(tween_detail::Entry entry);
    World* world_;
    std::shared_ptr<tween_detail::State> state_;
};

// The tweens of the world that the target lives in (raises a Fault if it has no TweenSystem).
namespace Tweens {
Tween moveLocalX(SceneObject& object, float to, double seconds);
Tween fillAmount(Image& image, float to, double seconds);
Tween value(SceneObject& owner, float from, float to, double seconds, std::function<void(float)> apply);
}  // namespace Tweens

}  // namespace bg
