#include "platform/desktop/MixerAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/SceneObject.h"
#include "core/base/Files.h"
#include "core/base/Log.h"

namespace bg {
namespace {

constexpr int kChannels = 32;
constexpr double kLongestTone = 600.0;  // seconds; a longer clip's stand-in is cut there

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(std::string contentDir, std::string& error) {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice(std::move(contentDir)));
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&device->frequency_, &format, &channels);
    return device;
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
}

Mix_Chunk* MixerAudioDevice::chunkFor(const std::shared_ptr<AudioClip>& shared) {
    if (auto it = chunks_.find(shared); it != chunks_.end()) return it->second;
    const AudioClip& clip = *shared;
    Mix_Chunk* chunk = nullptr;
    std::string why = "it has no sound file";
    if (!clip.file.empty()) {
        chunk = Mix_LoadWAV(joinPath(contentDir_, clip.file).c_str());
        if (!chunk) why = "its file " + clip.file + " cannot be played (" + Mix_GetError() + ")";
    }
    if (!chunk) {
        // A short beep at a pitch of the clip's own, then silence to the clip's length.
        double length = std::clamp(clip.length, 0.05, kLongestTone);
        auto frames = static_cast<std::size_t>(length * frequency_);
        auto* samples = static_cast<Sint16*>(SDL_malloc(frames * 2 * sizeof(Sint16)));
        if (!samples) return nullptr;
        std::memset(samples, 0, frames * 2 * sizeof(Sint16));
        double pitch = 330.0 + double(std::hash<std::string>{}(clip.name()) % 8) * 55.0;
        auto beep = std::min(frames, static_cast<std::size_t>(0.12 * frequency_));
        for (std::size_t i = 0; i < beep; ++i) {
            double t = double(i) / frequency_;
            double envelope = std::min(1.0, std::min(double(i), double(beep - i)) / (0.01 * frequency_));
            auto s = static_cast<Sint16>(std::sin(t * pitch * 6.283185307) * envelope * 6000.0);
            samples[i * 2] = samples[i * 2 + 1] = s;
        }
        chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples), static_cast<Uint32>(frames * 2 * sizeof(Sint16)));
        if (!chunk) {
            SDL_free(samples);
            return nullptr;
        }
        chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
        ++generated_;
        Log::info("Audio: clip \"" + clip.name() + "\" plays a generated tone: " + why);
    }
    chunks_.emplace(shared, chunk);
    return chunk;
}

int MixerAudioDevice::channelOf(const AudioSource& source) const {
    auto it = channels_.find(&source);
    if (it == channels_.end()) return -1;
    // The channel may have finished and been reused since.
    return Mix_Playing(it->second) ? it->second : -1;
}

void MixerAudioDevice::play(const AudioSource& source) {
    stop(source);
    if (!source.clip) return;
    Mix_Chunk* chunk = chunkFor(source.clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
    if (channel < 0) {
        Log::warning("Audio: no free channel for \"" + source.clip->name() + "\" at " + source.object().path());
        return;
    }
    Mix_Volume(channel, mixVolume(source.outputVolume()));
    if (paused_) Mix_Pause(channel);
    channels_[&source] = channel;
}

void MixerAudioDevice::stop(const AudioSource& source) {
    auto it = channels_.find(&source);
    if (it == channels_.end()) return;
    int channel = it->second;
    channels_.erase(it);
    // Stop only if no other source took the channel over after this one finished.
    for (auto& [other, c] : channels_)
        if (c == channel) return;
    Mix_HaltChannel(channel);
}

void MixerAudioDevice::changed(const AudioSource& source) {
    int channel = channelOf(source);
    if (channel < 0) return;
    Mix_Volume(channel, mixVolume(source.outputVolume()));
}

void MixerAudioDevice::channelChanged(AudioChannel channel) {
    for (auto& [source, c] : channels_)
        if (source->channel == channel && Mix_Playing(c)) Mix_Volume(c, mixVolume(source->outputVolume()));
}

void MixerAudioDevice::setMasterVolume(float volume) { Mix_MasterVolume(mixVolume(volume)); }

void MixerAudioDevice::setPaused(bool paused) {
    paused_ = paused;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

int MixerAudioDevice::pausedCount() const {
    int n = 0;
    for (auto& [source, channel] : channels_)
        if (Mix_Playing(channel) && Mix_Paused(channel)) ++n;
    return n;
}

int MixerAudioDevice::playingCount() const {
    int n = 0;
    for (auto& [source, channel] : channels_)
        if (Mix_Playing(channel)) ++n;
    return n;
}

}  // namespace bg
