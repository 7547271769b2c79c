#pragma once
// SafeAera: keeps its panel inside the screen's safe area by setting the panel's anchors every
// frame (the first update is in the first frame): min = safe position / screen size, max =
// (position + size) / screen size. The panel's offsets stay as authored; with zero offsets it
// fills the safe area exactly. Its parent must cover the whole screen (the canvas root), since
// anchors are fractions of the parent. It needs a RectLayout on its own object: without one each
// update faults (logged).
//
// The per-frame path looks the layout up again and reads the screen: no allocation.
#include <glm/vec2.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Services.h"
#include "core/content/Reflect.h"

namespace bg {

class RectLayout;

class SafeAera : public Component {
public:
    Weak<RectLayout> rectTransform;
    ScreenRect safeArea;
    glm::vec2 minAnchor{0.0f, 0.0f};
    glm::vec2 maxAnchor{1.0f, 1.0f};

    void _SafeAera();

    void update() override;

    static void describe(TypeBuilder<SafeAera>& t);
};

}  // namespace bg
