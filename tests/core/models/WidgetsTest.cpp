#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/models/CoreTypes.h"
#include "core/models/Widgets.h"
#include "core/World.h"

namespace bg {
namespace {

TEST(Image, FillAmountIsClampedOnEverySet) {
    registerCoreTypes();
    World world;
    auto* image = world.createObject("Bar")->addComponent<Image>();
    struct Case {
        float set;
        float want;
    };
    for (Case c : {Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}, Case{1.7f, 1.0f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{INFINITY, 1.0f}}) {
        image->setFillAmount(c.set);
        EXPECT_EQ(image->fillAmount(), c.want) << "set " << c.set;
    }
}

TEST(Image, SmallStepsReachExactlyOne) {
    // Loading bars add a fixed step every frame and stop when the fill equals 1 exactly.
    registerCoreTypes();
    World world;
    auto* image = world.createObject("Bar")->addComponent<Image>();
    image->setFillAmount(0);
    int steps = 0;
    while (image->fillAmount() != 1.0f && steps < 1000) {
        image->setFillAmount(image->fillAmount() + 0.003f);
        ++steps;
    }
    EXPECT_EQ(steps, 334);
}

TEST(Button, ClickRunsOnlyWhenPressable) {
    registerCoreTypes();
    struct Case {
        bool parentActive, selfActive, enabled, interactable, wantClick;
    };
    const Case cases[] = {
        {true, true, true, true, true},    {true, true, true, false, false}, {true, false, true, true, false},
        {false, true, true, true, false},  {true, true, false, true, false},
    };
    for (const Case& c : cases) {
        World world;
        SceneObject* parent = world.createObject("Panel");
        SceneObject* o = world.createObject("Button", parent);
        auto* button = o->addComponent<Button>();
        int clicks = 0;
        button->onClick.addListener([&] { ++clicks; });
        button->interactable = c.interactable;
        button->setEnabled(c.enabled);
        o->setActive(c.selfActive);
        parent->setActive(c.parentActive);
        EXPECT_EQ(button->click(), c.wantClick);
        EXPECT_EQ(clicks, c.wantClick ? 1 : 0);
    }
}

TEST(Slider, ClampsAndNotifiesOnRealChangesAfterStoring) {
    registerCoreTypes();
    World world;
    auto* slider = world.createObject("Volume")->addComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 2;
    std::vector<float> seen;
    slider->onValueChanged.addListener([&] { seen.push_back(slider->value()); });
    slider->setValue(1.5f);
    slider->setValue(1.5f);  // no change
    slider->setValue(9.0f);
    slider->setValue(5.0f);  // clamps to the same 2
    slider->setValueWithoutNotify(0.5f);
    slider->setValue(-3.0f);
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 2.0f, 0.0f}));

    // Bounds authored the wrong way round are taken in order.
    slider->minValue = 1;
    slider->maxValue = 0;
    slider->setValue(0.75f);
    EXPECT_EQ(slider->value(), 0.75f);
    slider->setValue(3.0f);
    EXPECT_EQ(slider->value(), 1.0f);
}

TEST(RectLayout, AnchorsAreFractionsOfTheParentRectangle) {
    registerCoreTypes();
    World world;
    SceneObject* root = world.createObject("Canvas");
    SceneObject* panel = world.createObject("Panel", root);
    SceneObject* inner = world.createObject("Inner", panel);
    auto* panelLayout = panel->addComponent<RectLayout>();
    auto* innerLayout = inner->addComponent<RectLayout>();

    // A safe area that starts 80 pixels up and is 2180 pixels tall on a 1080 x 2340 screen.
    panelLayout->anchorMin = {0.0f, 80.0f / 2340.0f};
    panelLayout->anchorMax = {1.0f, 2260.0f / 2340.0f};
    LayoutRect safe = panelLayout->screenRect({1080, 2340});
    EXPECT_FLOAT_EQ(safe.y, 80);
    EXPECT_FLOAT_EQ(safe.height, 2180);
    EXPECT_FLOAT_EQ(safe.width, 1080);

    innerLayout->anchorMin = {0.5f, 0.0f};
    innerLayout->anchorMax = {1.0f, 0.5f};
    innerLayout->offsetMin = {10, 20};
    innerLayout->offsetMax = {-10, 0};
    LayoutRect r = innerLayout->screenRect({1080, 2340});
    EXPECT_FLOAT_EQ(r.x, 550);
    EXPECT_FLOAT_EQ(r.y, 100);
    EXPECT_FLOAT_EQ(r.width, 520);
    EXPECT_FLOAT_EQ(r.height, 1070);
}

}  // namespace
}  // namespace bg
