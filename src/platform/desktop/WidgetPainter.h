#pragma once
// Draws a frame's laid-out widgets (core/models/WidgetLayout.h) with Dear ImGui's draw lists, back
// to front as the layout orders them.
//
// An Image fills its rectangle with its sprite's texture (white without one) times its colour: a
// sprite with borders as a nine-slice (corners at the canvas's scale), one with `keepAspect`
// fitted at its own aspect; its fill method cuts it (a bar from the left or the bottom, a ring
// clockwise from the top). A TextLabel centres its text, rasterised at its drawn size (the label's
// size times the canvas's scale), wrapped at its width. A Button without an Image gets a plain
// face; a modal layer dims what is drawn under it; a usable button or slider that is hovered, pressed or focused is outlined, one that cannot
// be used is dimmed; a Slider draws a track, its filled part and a handle. Widgets under a clipping
// rectangle are cut to it.
//
// The pixels are ImGui's blended, bilinear ones, for less work on a software rasteriser: the parts
// of an image whose texels are fully opaque (a button's face, the inside of its rim) are drawn with
// blending off, and the parts of one flat colour (and plain shapes) are read at the nearest texel.
#include "core/Handle.h"
#include "core/models/WidgetLayout.h"
#include "platform/desktop/DrawModes.h"

struct ImDrawList;

namespace bg {

class SceneRenderer;
class FontSet;
class SceneObject;
class ImageCoverage;

class WidgetPainter {
public:
    WidgetPainter(SceneRenderer& renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}

    struct Highlight {
        const SceneObject* pressed = nullptr;
        const SceneObject* focused = nullptr;
        const SceneObject* hovered = nullptr;
    };
    void draw(ImDrawList& list, const WidgetLayout& layout, const Highlight& highlight) const;
    // Whether a drawn widget hides the whole game area: an image fully opaque and unfilled, plain or
    // with a texture already drawn once and found to have no transparency. Nothing under it (the 3D
    // view) can be seen.
    bool coversArea(const WidgetLayout& layout) const;
    // The HUD navigation markers, in the 3D view (the layout's game area).
    void drawMarkers(ImDrawList& list, const WidgetLayout& layout) const;
    // The draw modes the painter's shapes use, for other shapes of the same list.
    DrawModes& modes() const { return modes_; }

private:
    void drawWidget(ImDrawList& list, const LaidOutWidget& w, const Highlight& highlight) const;
    void drawImage(ImDrawList& list, const LaidOutWidget& w, float alpha) const;

    SceneRenderer& renderer_;
    FontSet& fonts_;
    mutable DrawModes modes_;
};

}  // namespace bg
