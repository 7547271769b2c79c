#pragma once
// The World's widgets over the 3D view, split by job: the layout (core/models/WidgetLayout.h, one
// walk of the world a frame), the painter (WidgetPainter.h), input (WidgetInput.h) and the
// on-screen joystick with the movement keys (Joystick.h). Touches arrive as SDL's mouse events.
#include <string>

#include <glm/vec2.hpp>

#include "core/models/WidgetLayout.h"
#include "platform/desktop/Joystick.h"
#include "platform/desktop/WidgetInput.h"
#include "platform/desktop/WidgetPainter.h"

struct ImDrawList;
union SDL_Event;

namespace bg {

class World;
class SceneRenderer;
class FontSet;

class WidgetLayer {
public:
    WidgetLayer(SceneRenderer& renderer, FontSet& fonts) : painter_(renderer, fonts) {}

    // Lays out the widgets for a window of this size (pixels, top-left origin) whose game area is
    // `area`. Call once a frame before handling events and drawing.
    void layout(World& world, glm::vec2 window, WidgetBox area);
    // Applies one SDL event; true if a widget or the stick used it.
    bool handle(const SDL_Event& event);
    // Sets the movement stick from the keys held, the joystick and `extra` (a controller's stick).
    void updateMoveAxis(glm::vec2 extra = glm::vec2(0)) { stick_.updateMoveAxis(input_.sliderFocused(), extra); }
    bool sliderFocused() const { return input_.sliderFocused(); }
    // Notes a key going down or up (every key event, also those something else takes).
    void noteKey(const SDL_Event& e) { stick_.noteKey(e); }
    void draw(ImDrawList& list) const;
    // Whether the last layout has an opaque panel over the whole game area (WidgetPainter).
    bool coversArea() const { return painter_.coversArea(layout_); }

    using Box = WidgetBox;
    // Tests and the scripted session: the rectangle of the object at this path, if laid out.
    bool boxOf(const std::string& path, Box& out) const;
    const WidgetLayout& current() const { return layout_; }
    const Joystick& joystick() const { return stick_; }

    // Pointer input without SDL (tests).
    void pointerDown(glm::vec2 p);
    void pointerMove(glm::vec2 p);
    void pointerUp(glm::vec2 p);

private:
    WidgetLayout layout_;
    WidgetPainter painter_;
    WidgetInput input_;
    Joystick stick_;
};

}  // namespace bg
