#pragma once
// The scripted runner's backend: the headless platform's services and recording audio device (every
// sound printed on the transcript), the local analytics SDK delivered on the main thread after every
// frame, and the simulated ad network. The transcript is the runner's log sink from its start
// (content problems are logged before the play begins) to its end.
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "ads/SimulatedAdNetwork.h"
#include "app/OpenPlay.h"
#include "app/RunSetup.h"
#include "app/Script.h"
#include "core/base/Log.h"
#include "core/models/Audio.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace bg {

struct RunOptions;

// ---------------------------------------------------------------- transcript

// The run's one output: log entries and the runner's own lines, in the order they happen.
// Log entries can arrive from worker threads, so everything goes through one lock.
class TranscriptSink final : public LogSink {
public:
    explicit TranscriptSink(std::ostream& out) : out_(out) {}

    // Every occurrence of `from` in log messages is printed as `to` (the temporary data folder).
    void substitute(std::string from, std::string to) {
        std::lock_guard lock(mutex_);
        from_ = std::move(from);
        to_ = std::move(to);
    }

    // From now on nothing is printed or kept: the run's teardown is not part of its transcript.
    void mute() {
        std::lock_guard lock(mutex_);
        muted_ = true;
    }

    void write(const LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        if (muted_) return;
        LogEntry e = entry;
        if (!from_.empty()) {
            for (std::size_t at = e.message.find(from_); at != std::string::npos; at = e.message.find(from_, at)) {
                e.message.replace(at, from_.size(), to_);
                at += to_.size();
            }
        }
        out_ << formatLogLine(e) << '\n' << std::flush;  // what a crash leaves shows how far the run got
        entries_.push_back(std::move(e));
    }

    void line(const std::string& text) {
        std::lock_guard lock(mutex_);
        if (!muted_) out_ << text << '\n' << std::flush;
    }

    std::vector<LogEntry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::ostream& out_;
    std::vector<LogEntry> entries_;
    std::string from_, to_;
    bool muted_ = false;
};

// ---------------------------------------------------------------- sound in the transcript

// Passes every call on to the headless recorder and prints it, so a transcript shows what would
// be heard: "[12] audio: play "click" at Canvas/Next".
class TranscriptAudio final : public AudioDevice {
public:
    TranscriptAudio(HeadlessAudioDevice& recorder, TranscriptSink& transcript)
        : recorder_(recorder), transcript_(transcript) {}

    void play(const AudioSource& s) override {
        recorder_.play(s);
        say("play", s);
    }
    void stop(const AudioSource& s) override {
        recorder_.stop(s);
        say("stop", s);
    }
    void changed(const AudioSource& s) override {
        recorder_.changed(s);
        say("change", s);
    }
    void setMasterVolume(float volume) override {
        recorder_.setMasterVolume(volume);
        transcript_.line("[" + std::to_string(Log::frame()) + "] audio: master volume " +
                         script::formatValue(PrefValue(volume)));
    }
    void setPaused(bool paused) override {
        recorder_.setPaused(paused);
        transcript_.line("[" + std::to_string(Log::frame()) + "] audio: " + (paused ? "paused" : "resumed"));
    }
    void channelChanged(AudioChannel channel) override {
        transcript_.line("[" + std::to_string(Log::frame()) + "] audio: " + (channel == AudioChannel::Music ? "music" : "effects") +
                         " volume " + script::formatValue(PrefValue(Audio::channelVolume(channel))));
    }

private:
    void say(const char* what, const AudioSource& s) {
        std::string text = "[" + std::to_string(Log::frame()) + "] audio: " + what + " " +
                           (s.clip ? script::quote(s.clip->name()) : std::string("(no clip)")) + " at " +
                           s.object().path() + " volume " + script::formatValue(PrefValue(s.volume));
        if (s.loop) text += " looping";
        transcript_.line(text);
    }

    HeadlessAudioDevice& recorder_;
    TranscriptSink& transcript_;
};

// ---------------------------------------------------------------- the backend

class HeadlessBackend final : public PlayBackend {
public:
    explicit HeadlessBackend(std::ostream& out);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // The data folder (made if missing) and its preference store; without --data-dir the run makes
    // a temporary folder and a memory store, both gone after it. False (reported to `err`) if the
    // folder cannot be made.
    bool prepare(const RunOptions& options, std::ostream& err);
    // What the play starts from: the store and folder of `prepare`, the seed.
    RunSetup runSetup(const RunOptions& options) const;

    bool install(Run& run, Content* content, std::string& error, int& code) override;
    void attach(World& world) override { platform_->attach(&world); }
    // The run's teardown is not part of its transcript.
    void ending() override { sink_->mute(); }

    TranscriptSink& transcript() { return *sink_; }
    MainThreadAnalytics& analytics() { return *analytics_; }
    SimulatedAdNetwork& ads() { return *ads_; }
    HeadlessPlatform& platform() { return *platform_; }
    const std::string& dataFolder() const { return run_->dataFolder(); }
    const std::vector<FailedWrite>& failedWrites() const { return run_->failedWrites(); }

private:
    std::shared_ptr<TranscriptSink> sink_;
    bool previousLogEnabled_ = true;
    std::unique_ptr<SqlitePreferenceStore> sqliteStore_;
    Run* run_ = nullptr;
    MainThreadAnalytics* analytics_ = nullptr;
    SimulatedAdNetwork* ads_ = nullptr;
    HeadlessPlatform* platform_ = nullptr;
};

}  // namespace bg
