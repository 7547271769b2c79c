#include "device/SafeAera.h"

#include "core/SceneObject.h"
#include "core/base/Fault.h"
#include "core/models/Widgets.h"

namespace bg {

void SafeAera::update() { _SafeAera(); }

void SafeAera::_SafeAera() {
    rectTransform = object().getComponent<RectLayout>();
    RectLayout* layout = rectTransform.get();
    if (!layout) raiseFault("SafeAera needs a RectLayout on " + object().path());
    const ScreenService& screen = Services::screen();
    // The safe area less what a banner covers, so that no panel fitted here sits under one.
    safeArea = screen.layoutArea();
    minAnchor = {safeArea.x, safeArea.y};
    maxAnchor = {safeArea.x + safeArea.width, safeArea.y + safeArea.height};
    const float width = static_cast<float>(screen.width());
    const float height = static_cast<float>(screen.height());
    minAnchor.x /= width;
    maxAnchor.x /= width;
    minAnchor.y /= height;
    maxAnchor.y /= height;
    layout->anchorMin = minAnchor;
    layout->anchorMax = maxAnchor;
}

void SafeAera::describe(TypeBuilder<SafeAera>& t) { t.op("_SafeAera", &SafeAera::_SafeAera); }

}  // namespace bg
