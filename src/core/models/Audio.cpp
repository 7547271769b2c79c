#include "core/models/Audio.h"

#include <algorithm>
#include <cmath>

#include "core/base/Log.h"
#include "core/base/Numbers.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace bg {
namespace {
AudioDevice* installedDevice = nullptr;
float master = 1.0f;
float channels[2] = {1.0f, 1.0f};
bool outputPaused = false;
}  // namespace

AudioDevice* Audio::device() { return installedDevice; }
void Audio::install(AudioDevice* device) {
    installedDevice = device;
    outputPaused = false;  // a new device starts playing
}
float Audio::masterVolume() { return master; }
void Audio::setMasterVolume(float volume) {
    master = clampUnit(volume);
    if (installedDevice) installedDevice->setMasterVolume(master);
}

float Audio::channelVolume(AudioChannel channel) { return channels[int(channel)]; }
void Audio::setChannelVolume(AudioChannel channel, float volume) {
    const float v = clampUnit(volume);
    if (v == channels[int(channel)]) return;
    channels[int(channel)] = v;
    if (installedDevice) installedDevice->channelChanged(channel);
}

bool Audio::paused() { return outputPaused; }
void Audio::setPaused(bool paused) {
    if (paused == outputPaused) return;
    outputPaused = paused;
    if (installedDevice) installedDevice->setPaused(paused);
}

void AudioSource::play() {
    if (!clip) {
        Log::warning("AudioSource on \"" + object().path() + "\" has no clip to play");
        playing_ = false;
        return;
    }
    playing_ = true;
    position_ = 0;
    if (installedDevice) installedDevice->play(*this);
}

void AudioSource::stop() {
    bool was = playing_;
    playing_ = false;
    position_ = 0;
    if (was && installedDevice) installedDevice->stop(*this);
}

void AudioSource::setVolume(float v) {
    volume = clampUnit(v);
    if (playing_ && installedDevice) installedDevice->changed(*this);
}

float AudioSource::outputVolume() const { return volume * Audio::channelVolume(channel); }

void AudioSource::setLoop(bool l) {
    loop = l;
    if (playing_ && installedDevice) installedDevice->changed(*this);
}

void AudioSource::onCreate() {
    volume = clampUnit(volume);
    if (playOnCreate) play();
}

void AudioSource::update() {
    if (!playing_ || !clip) return;
    position_ += world().time().deltaTime;
    if (position_ >= clip->length) {
        if (loop && clip->length > 0) position_ = std::fmod(position_, clip->length);
        else stop();
    }
}

void AudioSource::onDisable() { stop(); }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("playOnCreate", &AudioSource::playOnCreate);
    t.field("volume", &AudioSource::volume);
    t.field("channel", &AudioSource::channel);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
}

}  // namespace bg
