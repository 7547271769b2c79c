#pragma once
// Animation: animators that run animation sets, and cutscene players that run sequences.
//
// Animator
//   Runs one animation set (core/content/Assets.h): a current state, the time spent in it, and a bag of
//   parameters (bools, ints, floats, triggers) that the set's content reads. `setAnimationSet`
//   loads a set by name from the installed source and always runs a fresh copy of it, so that no
//   two animators, and no two switches, share a runtime controller. A name the source does not
//   know raises a Fault: the calling operation is logged and ended, and the animator keeps the set
//   it had. Time advances in scaled time × `speed`.
//
// CutscenePlayer
//   Plays a `Sequence` authored in the scene: activation tracks (the target is active exactly
//   while the time lies inside one of its [start, end] intervals) and transform tracks (the
//   target's local position, and rotation if asked for, interpolated linearly between keys and
//   held before the first and after the last). States: Stopped, Playing, Paused.
//     play()   Stopped → Playing from `time()` (0 unless set); Paused → Playing where it was;
//              Playing: nothing changes.
//     pause()  Playing → Paused; time and the tracks' effect stay.
//     stop()   Playing/Paused → Stopped; time returns to 0. The tracks' last effect is left as is.
//   Time advances in scaled time, so at the pause time scale of 0.01 a cutscene runs a hundred
//   times slower. The frame in which play() is called adds no time (that time passed before the
//   call). At the end: None stops (invoking `onStopped`), Hold keeps playing at the last frame,
//   Loop starts over. `onStopped` is invoked on every real change to Stopped, by stop() too;
//   `finished()` tells whether the end was reached since the last play from Stopped.
//   Signals fire their event once when playback passes their time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/content/Assets.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class Content;
struct ModelFile;

// ------------------------------------------------------------------------------------ animation sets

// Where animators find named sets: the asset library installs a lookup at start-up (tests install
// their own). The lookup returns the authored set, or nullptr for an unknown name.
class AnimationSets {
public:
    using Lookup = std::function<std::shared_ptr<const AnimationSet>(std::string_view name)>;
    static void setSource(Lookup lookup);  // empty: no source
    static const Lookup& source();
    static bool hasSource();
    // A fresh copy of the named set. Raises a Fault if there is no source or no such set.
    static std::shared_ptr<AnimationSet> instantiate(std::string_view name);
};

// Makes a content folder's animation sets the ones animators load by name. The source holds the
// folder's assets, so it stays valid after `content` is gone.
void installAnimationSource(const Content& content);

class Animator : public Component {
public:
    // The set this animator runs (its runtime controller). A scene may author one.
    std::shared_ptr<AnimationSet> animationSet;
    float speed = 1.0f;

    // Runs a fresh copy of the named set from its default state, with cleared parameters.
    // Raises a Fault (and changes nothing) if the set cannot be loaded.
    void setAnimationSet(std::string_view name);
    // Runs `set` itself (not a copy) from its default state.
    void setAnimationSet(std::shared_ptr<AnimationSet> set);

    // Starts the named state from its beginning. An unknown state is logged and changes nothing.
    void play(std::string_view stateName);
    const std::string& currentState() const { return state_; }
    double stateTime() const { return stateTime_; }
    // Cycles through the current state: grows past 1 while a looping state repeats, stops at 1
    // for one that does not loop.
    double normalizedTime() const;

    // The skinning matrices that pose `model` now: its clip named like the current state, at the
    // state's time (the rest pose if the model has no such clip). The renderer draws with them.
    void sample(const ModelFile& model, std::vector<glm::mat4>& joints) const;

    // Parameters, read by the set's content. A trigger stays set until reset.
    void setBool(std::string_view name, bool v) { params_[std::string(name)] = v; }
    void setInteger(std::string_view name, int v) { params_[std::string(name)] = v; }
    void setFloat(std::string_view name, float v) { params_[std::string(name)] = v; }
    void setTrigger(std::string_view name) { params_[std::string(name)] = TriggerSet{}; }
    void resetTrigger(std::string_view name);
    bool getBool(std::string_view name) const;      // false if absent or of another kind
    int getInteger(std::string_view name) const;    // 0 likewise
    float getFloat(std::string_view name) const;    // 0 likewise
    bool isTriggerSet(std::string_view name) const;
    // How many fresh sets this animator has been given by name (observable switching).
    int setLoads() const { return loads_; }

    void onCreate() override;
    void update() override;

    static void describe(TypeBuilder<Animator>& t);

private:
    struct TriggerSet {};
    using Param = std::variant<bool, int, float, TriggerSet>;
    void restart();
    const AnimationSet::State* findState(std::string_view name) const;

    std::string state_;
    double stateTime_ = 0;
    std::map<std::string, Param, std::less<>> params_;
    int loads_ = 0;
    std::int64_t stateFrame_ = -1;
};

// ------------------------------------------------------------------------------------ sequences

struct ActivationTrack {
    Weak<SceneObject> target;
    std::vector<glm::vec2> intervals;  // [start, end] seconds each

    static void describe(RecordBuilder<ActivationTrack>& r);
};

struct TransformKey {
    float time = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void describe(RecordBuilder<TransformKey>& r);
};

struct TransformTrack {
    Weak<SceneObject> target;
    std::vector<TransformKey> keys;  // by ascending time
    bool animateRotation = false;    // else only the local position is driven

    static void describe(RecordBuilder<TransformTrack>& r);
};

struct SequenceSignal {
    float time = 0;
    Event event;

    static void describe(RecordBuilder<SequenceSignal>& r);
};

struct Sequence {
    // Seconds; 0 or less: the end of the last interval, key or signal.
    float duration = 0;
    std::vector<ActivationTrack> activations;
    std::vector<TransformTrack> transforms;
    std::vector<SequenceSignal> signals;

    double length() const;
    static void describe(RecordBuilder<Sequence>& r);
};

enum class WrapMode { None, Hold, Loop };
template <>
struct EnumNames<WrapMode> {
    static constexpr std::array<const char*, 3> names{"None", "Hold", "Loop"};
};

enum class PlayState { Stopped, Playing, Paused };

class CutscenePlayer : public Component {
public:
    Sequence sequence;
    bool playOnCreate = true;
    WrapMode wrapMode = WrapMode::None;
    Event onStopped;

    void play();
    void pause();
    void stop();
    PlayState state() const { return state_; }
    bool isPlaying() const { return state_ == PlayState::Playing; }
    bool finished() const { return finished_; }

    double time() const { return time_; }
    // Moves the playhead (clamped to 0..duration). Unless stopped, the tracks follow at once;
    // signals between the old and the new time do not fire.
    void setTime(double t);
    double duration() const { return sequence.length(); }
    // Applies every track at the current time.
    void evaluate();

    void onCreate() override;
    void update() override;

    static void describe(TypeBuilder<CutscenePlayer>& t);

private:
    void fireSignals(double from, double to);  // signals with from < time <= to
    void setState(PlayState s);

    PlayState state_ = PlayState::Stopped;
    double time_ = 0;
    double signalMark_ = 0;  // signals at or before it have fired in this pass
    bool finished_ = false;
    std::int64_t playFrame_ = -1;
};

}  // namespace bg
