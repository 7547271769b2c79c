#include "platform/desktop/Joystick.h"

#include <algorithm>

#include <SDL.h>
#include <glm/geometric.hpp>
#include <imgui.h>

#include "core/Input.h"
#include "platform/desktop/DrawModes.h"

namespace bg {

void Joystick::place(const WidgetLayout& layout) {
    // Inside the layout area, as every panel: clear of notches and of a banner's strip.
    const WidgetBox& area = layout.frame().usable;
    shown_ = layout.characterBodyActive();
    radius_ = std::max(40.0f, std::min(area.w, area.h) * 0.09f);
    centre_ = {area.x + radius_ * 1.6f, area.y + area.h - radius_ * 1.6f};
    if (!held_) knob_ = centre_;
}

bool Joystick::press(glm::vec2 p) {
    if (!shown_ || glm::length(p - centre_) > radius_ * 1.3f) return false;
    held_ = true;
    drag(p);
    return true;
}

bool Joystick::drag(glm::vec2 p) {
    if (!held_) return false;
    glm::vec2 d = p - centre_;
    if (glm::length(d) > radius_) d = glm::normalize(d) * radius_;
    knob_ = centre_ + d;
    return true;
}

bool Joystick::release() {
    if (!held_) return false;
    held_ = false;
    knob_ = centre_;
    return true;
}

void Joystick::noteKey(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) heldKeys_.insert(int(e.key.keysym.scancode));
    else if (e.type == SDL_KEYUP) heldKeys_.erase(int(e.key.keysym.scancode));
    else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) heldKeys_.clear();
}

void Joystick::updateMoveAxis(bool sliderFocused, glm::vec2 extra) const {
    auto keys = [this](SDL_Scancode code) { return heldKeys_.contains(int(code)); };
    glm::vec2 axis = extra;
    if (keys(SDL_SCANCODE_A) || (!sliderFocused && keys(SDL_SCANCODE_LEFT))) axis.x -= 1;
    if (keys(SDL_SCANCODE_D) || (!sliderFocused && keys(SDL_SCANCODE_RIGHT))) axis.x += 1;
    if (keys(SDL_SCANCODE_W) || keys(SDL_SCANCODE_UP)) axis.y += 1;
    if (keys(SDL_SCANCODE_S) || keys(SDL_SCANCODE_DOWN)) axis.y -= 1;
    if (held_ && radius_ > 0) {
        glm::vec2 d = (knob_ - centre_) / radius_;
        axis += glm::vec2(d.x, -d.y);  // window y grows downwards
    }
    Input::setMoveAxis(axis);
}

void Joystick::draw(ImDrawList& list, DrawModes& modes) const {
    if (!shown_) return;
    ImVec2 c(centre_.x, centre_.y), k(knob_.x, knob_.y);
    modes.set(list, DrawModes::kFlat);
    list.AddCircleFilled(c, radius_, IM_COL32(0, 0, 0, 70), 48);
    modes.reset(list);  // a line may be read from ImGui's baked line texture
    list.AddCircle(c, radius_, IM_COL32(255, 255, 255, 140), 48, 2);
    modes.set(list, DrawModes::kFlat);
    list.AddCircleFilled(k, radius_ * 0.45f, IM_COL32(255, 255, 255, 170), 32);
    modes.reset(list);
}

}  // namespace bg
