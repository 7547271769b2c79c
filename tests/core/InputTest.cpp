#include <gtest/gtest.h>

#include <string>

#include "core/Input.h"
#include "core/World.h"

namespace bg {
namespace {

// Records, frame by frame, whether each phase saw the back key.
class BackProbe : public Component {
public:
    void update() override {
        seen += Input::backPressed() ? 'U' : 'u';
        if (pressInUpdate) {
            pressInUpdate = false;
            Input::pressBack();
        }
    }
    void lateUpdate() override { seen += Input::backPressed() ? 'L' : 'l'; }
    std::string seen;
    bool pressInUpdate = false;
};

TEST(Input, BackCountsForTheWholeOfTheNextFrameOnly) {
    Input::reset();
    World world;
    auto* probe = world.createObject("P")->addComponent<BackProbe>();
    world.frame(1.0 / 60);
    Input::pressBack();
    EXPECT_FALSE(Input::backPressed());  // not before its frame begins
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    probe->pressInUpdate = true;  // a press during a frame counts for the next one
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    EXPECT_EQ(probe->seen, "ul" "UL" "ul" "ul" "UL" "ul");
    Input::pressBack();
    Input::reset();
    world.frame(1.0 / 60);
    EXPECT_EQ(probe->seen.substr(12), "ul");
}

}  // namespace
}  // namespace bg
