#include "core/models/LoadingPanel.h"

#include "core/SceneObject.h"
#include "core/World.h"
#include "core/models/Widgets.h"

namespace bg {

std::string loadingPercentText(float progress) {
    return std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

Routine loadSceneBehindPanel(World& world, int buildIndex, Weak<SceneObject> panel, Weak<TextLabel> text,
                             Weak<Image> bar) {
    panel->setActive(true);
    std::shared_ptr<SceneLoad> load = world.loadSceneAsync(buildIndex);
    if (!load) co_return;
    while (!load->done() && !load->failed()) {
        text->setText(loadingPercentText(load->progress()));
        if (Image* image = bar.get()) image->setFillAmount(load->progress());
        co_await wait::nextFrame();
    }
}

}  // namespace bg
