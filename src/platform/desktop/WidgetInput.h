#pragma once
// Turns presses and keys into button clicks and slider values on a frame's laid-out widgets.
//
// Only the widgets input may reach take part (WidgetLayout::firstUsable: those of the top-most
// shown modal layer and above). A press on a button and a release on the same button clicks it; a
// press on a slider sets its value from the pointer and dragging follows it; Tab and Shift+Tab move
// the keyboard focus between usable buttons and sliders, Enter or Space clicks the focused button,
// Left and Right move the focused slider by a tenth of its range; Escape presses the back key.
#include "core/Handle.h"
#include "core/models/WidgetLayout.h"

union SDL_Event;

namespace bg {

class Slider;

class WidgetInput {
public:
    void pointerDown(const WidgetLayout& layout, glm::vec2 p);
    void pointerMove(const WidgetLayout& layout, glm::vec2 p);
    void pointerUp(const WidgetLayout& layout, glm::vec2 p);
    // A key press; true if it was used.
    bool key(const WidgetLayout& layout, const SDL_Event& e);
    bool sliderFocused() const;

    SceneObject* pressed() const { return pressed_.get(); }
    SceneObject* focused() const { return focused_.get(); }
    SceneObject* hovered() const { return hovered_.get(); }

private:
    const LaidOutWidget* hit(const WidgetLayout& layout, glm::vec2 p) const;
    void moveFocus(const WidgetLayout& layout, int step);

    Weak<SceneObject> pressed_, focused_, hovered_;
};

}  // namespace bg
