/*
 * Changes blending and texture filtering partway through an ImGui draw list. set() only queues a
 * callback; apply() makes the GL calls later, when the list is rendered. The list keeps pointers
 * into changes_, which holds one record per combination of the two flags, so this object must
 * outlive that rendering.
 */
#include "platform/desktop/DrawModes.h"

#include <imgui.h>

#include "platform/desktop/Gl.h"

namespace bg {

DrawModes::DrawModes() {
    for (int m = 0; m < 4; ++m) changes_[m] = {this, m};
}

DrawModes::~DrawModes() {
    if (nearest_) glDeleteSamplers(1, &nearest_);
}

void DrawModes::set(ImDrawList& list, int modes) {
    if (modes == current_) return;
    current_ = modes;
    list.AddCallback(&DrawModes::apply, &changes_[modes & 3]);
}

void DrawModes::apply(const ImDrawList*, const ImDrawCmd* cmd) {
    const Change& change = *static_cast<const Change*>(cmd->UserCallbackData);
    DrawModes& self = *change.owner;
    if (change.modes & kOpaque) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    if ((change.modes & kFlat) && !self.nearest_) {
        glGenSamplers(1, &self.nearest_);
        glSamplerParameteri(self.nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(self.nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(self.nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(self.nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A sampler bound to unit 0 overrides the texture's own filtering; binding 0 gives it back.
    glBindSampler(0, (change.modes & kFlat) ? self.nearest_ : 0);
}

}  // namespace bg
