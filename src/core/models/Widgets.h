#pragma once
// User-interface widgets as components: text labels, images with a fill amount, buttons, sliders,
// canvases and layout rectangles. They keep their own state so that headless runs and tests can
// observe what the screen shows; the desktop backend draws them.
//
// Rules the game relies on:
//  - An image's fill amount is always within 0..1: every set clamps (NaN reads as 0), and an
//    authored value outside the range reads clamped.
//  - A button's `click()` invokes `onClick` only while the button can be pressed: its object is
//    active in the hierarchy, the component is enabled and `interactable` is set. It returns
//    whether it did, so input code and scripted runs can tell a dead tap from a live one.
//  - A slider's value is always within [minValue, maxValue] (bounds given the wrong way round are
//    taken in order). Changing it through `setValue` invokes `onValueChanged` after the new value
//    is stored, and only on a real change; listeners read `value()`.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "core/content/Assets.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Render.h"

namespace bg {

class TextLabel : public Component {
public:
    std::string text;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    int fontSize = 24;

    // The player's text size, one factor for every label of the run (1 unless the game's settings
    // say otherwise); the window and the layout check both draw text at `drawnSize`.
    static float textScale();
    static void setTextScale(float scale);  // clamped to 0.5..3
    // Pixels the text is drawn at on a canvas of this scale: fontSize x canvas scale x text scale,
    // kept within 4..256.
    float drawnSize(float canvasScale) const;

    void setText(std::string value) { text = std::move(value); }
    // Copies into the label's own buffer: no allocation once the buffer is large enough, for
    // text that changes every frame.
    void assignText(std::string_view value) { text.assign(value); }

    static void describe(TypeBuilder<TextLabel>& t);
};

// How much of an image its fill amount shows: all of it (None), a bar growing from the left or
// from the bottom, or a ring sweeping clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial };
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<const char*, 4> names{"None", "Horizontal", "Vertical", "Radial"};
};

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    // Draws the sprite as large as fits in the rectangle at its own aspect, centred (icons),
    // instead of stretched over the whole rectangle.
    bool keepAspect = false;

    float fillAmount() const;
    void setFillAmount(float amount);

    static void describe(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1.0f;
};

class Button : public Component {
public:
    bool interactable = true;
    Event onClick;

    // Invokes onClick if the button can be pressed now (see the rules above).
    bool click();
    bool canClick() const;
    void setInteractable(bool on) { interactable = on; }

    static void describe(TypeBuilder<Button>& t);
};

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;
    Event onValueChanged;

    float value() const;
    // Clamps, stores, and invokes onValueChanged if the value changed.
    void setValue(float v);
    // Clamps and stores without telling anyone (restoring a saved setting).
    void setValueWithoutNotify(float v);

    static void describe(TypeBuilder<Slider>& t);

private:
    float clamped(float v) const;
    float value_ = 0.0f;
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
template <>
struct EnumNames<RenderMode> {
    static constexpr std::array<const char*, 3> names{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};

// The root of a widget tree: how it is composed with the 3D view, and how it scales.
//
// A canvas with a reference resolution is authored at that size: its layouts' offsets and its
// labels' font sizes are reference pixels, multiplied on screen by
//     scale = (w / refW)^(1 - match) * (h / refH)^match
// where w, h is the screen's size and match is `matchWidthOrHeight` (0: follow the width, 1: the
// height, between: a blend in log space, so that doubling both sides always doubles the scale).
// Without one (0 x 0) a reference pixel is a screen pixel.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Weak<Camera> camera;  // used by ScreenSpaceCamera and WorldSpace
    int sortOrder = 0;
    glm::vec2 referenceResolution{0.0f, 0.0f};
    float matchWidthOrHeight = 0.0f;

    // The factor above for a screen of this size (1 without a reference resolution).
    float scaleFor(glm::vec2 screen) const;

    void setRenderMode(RenderMode mode) { renderMode = mode; }
    void setCamera(Camera* c) { camera = c; }

    static void describe(TypeBuilder<Canvas>& t);
};

// A panel drawn in its own layer of its canvas: layers draw in `sortOrder` (lower first; the canvas's
// own widgets are layer 0), and those of equal order in object order. While a modal layer is shown,
// it takes every press and key of the widgets drawn under it, its canvas's and lower canvases';
// those stay visible but cannot be used.
//
// An opaque layer covers the whole screen: while it is shown, what would be drawn under it is not
// drawn at all (a full-screen panel over the 3D view shows the 3D view, not the menu under it).
class Layer : public Component {
public:
    int sortOrder = 0;
    bool modal = false;
    bool opaque = false;

    static void describe(TypeBuilder<Layer>& t);
};

// A rectangle in pixels with its origin at the lower-left corner.
struct LayoutRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// A widget's rectangle relative to its parent's: the anchors are fractions (0..1) of the parent
// rectangle, the offsets pixels added to the anchored corners. With zero offsets the rectangle
// spans exactly the anchored part of its parent.
class RectLayout : public Component {
public:
    glm::vec2 anchorMin{0.0f, 0.0f};
    glm::vec2 anchorMax{1.0f, 1.0f};
    glm::vec2 offsetMin{0.0f, 0.0f};
    glm::vec2 offsetMax{0.0f, 0.0f};
    bool clip = false;  // children are drawn and pressed only inside this rectangle

    // `scale` multiplies the offsets: a canvas's reference pixels to screen pixels.
    LayoutRect rectIn(const LayoutRect& parent, float scale = 1.0f) const;
    LayoutRect rectIn(glm::vec2 parentSize) const { return rectIn(LayoutRect{0, 0, parentSize.x, parentSize.y}); }
    // Through the layouts of the parent objects up to the first one without a layout, whose
    // rectangle is the whole screen.
    LayoutRect screenRect(glm::vec2 screenSize) const;

    static void describe(TypeBuilder<RectLayout>& t);
};

}  // namespace bg
