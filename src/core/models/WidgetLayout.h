#pragma once
// One frame's layout of a world's widgets, made in one walk of its objects, for whoever draws
// them, routes input to them or checks them (the desktop's widget layer, `babygame check-layout`).
//
// The walk visits every active object once. Every enabled Canvas on an active object is a root;
// its rectangle is the whole game area. Each object below it with a RectLayout takes its rectangle
// in its parent's (offsets in the canvas's reference pixels, times its scale, see Canvas), an
// object without one takes its parent's. A widget's local position (x right, y up, in reference
// pixels) moves its rectangle and its children's: what tweens animate (a shine sweeping across its
// button). A widget whose local scale is zero across or up is not laid out, nor anything under
// it: the way a scene puts controls away without deactivating them. A RectLayout with `clip` keeps its children's drawing and presses inside its rectangle.
// A canvas inside a canvas belongs to the outer one.
//
// Drawing order, back to front: canvases by sortOrder; within a canvas, layers (Layer) by
// sortOrder, the canvas's own widgets being layer 0; within a layer, parents before children in
// object order. The widgets come out in that order. A shown modal layer blocks every widget
// before it: `firstUsable` is the index of the first widget input may reach; a shown opaque one
// hides them: `firstDrawn`. A canvas object's own RectLayout places the whole canvas in the game
// area (a SafeAera on it keeps every panel clear of notches and the banner).
//
// The same walk notes what the HUD draws: the navigation markers with a target, and whether the
// scene has an active character body the player steers (the on-screen joystick): one whose own
// CharacterController, if it has one, is enabled.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "core/Handle.h"
#include "core/Services.h"

namespace bg {

class World;
class SceneObject;
class Image;
class TextLabel;
class Button;
class Slider;
class HudNavigation;

// A rectangle in window pixels with its origin at the top left.
struct WidgetBox {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool overlaps(const WidgetBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    WidgetBox intersect(const WidgetBox& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    bool inside(const WidgetBox& o, float slack = 0.5f) const {
        return x >= o.x - slack && y >= o.y - slack && x + w <= o.x + o.w + slack && y + h <= o.y + o.h + slack;
    }
};

// Where a game locked to `orientation` is drawn in a window of this size: all of it, or, when the
// window has the other shape, the largest rectangle of the turned window's shape, centred (bars
// fill the rest). Whole pixels.
WidgetBox gameAreaFor(int width, int height, ScreenOrientation orientation);

// The screen's layout area (ScreenService::layoutArea: the safe area less a banner's strip) in the
// window pixels of the game area `area`, which shows the screen's width() x height() pixels.
WidgetBox layoutBoxFor(const ScreenService& screen, const WidgetBox& area);

struct LaidOutWidget {
    Weak<SceneObject> object;
    SceneObject* raw = nullptr;  // valid until the world changes (drawing the same frame)
    WidgetBox box;
    WidgetBox clip;             // what of it may be drawn and pressed (the box itself when unclipped)
    bool clipped = false;
    float scale = 1;            // the canvas's: reference pixels to window pixels
    int layer = 0;              // index into WidgetLayout::layers()
    // The widget's parts, enabled ones only (valid like `raw`).
    Image* image = nullptr;
    TextLabel* label = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    bool interactive() const { return button || slider; }
};

class WidgetLayout {
public:
    // What the layout is made for: the window's size, the part of it the game is drawn in, and
    // the part of that where controls placed outside the widget tree (the on-screen joystick)
    // go, so that nothing sits under a notch or a banner (layoutBoxFor; empty: all of `area`).
    struct Frame {
        Frame() = default;
        Frame(glm::vec2 window_, WidgetBox area_, WidgetBox usable_ = {}) : window(window_), area(area_), usable(usable_) {}
        glm::vec2 window{0};
        WidgetBox area;
        WidgetBox usable;
    };
    struct LayerInfo {
        SceneObject* root = nullptr;  // the canvas's object for layer 0, else the Layer's object
        int canvasOrder = 0;  // the canvas's sortOrder
        int canvas = 0;       // which canvas, in the order of the walk
        int sortOrder = 0;
        bool modal = false, opaque = false;
    };

    void build(World& world, const Frame& frame);

    const std::vector<LaidOutWidget>& widgets() const { return widgets_; }
    const std::vector<LayerInfo>& layers() const { return layers_; }
    std::size_t firstUsable() const { return firstUsable_; }
    // The first widget drawn: those before the top-most shown opaque layer are covered by it.
    std::size_t firstDrawn() const { return firstDrawn_; }
    const std::vector<HudNavigation*>& markers() const { return markers_; }
    bool characterBodyActive() const { return characterBody_; }
    const Frame& frame() const { return frame_; }
    // The widget laid out for this object, or nullptr.
    const LaidOutWidget* find(const SceneObject* object) const;

private:
    struct Pending {
        LaidOutWidget widget;
        std::uint32_t sequence;
    };
    Frame frame_;
    std::vector<LaidOutWidget> widgets_;
    std::vector<LayerInfo> layers_;
    std::vector<HudNavigation*> markers_;
    std::vector<Pending> pending_;
    struct Visit {
        SceneObject* object;
        WidgetBox box;
        WidgetBox clip;
        bool clipped;
        float scale;
        int canvas, layer;  // -1 outside every canvas
    };
    std::vector<Visit> stack_;
    std::vector<int> layerRank_;
    std::size_t firstUsable_ = 0, firstDrawn_ = 0;
    bool characterBody_ = false;
};

}  // namespace bg
