#pragma once
// Draws the World's widgets over the 3D view with Dear ImGui's draw lists, and turns mouse, touch
// and keys into button clicks, slider values and the movement stick.
//
// Layout: every Canvas on an active object is a root, in sortOrder (then object order). Its own
// rectangle is the screen's safe area, converted to window pixels; each object below it with a
// RectLayout takes its rectangle in its parent's, an object without one takes its parent's. Widgets
// are drawn parent before child, in object order, so later ones cover earlier ones.
//
// What is drawn: an Image fills its rectangle with its sprite's texture (white without one) times
// its colour, cut by its fill method and amount (a bar from the left or the bottom, or a ring
// clockwise from the top); a TextLabel centres its text in its rectangle in its colour and size;
// a Button without an Image gets a plain face; a button or slider that is hovered, pressed or
// focused is outlined, and one that cannot be used is dimmed; a Slider draws a track, the filled
// part and a handle. The HUD navigation marker is drawn where its component says, and the
// on-screen joystick at the lower left while the scene has an active CharacterBody.
//
// Input: a press on a button and a release on the same button clicks it; a press on a slider sets
// its value from the pointer and dragging follows it; Tab and Shift+Tab move the keyboard focus
// between usable buttons and sliders, Enter or Space clicks the focused button, Left and Right
// move the focused slider by a tenth of its range. Touches arrive as SDL's mouse events. WASD,
// the arrow keys and the joystick set Input's movement stick; Escape presses the back key.
#include <string>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

#include "core/Handle.h"
#include "core/Services.h"
#include "core/models/Widgets.h"

struct ImFont;
struct ImDrawList;
union SDL_Event;

namespace bg {

class World;
class SceneRenderer;
class Component;

class WidgetLayer {
public:
    WidgetLayer(SceneRenderer& renderer, ImFont* font) : renderer_(renderer), font_(font) {}

    // Lays out the widgets for a window of this size (pixels, top-left origin), with the safe area
    // given in engine screen pixels of `screen` (lower-left origin). Call once a frame before
    // handling events and drawing.
    void layout(World& world, glm::vec2 window, Resolution screen, ScreenRect safeArea);
    // Applies one SDL event; true if a widget or the stick used it.
    bool handle(const SDL_Event& event);
    // Sets the movement stick from the keys held and the joystick.
    void updateMoveAxis();
    // Notes a key going down or up (every key event, also those something else takes), and lets
    // go of every key when the window loses the keyboard.
    void noteKey(const SDL_Event& e);
    void draw(ImDrawList& list) const;
    // Whether the last layout has an opaque panel over the whole window (an image, fully opaque
    // and unfilled, plain or with a texture already drawn once and found to have no transparency):
    // nothing drawn below it can be seen.
    bool coversWindow() const { return coversWindow_; }

    // A widget's laid-out rectangle in window pixels (top-left origin): x, y, width, height.
    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
        bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    };
    // Tests and the scripted session: the rectangle of the object at this path, if laid out.
    bool boxOf(const std::string& path, Box& out) const;

    // Pointer input without SDL (tests).
    void pointerDown(glm::vec2 p);
    void pointerMove(glm::vec2 p);
    void pointerUp(glm::vec2 p);

private:
    struct Item {
        Weak<SceneObject> object;
        Box box;
        int depth = 0;
    };
    Item* hit(glm::vec2 p);
    void setSliderFrom(Slider& slider, const Box& box, float x);
    void moveFocus(int step);
    bool usable(const Item& item) const;
    void drawItem(ImDrawList& list, const Item& item) const;
    void drawHud(ImDrawList& list) const;

    SceneRenderer& renderer_;
    ImFont* font_;
    World* world_ = nullptr;
    glm::vec2 window_{0};
    std::vector<Item> items_;
    Weak<SceneObject> pressed_, focused_, hovered_;
    // The 3D view: for the HUD marker.
    Box view_;
    // The joystick: shown while the scene has a character body.
    bool stickShown_ = false;
    bool coversWindow_ = false;
    bool stickHeld_ = false;
    // Movement keys held, from the key events themselves: SDL's keyboard state misses keys pushed
    // into its queue (scripted sessions), and this way both take the same path.
    std::set<int> heldKeys_;
    glm::vec2 stickCentre_{0}, stickKnob_{0};
    float stickRadius_ = 60;
};

}  // namespace bg
