#pragma once
// CameraRotater: turns its object about its own vertical axis at `Speed` degrees per scaled second;
// in the player's reduced motion ("ReducedMotion") it holds still.
#include "core/Component.h"
#include "core/content/Reflect.h"

namespace bg {

class CameraRotater : public Component {
public:
    float Speed = 0.0f;

    void update() override;

    static void describe(TypeBuilder<CameraRotater>& t);
};

}  // namespace bg
