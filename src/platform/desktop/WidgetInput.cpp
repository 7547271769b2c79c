/*
 * Turns pointer and key events into button clicks, slider values and keyboard focus. The pressed,
 * focused and hovered widgets are kept as weak handles between events, while each call takes the
 * layout to search. A press records what was hit, moves steer it if it is a slider, and the
 * release decides whether it was a click. Both pointer and Tab paths filter widgets through
 * usable().
 */
#include "platform/desktop/WidgetInput.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "core/Input.h"
#include "core/SceneObject.h"
#include "core/models/Widgets.h"

namespace bg {
namespace {

// The widget's parts looked up again: input arrives between frames, after the layout was made,
// and a click may have changed the world since.
template <class T>
T* live(const SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    T* c = o->getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

bool usable(const LaidOutWidget& w) {
    SceneObject* o = w.object.get();
    if (!o) return false;
    if (Button* b = live<Button>(o)) return b->canClick();
    if (Slider* s = live<Slider>(o)) return s->interactable;
    return false;
}

// Maps the pointer's x linearly across the box and clamps at its ends: x 150 in a box starting at
// 100 and 200 wide gives t 0.25, so a 0 to 10 slider gets 2.5. Swapped limits still put the lower
// value on the left, and a box without width gives the lower limit.
void setSliderFrom(Slider& slider, const WidgetBox& box, float x) {
    float t = box.w > 0 ? std::clamp((x - box.x) / box.w, 0.0f, 1.0f) : 0.0f;
    float lo = std::min(slider.minValue, slider.maxValue), hi = std::max(slider.minValue, slider.maxValue);
    slider.setValue(lo + (hi - lo) * t);
}

}  // namespace

const LaidOutWidget* WidgetInput::hit(const WidgetLayout& layout, glm::vec2 p) const {
    const auto& widgets = layout.widgets();
    // Walks from the last widget back, so the later one wins where two overlap. The comparison
    // comes before the decrement, so the widget at firstUsable() is still tested and the unsigned
    // index cannot wrap.
    for (std::size_t i = widgets.size(); i-- > layout.firstUsable();) {
        const LaidOutWidget& w = widgets[i];
        if (w.interactive() && w.clip.contains(p) && usable(w)) return &w;
    }
    return nullptr;
}

void WidgetInput::pointerDown(const WidgetLayout& layout, glm::vec2 p) {
    const LaidOutWidget* w = hit(layout, p);
    // A press on nothing clears the held widget but leaves the keyboard focus where it was.
    pressed_ = w ? w->object : Weak<SceneObject>();
    if (!w) return;
    focused_ = w->object;
    if (Slider* s = live<Slider>(w->object.get())) setSliderFrom(*s, w->box, p.x);
}

void WidgetInput::pointerMove(const WidgetLayout& layout, glm::vec2 p) {
    const LaidOutWidget* over = hit(layout, p);
    hovered_ = over ? over->object : Weak<SceneObject>();
    SceneObject* held = pressed_.get();
    if (!held) return;
    if (Slider* s = live<Slider>(held))
        if (const LaidOutWidget* w = layout.find(held)) setSliderFrom(*s, w->box, p.x);
}

void WidgetInput::pointerUp(const WidgetLayout& layout, glm::vec2 p) {
    SceneObject* held = pressed_.get();
    // Cleared before any return, so a release anywhere ends the hold.
    pressed_ = nullptr;
    if (!held) return;
    const LaidOutWidget* w = hit(layout, p);
    if (w && w->object.get() == held)
        if (Button* b = live<Button>(held)) b->click();
}

void WidgetInput::moveFocus(const WidgetLayout& layout, int step) {
    std::vector<const LaidOutWidget*> usableOnes;
    const auto& widgets = layout.widgets();
    for (std::size_t i = layout.firstUsable(); i < widgets.size(); ++i)
        if (widgets[i].interactive() && usable(widgets[i])) usableOnes.push_back(&widgets[i]);
    if (usableOnes.empty()) {
        focused_ = nullptr;
        return;
    }
    int at = -1;
    for (std::size_t i = 0; i < usableOnes.size(); ++i)
        if (usableOnes[i]->object.get() == focused_.get()) at = int(i);
    int n = int(usableOnes.size());
    // Without a current entry, forward starts at the first and backward at the last. Adding n
    // keeps the remainder from going negative: from 0 of 3, a step of -1 gives 2.
    int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    focused_ = usableOnes[next]->object;
}

bool WidgetInput::sliderFocused() const { return live<Slider>(focused_.get()) != nullptr; }

bool WidgetInput::key(const WidgetLayout& layout, const SDL_Event& e) {
    SDL_Keycode key = e.key.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        Input::pressBack();
        return true;
    }
    if (key == SDLK_TAB) {
        moveFocus(layout, (e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
        return true;
    }
    SceneObject* f = focused_.get();
    if (!f || !f->activeInHierarchy()) return false;
    // A focused widget that a modal panel now covers cannot be used.
    const LaidOutWidget* w = layout.find(f);
    // The subtraction turns the pointer into an index, which needs find() to point into this same
    // vector.
    if (!w || std::size_t(w - layout.widgets().data()) < layout.firstUsable()) return false;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
        if (Button* b = live<Button>(f)) return b->click();
    }
    if (key == SDLK_LEFT || key == SDLK_RIGHT) {
        if (Slider* s = live<Slider>(f); s && s->interactable) {
            // The absolute range keeps Right raising the value even with swapped limits.
            float step = std::abs(s->maxValue - s->minValue) / 10.0f;
            s->setValue(s->value() + (key == SDLK_RIGHT ? step : -step));
            return true;  // the arrows steer the slider, not the character, while it has focus
        }
    }
    return false;
}

}  // namespace bg
