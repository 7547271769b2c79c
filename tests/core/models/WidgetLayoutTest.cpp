// The widget layout of one frame: canvas scaling, draw order by canvas and layer, what a modal or
// an opaque layer leaves usable and drawn, and local positions under a clipping parent.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/World.h"
#include "core/models/CoreTypes.h"
#include "core/models/WidgetLayout.h"
#include "core/models/Widgets.h"

namespace bg {
namespace {

TEST(CanvasScale, FollowsWidthHeightOrTheirBlendInLogSpace) {
    Canvas c;
    c.referenceResolution = {1280, 720};
    struct Case {
        float match, w, h, scale;
    };
    for (Case k : {Case{0, 1920, 1080, 1.5f}, Case{1, 2340, 1080, 1.5f}, Case{0, 2340, 1080, 2340.0f / 1280},
                   Case{0.5f, 2560, 720, std::sqrt(2.0f)}, Case{1, 640, 360, 0.5f}}) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor({k.w, k.h}), k.scale, 1e-4) << k.match << " " << k.w << "x" << k.h;
    }
    c.referenceResolution = {0, 0};
    EXPECT_EQ(c.scaleFor({1920, 1080}), 1.0f);  // no reference: a reference pixel is a screen pixel
}

struct Scene {
    World world;
    SceneObject* add(const std::string& name, SceneObject* parent, glm::vec2 lo, glm::vec2 hi, bool button = true) {
        SceneObject* o = world.createObject(name, parent);
        RectLayout* r = o->addComponent<RectLayout>();
        r->anchorMin = lo;
        r->anchorMax = hi;
        o->addComponent<Image>();
        if (button) o->addComponent<Button>();
        return o;
    }
    SceneObject* canvas(const std::string& name, int sortOrder) {
        SceneObject* o = world.createObject(name);
        Canvas* c = o->addComponent<Canvas>();
        c->sortOrder = sortOrder;
        c->referenceResolution = {1280, 720};
        c->matchWidthOrHeight = 1;
        return o;
    }
    std::string order(const WidgetLayout& layout, std::size_t from = 0) const {
        std::string out;
        for (std::size_t i = from; i < layout.widgets().size(); ++i) out += layout.widgets()[i].raw->name() + " ";
        return out;
    }
};

TEST(WidgetLayout, CanvasesThenLayersGiveTheDrawOrderAndModalAndOpaqueLayersCoverWhatIsUnder) {
    registerCoreTypes();
    Scene s;
    SceneObject* top = s.canvas("Top", 5);
    s.add("Badge", top, {0.9f, 0.9f}, {1, 1});
    SceneObject* menu = s.canvas("Menu", 0);
    SceneObject* dialog = s.add("Dialog", menu, {0.25f, 0.25f}, {0.75f, 0.75f}, false);
    Layer* layer = dialog->addComponent<Layer>();
    layer->sortOrder = 10;
    s.add("Ok", dialog, {0.4f, 0.1f}, {0.6f, 0.3f});
    s.add("Play", menu, {0.4f, 0.4f}, {0.6f, 0.6f});

    WidgetLayout layout;
    const WidgetLayout::Frame frame{{1920, 1080}, {0, 0, 1920, 1080}};
    layout.build(s.world, frame);
    // The dialog's layer over the menu's own widgets (written after it), the higher canvas last.
    EXPECT_EQ(s.order(layout), "Menu Play Dialog Ok Top Badge ");
    EXPECT_EQ(layout.firstUsable(), 0u);

    layer->modal = true;
    layout.build(s.world, frame);
    EXPECT_EQ(s.order(layout, layout.firstUsable()), "Dialog Ok Top Badge ");  // Play can no longer be pressed
    EXPECT_EQ(layout.firstDrawn(), 0u);                                        // but is still seen
    layer->opaque = true;
    layout.build(s.world, frame);
    EXPECT_EQ(s.order(layout, layout.firstDrawn()), "Dialog Ok Top Badge ");
    dialog->setActive(false);
    layout.build(s.world, frame);
    EXPECT_EQ(s.order(layout, layout.firstUsable()), "Menu Play Top Badge ");
}

TEST(WidgetLayout, OffsetsAndLocalPositionsScaleAndClipStaysInsideItsParent) {
    registerCoreTypes();
    Scene s;
    SceneObject* canvas = s.canvas("Canvas", 0);
    SceneObject* next = s.add("Next", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
    auto* r = next->getComponent<RectLayout>();
    r->offsetMin = {-100, -20};
    r->offsetMax = {100, 20};
    r->clip = true;
    SceneObject* shine = s.add("Shine", next, {0.45f, 0}, {0.55f, 1}, false);
    shine->transform().localPosition.x = 100;  // reference pixels, as a tween moves it

    WidgetLayout layout;
    layout.build(s.world, {{2340, 1080}, {0, 0, 2340, 1080}});  // scale 1.5 by height
    const LaidOutWidget* n = layout.find(next);
    const LaidOutWidget* sh = layout.find(shine);
    ASSERT_TRUE(n && sh);
    EXPECT_FLOAT_EQ(n->box.w, 300);
    EXPECT_FLOAT_EQ(n->box.h, 60);
    EXPECT_FLOAT_EQ(n->box.x, 1170 - 150);
    EXPECT_FLOAT_EQ(sh->box.x, n->box.x + 0.45f * 300 + 150);
    EXPECT_TRUE(sh->clipped);
    EXPECT_FLOAT_EQ(sh->clip.x + sh->clip.w, n->box.x + n->box.w);  // cut at the button's right edge
}

TEST(WidgetLayout, AWidgetScaledToNothingIsHiddenWithItsChildren) {
    registerCoreTypes();
    Scene s;
    SceneObject* canvas = s.canvas("Canvas", 0);
    SceneObject* controls = s.add("Controls", canvas, {0.7f, 0}, {1, 0.3f}, false);
    s.add("Run", controls, {0, 0}, {0.5f, 1});
    s.add("Pause", canvas, {0.9f, 0.9f}, {1, 1});
    WidgetLayout layout;
    const WidgetLayout::Frame frame{{1280, 720}, {0, 0, 1280, 720}};
    layout.build(s.world, frame);
    EXPECT_EQ(s.order(layout), "Canvas Controls Run Pause ");
    controls->transform().localScale = glm::vec3(0, 0, 0);
    layout.build(s.world, frame);
    EXPECT_EQ(s.order(layout), "Canvas Pause ");
    canvas->transform().localScale = glm::vec3(0, 0, 0);  // a canvas's own scale places nothing
    layout.build(s.world, frame);
    EXPECT_EQ(s.order(layout), "Canvas Pause ");
}

// A screen of 640x360 shown in a 1920x1080 game area that starts 100 px down the window.
class QuarterScreen final : public ScreenService {
public:
    Resolution currentResolution() const override { return {640, 360}; }
    int width() const override { return 640; }
    int height() const override { return 360; }
    bool fullScreen() const override { return true; }
    void setFullScreen(bool) override {}
    void setResolution(int, int, bool) override {}
    ScreenRect safeArea() const override { return {40, 0, 600, 360}; }  // a notch at the left
    int sleepTimeout() const override { return 0; }
    void setSleepTimeout(int) override {}
    float dpi() const override { return 0; }
};

TEST(WidgetLayout, TheLayoutBoxIsTheSafeAreaLessTheBannerInWindowPixels) {
    QuarterScreen screen;
    const WidgetBox area{0, 100, 1920, 1080};
    WidgetBox box = layoutBoxFor(screen, area);
    EXPECT_FLOAT_EQ(box.x, 120);
    EXPECT_FLOAT_EQ(box.y, 100);
    EXPECT_FLOAT_EQ(box.w, 1800);
    EXPECT_FLOAT_EQ(box.h, 1080);
    screen.setCoveredStrip({false, 50});  // a bottom banner: 150 window pixels
    box = layoutBoxFor(screen, area);
    EXPECT_FLOAT_EQ(box.y, 100);
    EXPECT_FLOAT_EQ(box.h, 1080 - 150);
    screen.setCoveredStrip({true, 50});  // at the top
    box = layoutBoxFor(screen, area);
    EXPECT_FLOAT_EQ(box.y, 250);
    EXPECT_FLOAT_EQ(box.h, 1080 - 150);
}

}  // namespace
}  // namespace bg
