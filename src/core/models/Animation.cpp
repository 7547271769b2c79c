#include "core/models/Animation.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "core/models/CoreTypes.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/content/SceneFile.h"
#include "core/content/ModelFile.h"

namespace bg {
namespace {
AnimationSets::Lookup& lookupSlot() {
    static AnimationSets::Lookup lookup;
    return lookup;
}
constexpr double kEpsilon = 1e-9;
}  // namespace

// ------------------------------------------------------------------------------------ animation sets

void AnimationSets::setSource(Lookup lookup) { lookupSlot() = std::move(lookup); }
const AnimationSets::Lookup& AnimationSets::source() { return lookupSlot(); }
bool AnimationSets::hasSource() { return static_cast<bool>(lookupSlot()); }

void installAnimationSource(const Content& content) {
    AnimationSets::setSource([assets = content.sharedAssets()](std::string_view name) -> std::shared_ptr<const AnimationSet> {
        return assets->find<AnimationSet>(name);
    });
}

std::shared_ptr<AnimationSet> AnimationSets::instantiate(std::string_view name) {
    if (!lookupSlot()) raiseFault("no animation set source is installed to load \"" + std::string(name) + "\"");
    std::shared_ptr<const AnimationSet> authored = lookupSlot()(name);
    if (!authored) raiseFault("animation set \"" + std::string(name) + "\" is not among the resources");
    return std::make_shared<AnimationSet>(*authored);
}

// ------------------------------------------------------------------------------------ animator

void Animator::setAnimationSet(std::string_view name) {
    // Loaded before anything changes, so a missing set leaves the animator as it was.
    std::shared_ptr<AnimationSet> fresh = AnimationSets::instantiate(name);
    animationSet = std::move(fresh);
    ++loads_;
    restart();
}

void Animator::setAnimationSet(std::shared_ptr<AnimationSet> set) {
    animationSet = std::move(set);
    restart();
}

void Animator::restart() {
    params_.clear();
    state_.clear();
    stateTime_ = 0;
    stateFrame_ = object().world().time().frameCount;
    if (!animationSet) return;
    if (!animationSet->defaultState.empty() && findState(animationSet->defaultState)) state_ = animationSet->defaultState;
    else if (!animationSet->states.empty()) state_ = animationSet->states.front().name;
}

const AnimationSet::State* Animator::findState(std::string_view name) const {
    if (!animationSet) return nullptr;
    for (const auto& s : animationSet->states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::play(std::string_view stateName) {
    if (!findState(stateName)) {
        Log::warning("Animator on \"" + object().path() + "\": no state \"" + std::string(stateName) + "\" in " +
                     (animationSet ? "set \"" + animationSet->name() + "\"" : std::string("its empty set")));
        return;
    }
    state_ = std::string(stateName);
    stateTime_ = 0;
    stateFrame_ = world().time().frameCount;
}

double Animator::normalizedTime() const {
    const AnimationSet::State* s = findState(state_);
    if (!s) return 0;
    if (s->length <= 0) return 1;
    double n = stateTime_ / s->length;
    return s->loop ? n : std::min(n, 1.0);
}

void Animator::resetTrigger(std::string_view name) {
    auto it = params_.find(name);
    if (it != params_.end() && std::holds_alternative<TriggerSet>(it->second)) params_.erase(it);
}

bool Animator::getBool(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
}

int Animator::getInteger(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : 0;
}

float Animator::getFloat(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : 0.0f;
}

bool Animator::isTriggerSet(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && std::holds_alternative<TriggerSet>(it->second);
}

void Animator::onCreate() {
    if (animationSet && state_.empty()) restart();
}

void Animator::update() {
    if (state_.empty() || world().time().frameCount == stateFrame_) return;
    stateTime_ += world().time().deltaTime * speed;
}

void Animator::sample(const ModelFile& model, std::vector<glm::mat4>& joints) const {
    model.pose(model.clip(state_), stateTime_, joints);
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("animationSet", &Animator::animationSet);
    t.field("speed", &Animator::speed);
    t.op<std::string_view>("setAnimationSet", &Animator::setAnimationSet);
    t.op("play", &Animator::play);
    t.op("setTrigger", &Animator::setTrigger);
    t.op("resetTrigger", &Animator::resetTrigger);
}

// ------------------------------------------------------------------------------------ sequence records

void ActivationTrack::describe(RecordBuilder<ActivationTrack>& r) {
    r.field("target", &ActivationTrack::target);
    r.field("intervals", &ActivationTrack::intervals);
}

void TransformKey::describe(RecordBuilder<TransformKey>& r) {
    r.field("time", &TransformKey::time);
    r.field("position", &TransformKey::position);
    r.field("rotation", &TransformKey::rotation);
}

void TransformTrack::describe(RecordBuilder<TransformTrack>& r) {
    r.field("target", &TransformTrack::target);
    r.field("keys", &TransformTrack::keys);
    r.field("animateRotation", &TransformTrack::animateRotation);
}

void SequenceSignal::describe(RecordBuilder<SequenceSignal>& r) {
    r.field("time", &SequenceSignal::time);
    r.field("event", &SequenceSignal::event);
}

void Sequence::describe(RecordBuilder<Sequence>& r) {
    r.field("duration", &Sequence::duration);
    r.field("activations", &Sequence::activations);
    r.field("transforms", &Sequence::transforms);
    r.field("signals", &Sequence::signals);
}

double Sequence::length() const {
    if (duration > 0) return duration;
    float end = 0;
    for (const auto& a : activations)
        for (const auto& i : a.intervals) end = std::max({end, i.x, i.y});
    for (const auto& t : transforms)
        for (const auto& k : t.keys) end = std::max(end, k.time);
    for (const auto& s : signals) end = std::max(end, s.time);
    return end;
}

// ------------------------------------------------------------------------------------ cutscene player

void CutscenePlayer::setState(PlayState s) {
    if (state_ == s) return;
    state_ = s;
    if (s == PlayState::Stopped) onStopped.invoke();
}

void CutscenePlayer::play() {
    if (state_ == PlayState::Playing) return;
    bool fromStop = state_ == PlayState::Stopped;
    playFrame_ = world().time().frameCount;
    setState(PlayState::Playing);
    if (fromStop) {
        finished_ = false;
        signalMark_ = time_ - kEpsilon;  // a signal exactly at the start fires too
    }
    evaluate();
    if (fromStop) fireSignals(signalMark_, time_);
}

void CutscenePlayer::pause() {
    if (state_ == PlayState::Playing) setState(PlayState::Paused);
}

void CutscenePlayer::stop() {
    if (state_ == PlayState::Stopped) return;
    time_ = 0;
    setState(PlayState::Stopped);
}

void CutscenePlayer::setTime(double t) {
    double len = duration();
    time_ = std::isnan(t) ? 0 : std::clamp(t, 0.0, len);
    signalMark_ = time_;
    if (state_ != PlayState::Stopped) evaluate();
}

void CutscenePlayer::fireSignals(double from, double to) {
    signalMark_ = to;
    // By index and on a copy: an event may change this player's sequence.
    for (std::size_t i = 0; i < sequence.signals.size(); ++i) {
        double t = sequence.signals[i].time;
        if (t > from && t <= to + kEpsilon) Event(sequence.signals[i].event).invoke();
    }
}

void CutscenePlayer::evaluate() {
    double t = time_;
    for (const ActivationTrack& track : sequence.activations) {
        SceneObject* target = track.target.get();
        if (!target) continue;
        bool inside = false;
        for (const glm::vec2& i : track.intervals)
            if (t + kEpsilon >= i.x && t <= i.y + kEpsilon) inside = true;
        target->setActive(inside);
    }
    for (const TransformTrack& track : sequence.transforms) {
        SceneObject* target = track.target.get();
        if (!target || track.keys.empty()) continue;
        const auto& keys = track.keys;
        // The first key later than t; keys are authored in time order.
        auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](double v, const TransformKey& k) { return v < k.time; });
        glm::vec3 pos;
        glm::quat rot;
        if (next == keys.begin()) {
            pos = keys.front().position, rot = keys.front().rotation;
        } else if (next == keys.end()) {
            pos = keys.back().position, rot = keys.back().rotation;
        } else {
            const TransformKey& a = *(next - 1);
            const TransformKey& b = *next;
            float span = b.time - a.time;
            float f = span > 0 ? static_cast<float>((t - a.time) / span) : 1.0f;
            pos = glm::mix(a.position, b.position, f);
            rot = glm::slerp(a.rotation, b.rotation, f);
        }
        Transform& tr = target->transform();
        tr.localPosition = pos;
        if (track.animateRotation) tr.localRotation = glm::normalize(rot);
    }
}

void CutscenePlayer::onCreate() {
    for (TransformTrack& track : sequence.transforms) {
        if (!std::is_sorted(track.keys.begin(), track.keys.end(),
                            [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; })) {
            Log::warning("CutscenePlayer on \"" + object().path() + "\": transform keys out of time order; sorted");
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
        }
    }
    if (playOnCreate) play();
}

void CutscenePlayer::update() {
    if (state_ != PlayState::Playing || world().time().frameCount == playFrame_) return;
    double len = duration();
    double before = time_;
    double now = time_ + world().time().deltaTime;
    if (now + kEpsilon < len) {
        time_ = now;
        evaluate();
        fireSignals(signalMark_, time_);
        return;
    }
    if (wrapMode == WrapMode::Loop && len > 0) {
        time_ = len;
        fireSignals(signalMark_, len);
        if (state_ != PlayState::Playing || time_ != len) return;  // a signal took over
        // Within the epsilon of the end counts as the end, so the next cycle starts at 0.
        time_ = std::fmod(std::max(0.0, now - len), len);
        evaluate();
        fireSignals(-kEpsilon, time_);
        return;
    }
    time_ = len;
    evaluate();
    finished_ = true;
    if (before < len || signalMark_ < len) fireSignals(signalMark_, len);
    if (state_ != PlayState::Playing) return;  // a signal stopped or paused it
    if (wrapMode == WrapMode::None) stop();
}

void CutscenePlayer::describe(TypeBuilder<CutscenePlayer>& t) {
    t.field("sequence", &CutscenePlayer::sequence);
    t.field("playOnCreate", &CutscenePlayer::playOnCreate);
    t.field("wrapMode", &CutscenePlayer::wrapMode);
    t.field("onStopped", &CutscenePlayer::onStopped);
    t.op("play", &CutscenePlayer::play);
    t.op("pause", &CutscenePlayer::pause);
    t.op("stop", &CutscenePlayer::stop);
    t.op("setTime", [](CutscenePlayer& p, float v) { p.setTime(v); });  // scenes give a float
}

void registerAnimationTypes() {
    registerType<Animator>("Animator");
    registerType<CutscenePlayer>("CutscenePlayer");
}

}  // namespace bg
