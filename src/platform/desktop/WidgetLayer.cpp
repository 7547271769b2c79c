/*
 * Routes SDL mouse and key events to an on-screen stick and the widgets, and draws both. The stick
 * is offered each pointer event first, and the widget input gets only those it declines. Input and
 * drawing both read the stored layout, so layout() has to run before them and again when the world
 * or window changes.
 */
#include "platform/desktop/WidgetLayer.h"

#include <SDL.h>

#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"

namespace bg {

void WidgetLayer::layout(World& world, glm::vec2 window, WidgetBox area) {
    layout_.build(world, {window, area, layoutBoxFor(Services::screen(), area)});
    // Comes after build() because the stick is placed from the new layout.
    stick_.place(layout_);
}

bool WidgetLayer::boxOf(const std::string& path, Box& out) const {
    for (const LaidOutWidget& w : layout_.widgets()) {
        if (SceneObject* o = w.object.get(); o && o->path() == path) {
            out = w.box;
            return true;
        }
    }
    return false;
}

void WidgetLayer::pointerDown(glm::vec2 p) {
    if (!stick_.press(p)) input_.pointerDown(layout_, p);
}

void WidgetLayer::pointerMove(glm::vec2 p) {
    if (!stick_.drag(p)) input_.pointerMove(layout_, p);
}

void WidgetLayer::pointerUp(glm::vec2 p) {
    if (!stick_.release()) input_.pointerUp(layout_, p);
}

bool WidgetLayer::handle(const SDL_Event& e) {
    // True means the event was consumed: left button and motion events count even when they hit
    // nothing, keys only if the widget input used them.
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            pointerDown({float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            pointerUp({float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            pointerMove({float(e.motion.x), float(e.motion.y)});
            return true;
        case SDL_KEYDOWN: return input_.key(layout_, e);
        default: return false;
    }
}

void WidgetLayer::draw(ImDrawList& list) const {
    painter_.drawMarkers(list, layout_);
    painter_.draw(list, layout_, {input_.pressed(), input_.focused(), input_.hovered()});
    stick_.draw(list, painter_.modes());
}

}  // namespace bg
