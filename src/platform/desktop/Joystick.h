#pragma once
// The on-screen joystick at the lower left of the layout area (clear of notches and a banner),
// shown while the scene has an active character body, and the movement keys: together they set
// Input's movement stick.
#include <set>

#include <glm/vec2.hpp>

#include "core/models/WidgetLayout.h"

struct ImDrawList;
union SDL_Event;

namespace bg {

class DrawModes;

class Joystick {
public:
    // Places the stick for this frame's layout.
    void place(const WidgetLayout& layout);
    bool shown() const { return shown_; }
    // A press on the stick takes it (true) until the release.
    bool press(glm::vec2 p);
    bool drag(glm::vec2 p);
    bool release();
    // Notes a key going down or up (every key event, also those something else takes), and lets
    // go of every key when the window loses the keyboard.
    void noteKey(const SDL_Event& e);
    // Sets the movement stick from the keys held and the stick; the arrows left and right steer
    // a focused slider instead when `sliderFocused`.
    // `extra` adds another stick's reading (a game controller's).
    void updateMoveAxis(bool sliderFocused, glm::vec2 extra = glm::vec2(0)) const;
    // Draws the stick; its plain discs read at the nearest texel (`modes`, left as ImGui's own).
    void draw(ImDrawList& list, DrawModes& modes) const;

    glm::vec2 centre() const { return centre_; }
    float radius() const { return radius_; }

private:
    bool shown_ = false, held_ = false;
    // Movement keys held, from the key events themselves: SDL's keyboard state misses keys pushed
    // into its queue (scripted sessions), and this way both take the same path.
    std::set<int> heldKeys_;
    glm::vec2 centre_{0}, knob_{0};
    float radius_ = 60;
};

}  // namespace bg
