#pragma once
// An audio device that plays nothing and records every call, for headless runs and tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/Audio.h"

namespace bg {

class HeadlessAudioDevice final : public AudioDevice {
public:
    enum class Kind { Play, Stop, Changed };
    // A copy of what the source was at the call: sources may be gone by the time a test looks.
    struct Call {
        Kind kind;
        std::string object;  // path of the source's scene object
        std::string clip;    // "" without a clip
        bool loop;
        float volume;
        std::int64_t frame;  // the log's frame stamp at the call
    };

    void play(const AudioSource& source) override { record(Kind::Play, source); }
    void stop(const AudioSource& source) override { record(Kind::Stop, source); }
    void changed(const AudioSource& source) override { record(Kind::Changed, source); }
    void setMasterVolume(float volume) override { masterVolume_ = volume; }
    void setPaused(bool paused) override { paused_ = paused; }

    const std::vector<Call>& calls() const { return calls_; }
    // How many plays of the clip of that name were recorded.
    int playCount(std::string_view clip) const;
    float masterVolume() const { return masterVolume_; }
    bool paused() const { return paused_; }
    void clear() { calls_.clear(); }

private:
    void record(Kind kind, const AudioSource& source);
    std::vector<Call> calls_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
};

}  // namespace bg
