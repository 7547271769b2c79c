#include "platform/desktop/DeveloperPanel.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <variant>

#include <imgui.h>

#include "core/Prefs.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/StdCompat.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/headless/HeadlessServices.h"

namespace bg {

void RecentLog::write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    lines_.push_back(formatLogLine(entry));
    while (lines_.size() > keep_) lines_.pop_front();
}

std::deque<std::string> RecentLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void DeveloperPanel::recordFrame(double seconds) {
    frameMs_[frameAt_] = static_cast<float>(seconds * 1000.0);
    frameAt_ = (frameAt_ + 1) % int(std::size(frameMs_));
}

void DeveloperPanel::draw(World& world) {
    if (!visible) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Developer (F1)", &visible)) {
        ImGui::End();
        return;
    }
    float worst = *std::max_element(std::begin(frameMs_), std::end(frameMs_));
    std::string overlay = "frame ms (worst " + std::to_string(int(worst + 0.5f)) + ")";
    ImGui::PlotLines("##frames", frameMs_, int(std::size(frameMs_)), frameAt_, overlay.c_str(), 0.0f,
                     std::max(33.0f, worst), ImVec2(-1, 60));

    if (ImGui::CollapsingHeader("Network", ImGuiTreeNodeFlags_DefaultOpen)) {
        int reach = static_cast<int>(network_.reachability());
        const char* names[] = {"NotReachable", "CarrierData", "LocalNetwork"};
        if (ImGui::Combo("reachability", &reach, names, 3)) network_.setReachability(static_cast<Reachability>(reach));
        bool changed = ImGui::Checkbox("pings answer", &pingAnswers_);
        changed = ImGui::SliderInt("ping ms", &pingMs_, 0, 2000) || changed;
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
            ImGui::PushID(key.c_str());
            std::string shown = std::visit([](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return v;
                else return std::to_string(v);
            }, value);
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, "%s", shown.c_str());
            ImGui::SetNextItemWidth(180);
            if (ImGui::InputText(key.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
                std::string text = buffer;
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
            if (newType_ == 0) store.setInt(newKey_, std::atoi(newValue_));
            else if (newType_ == 1) store.setFloat(newKey_, static_cast<float>(std::atof(newValue_)));
            else store.setString(newKey_, text);
        }
    }
    if (ImGui::CollapsingHeader("Log")) {
        ImGui::BeginChild("log", ImVec2(0, 200), true);
        for (const std::string& line : log_->lines()) ImGui::TextUnformatted(line.c_str());
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }
    ImGui::End();
}

}  // namespace bg
