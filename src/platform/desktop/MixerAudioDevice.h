#pragma once
// The desktop audio device: plays audio sources through SDL2_mixer, one mixer channel per playing
// source, at the source's volume times the global volume.
//
// Clips are read from the content folder (WAV or OGG) when first played and kept. A clip without a file, or whose file cannot be read, is replaced by a generated tone
// of the clip's length (a short beep, then silence to the end, so loops keep their rhythm), with
// one log line per clip saying so: nothing is silent without a word.
#include <map>
#include <memory>
#include <string>

#include "core/models/Audio.h"

struct Mix_Chunk;

namespace bg {

class MixerAudioDevice final : public AudioDevice {
public:
    // Opens the mixer on the already initialised SDL audio subsystem. nullptr, with the reason in
    // `error`, when there is no audio device.
    static std::unique_ptr<MixerAudioDevice> open(std::string contentDir, std::string& error);
    ~MixerAudioDevice() override;

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    // Volume follows at once; a loop switched on or off applies from the next play.
    void changed(const AudioSource& source) override;
    void setMasterVolume(float volume) override;
    void channelChanged(AudioChannel channel) override;
    // Every channel pauses or resumes; a play while paused starts paused.
    void setPaused(bool paused) override;

    // Sources whose sound is playing now (tests); a paused sound counts as playing.
    int playingCount() const;
    // Sources whose sound is paused now (tests).
    int pausedCount() const;
    // Clips standing in as tones (tests).
    int generatedClips() const { return generated_; }

private:
    explicit MixerAudioDevice(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip);
    int channelOf(const AudioSource& source) const;

    std::string contentDir_;
    std::map<std::shared_ptr<AudioClip>, Mix_Chunk*> chunks_;  // holds the clip, so no address is reused
    std::map<const AudioSource*, int> channels_;
    int generated_ = 0;
    int frequency_ = 44100;
    bool paused_ = false;
};

}  // namespace bg
