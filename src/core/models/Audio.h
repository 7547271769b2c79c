#pragma once
// Audio sources and the one global output volume, behind an audio device.
//
// An AudioSource keeps its own state (clip, playing, position, loop, volume) so that headless runs
// and tests can observe it; the installed AudioDevice (desktop: a real mixer; headless: a recorder)
// is told of every play, stop and volume change and makes the sound.
#include <memory>
#include <string>

#include "core/content/Assets.h"
#include "core/Component.h"
#include "core/content/Reflect.h"

namespace bg {

class AudioSource;

// What a source plays, for the player's two volume settings: music or effects (jingles, clicks,
// voices and props are effects).
enum class AudioChannel { Effects, Music };
template <>
struct EnumNames<AudioChannel> {
    static constexpr std::array<const char*, 2> names{"Effects", "Music"};
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource& source) = 0;  // from the start of its clip
    virtual void stop(const AudioSource& source) = 0;
    virtual void changed(const AudioSource& /*source*/) {}  // volume or loop changed while playing
    virtual void setMasterVolume(float /*volume*/) {}
    // A channel's volume changed: every playing source of it now sounds at its outputVolume().
    virtual void channelChanged(AudioChannel /*channel*/) {}
    // Every sound holds where it is (true) or plays on from there (false).
    virtual void setPaused(bool /*paused*/) {}
};

class Audio {
public:
    static AudioDevice* device();
    static void install(AudioDevice* device);  // not owned; nullptr: silent. Starts unpaused
    // The global output volume, clamped to 0..1.
    static float masterVolume();
    static void setMasterVolume(float volume);
    // Each channel's volume, 0..1 (1 until set), scaling its sources under the master volume.
    static float channelVolume(AudioChannel channel);
    static void setChannelVolume(AudioChannel channel, float volume);
    // All output holds while the game is held (a full-screen ad): music and effects stop where they
    // are and go on from there. Sources keep their state; plays asked for meanwhile start paused.
    static bool paused();
    static void setPaused(bool paused);
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnCreate = false;
    float volume = 1.0f;  // 0..1
    AudioChannel channel = AudioChannel::Effects;

    // Restarts from the start if already playing. Without a clip: logged, nothing plays.
    void play();
    void stop();
    // Sets the clip, then plays it from the start.
    void playClip(const std::shared_ptr<AudioClip>& newClip) {
        clip = newClip;
        play();
    }
    bool isPlaying() const { return playing_; }
    double position() const { return position_; }
    void setVolume(float v);
    // What the device plays it at: its volume times its channel's.
    float outputVolume() const;
    void setLoop(bool l);

    void onCreate() override;
    void update() override;
    void onDisable() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    bool playing_ = false;
    double position_ = 0;
};

}  // namespace bg
