/*
 * Keeps a ring of recent frame times and a bounded list of log lines, and draws an ImGui window
 * that shows both beside controls for the running game. Frame times go in through recordFrame and
 * come out as a summary and a histogram. The controls hold little state of their own: an edit goes
 * at once to the simulated network, the ad source, the world's time scale or the preference store.
 * Each draw also notes the window's rectangle, which takesPointer later uses to decide whether a
 * mouse event belongs to the panel or to the game.
 */
#include "platform/desktop/DeveloperPanel.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <variant>
#include <vector>

#include <imgui.h>

#include "core/Prefs.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/StdCompat.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/common/SimulatedServices.h"

namespace bg {

// The line is formatted once, on arrival, and the oldest lines are dropped as soon as more than
// keep_ are held.
void RecentLog::write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    lines_.push_back(formatLogLine(entry));
    while (lines_.size() > keep_) lines_.pop_front();
}

// Returns a copy made under the lock, so the caller can walk it while other lines are being
// written.
std::deque<std::string> RecentLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// frameAt_ is the slot written next; once the ring is full that is also the oldest frame.
// frameCount_ stops at the ring's size.
void DeveloperPanel::recordFrame(double seconds) {
    frameMs_[frameAt_] = static_cast<float>(seconds * 1000.0);
    frameAt_ = (frameAt_ + 1) % int(std::size(frameMs_));
    frameCount_ = std::min(frameCount_ + 1, int(std::size(frameMs_)));
}

FrameSummary DeveloperPanel::frameSummary() const {
    FrameSummary s;
    s.frames = frameCount_;
    if (frameCount_ == 0) return s;
    // The recorded ones only: before the ring fills, the rest are not frames.
    std::vector<float> ms(std::begin(frameMs_), std::begin(frameMs_) + frameCount_);
    double total = 0;
    for (float m : ms) total += m;
    // nth_element is enough for a median: 10, 40, 20, 30 puts 30 at index 2 with the smaller ones
    // before it, and the greatest of those, 20, makes the even-count median 25.
    auto middle = ms.begin() + ms.size() / 2;
    std::nth_element(ms.begin(), middle, ms.end());
    s.medianMs = *middle;
    if (ms.size() % 2 == 0) s.medianMs = (s.medianMs + *std::max_element(ms.begin(), middle)) / 2;
    s.worstMs = *std::max_element(ms.begin(), ms.end());
    // The mean rate over the recorded frames, not one taken from the median: 4 frames totalling
    // 100 ms give 40 fps.
    s.fps = total > 0 ? static_cast<float>(1000.0 * frameCount_ / total) : 0.0f;
    return s;
}

// A press on the panel holds the pointer until release, so a drag that leaves the rectangle stays
// with the panel. The hold is cleared only after the answer is worked out, so the release is taken
// too.
bool DeveloperPanel::takesPointer(bool press, bool release, float x, float y) {
    const bool over = visible && drawn_ && x >= x0_ && x < x1_ && y >= y0_ && y < y1_;
    if (press) pressHeld_ = over;
    const bool taken = over || pressHeld_;
    if (release) pressHeld_ = false;
    return taken;
}

void DeveloperPanel::draw(World& world) {
    if (!visible) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    const bool open = ImGui::Begin("Developer (F1)", &visible);
    // Even collapsed the title bar is the panel's: a click on it must not reach the game.
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    x0_ = at.x, y0_ = at.y, x1_ = at.x + size.x, y1_ = at.y + size.y;
    drawn_ = true;
    // ImGui wants End for every Begin, even when Begin returns false.
    if (!open) {
        ImGui::End();
        return;
    }
    const FrameSummary frames = frameSummary();
    ImGui::Text("%.0f fps   median %.1f ms   worst %.1f ms", frames.fps, frames.medianMs, frames.worstMs);
    // Oldest on the left. Scaled to the usual frame rather than the worst, so that one slow frame
    // (the first, a scene load) does not flatten the rest: taller bars are cut at the top.
    constexpr int kRing = int(std::size(decltype(frameMs_){}));
    float ordered[kRing];
    // Adding kRing keeps the left side of % from going negative. In a ring of 8, a full one with
    // frameAt_ at 3 starts at 3, and one holding 3 frames starts at 0.
    const int n = frames.frames, first = (frameAt_ - n + kRing) % kRing;
    for (int i = 0; i < n; ++i) ordered[i] = frameMs_[(first + i) % kRing];
    // With a median of 16 ms and a worst of 200 the top is 64 * 1.1 = 70.4. The floor of 1 keeps a
    // usable scale when there are no frames.
    const float top = std::max(std::min(frames.worstMs, frames.medianMs * 4) * 1.1f, 1.0f);
    const std::string caption = "last " + std::to_string(n) + " frames, ms";
    // A plot takes no negative width ("to the right edge"), unlike most widgets: give it the room.
    ImGui::PlotHistogram("##frames", ordered, n, 0, caption.c_str(), 0.0f, top, ImVec2(ImGui::GetContentRegionAvail().x, 80));

    if (ImGui::CollapsingHeader("Network", ImGuiTreeNodeFlags_DefaultOpen)) {
        int reach = static_cast<int>(network_.reachability());
        const char* names[] = {"NotReachable", "CarrierData", "LocalNetwork"};
        if (ImGui::Combo("reachability", &reach, names, 3)) network_.setReachability(static_cast<Reachability>(reach));
        bool changed = ImGui::Checkbox("pings answer", &pingAnswers_);
        // The slider stands before `|| changed` because short-circuiting would otherwise skip
        // drawing it in the frame the checkbox changes.
        changed = ImGui::SliderInt("ping ms", &pingMs_, 0, 2000) || changed;
        // No value means pings go unanswered; pingMs_ keeps the slider's setting for when the box
        // is ticked again.
        if (changed) network_.setPingMs(pingAnswers_ ? std::optional<int>(pingMs_) : std::nullopt);
    }
    if (ads_ && ImGui::CollapsingHeader("Ads", ImGuiTreeNodeFlags_DefaultOpen)) {
        AdNetworkSettings s = ads_->settings();
        bool changed = ImGui::SliderFloat("fill rate", &s.fillRate, 0.0f, 1.0f);
        changed = ImGui::SliderFloat("load latency s", &s.loadLatencySeconds, 0.0f, 10.0f) || changed;
        if (changed) ads_->setSettings(s);
    }
    if (ImGui::CollapsingHeader("Time", ImGuiTreeNodeFlags_DefaultOpen)) {
        float scale = static_cast<float>(world.time().timeScale);
        if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f)) world.setTimeScale(scale);
        ImGui::Text("frame %lld, scaled time %.2f s", static_cast<long long>(world.time().frameCount), world.time().time);
    }
    if (ImGui::CollapsingHeader("Preferences")) {
        PreferenceStore& store = Prefs::store();
        for (auto& [key, value] : store.entries()) {
            // The rows share the label "delete", so the key is pushed to give each button its own
            // ID.
            ImGui::PushID(key.c_str());
            std::string shown = std::visit([](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return v;
                else return std::to_string(v);
            }, value);
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, "%s", shown.c_str());
            ImGui::SetNextItemWidth(180);
            // True only on Enter, so half-typed text never reaches the store. ImGui keeps the text
            // being edited itself, so refilling the buffer every frame does not undo typing.
            if (ImGui::InputText(key.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
                std::string text = buffer;
                // The entry keeps the type it already has. Text that does not start with a number,
                // or is out of range, leaves a numeric entry unchanged.
                if (std::holds_alternative<int>(value)) {
                    int v = 0;
                    if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc()) store.setInt(key, v);
                } else if (std::holds_alternative<float>(value)) {
                    float v = 0;
                    if (fromChars(text.data(), text.data() + text.size(), v).ec == std::errc()) store.setFloat(key, v);
                } else {
                    store.setString(key, text);
                }
            }
            ImGui::SameLine();
            if (ImGui::SmallButton("delete")) store.deleteKey(key);
            ImGui::PopID();
        }
        ImGui::Separator();
        ImGui::SetNextItemWidth(120);
        ImGui::InputText("key", newKey_, sizeof newKey_);
        ImGui::SetNextItemWidth(120);
        ImGui::InputText("value", newValue_, sizeof newValue_);
        const char* types[] = {"int", "float", "string"};
        ImGui::SetNextItemWidth(90);
        ImGui::Combo("type", &newType_, types, 3);
        if (ImGui::Button("add") && newKey_[0]) {
            std::string text = newValue_;
            // Here text that is not a number adds 0.
            if (newType_ == 0) store.setInt(newKey_, std::atoi(newValue_));
            else if (newType_ == 1) store.setFloat(newKey_, static_cast<float>(std::atof(newValue_)));
            else store.setString(newKey_, text);
        }
    }
    if (ImGui::CollapsingHeader("Log")) {
        ImGui::BeginChild("log", ImVec2(0, 200), true);
        for (const std::string& line : log_->lines()) ImGui::TextUnformatted(line.c_str());
        // Follows new lines only while the view is already at the bottom, so scrolling up to read
        // is not interrupted.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }
    ImGui::End();
}

}  // namespace bg
