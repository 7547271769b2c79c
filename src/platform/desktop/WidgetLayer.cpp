#include "platform/desktop/WidgetLayer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <imgui.h>

#include "core/Input.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/models/Physics.h"
#include "core/models/Render.h"
#include "platform/desktop/SceneRenderer.h"

namespace bg {
namespace {

ImU32 rgba(const Color& c, float alphaScale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

template <class T>
T* enabledComponent(const SceneObject& o) {
    T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

bool anyActive(World& world, bool (*test)(SceneObject&)) {
    std::vector<SceneObject*> stack(world.roots().rbegin(), world.roots().rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        if (test(*o)) return true;
        for (SceneObject* c : o->children()) stack.push_back(c);
    }
    return false;
}

}  // namespace

void WidgetLayer::layout(World& world, glm::vec2 window, Resolution screen, ScreenRect safeArea) {
    world_ = &world;
    window_ = window;
    items_.clear();
    view_ = {0, 0, window.x, window.y};
    // Safe area from engine pixels (lower-left origin, screen size) to window pixels (top-left).
    float sx = screen.width > 0 ? window.x / float(screen.width) : 1.0f;
    float sy = screen.height > 0 ? window.y / float(screen.height) : 1.0f;
    Box safe{safeArea.x * sx, window.y - (safeArea.y + safeArea.height) * sy, safeArea.width * sx, safeArea.height * sy};
    if (safe.w <= 0 || safe.h <= 0) safe = view_;

    std::vector<std::pair<Canvas*, int>> canvases;
    std::vector<SceneObject*> stack(world.roots().rbegin(), world.roots().rend());
    int order = 0;
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        if (Canvas* c = enabledComponent<Canvas>(*o)) {
            canvases.emplace_back(c, order++);
            continue;  // a canvas inside a canvas is laid out as part of the outer one
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first->sortOrder < b.first->sortOrder; });

    std::function<void(SceneObject&, Box, int)> walk = [&](SceneObject& o, Box parent, int depth) {
        if (!o.activeInHierarchy() || o.destroyRequested()) return;
        Box box = parent;
        if (RectLayout* r = o.getComponent<RectLayout>()) {
            // RectLayout works in lower-left coordinates: flip into them and back.
            LayoutRect p{parent.x, window_.y - parent.y - parent.h, parent.w, parent.h};
            LayoutRect l = r->rectIn(p);
            box = {l.x, window_.y - l.y - l.height, l.width, l.height};
        }
        items_.push_back({&o, box, depth});
        for (SceneObject* c : o.children()) walk(*c, box, depth + 1);
    };
    for (auto& [canvas, _] : canvases) walk(canvas->object(), safe, 0);
    coversWindow_ = std::any_of(items_.begin(), items_.end(), [&](const Item& item) {
        SceneObject* o = item.object.get();
        const Image* image = o ? enabledComponent<Image>(*o) : nullptr;
        if (!image || image->color.a < 1.0f) return false;
        if (image->sprite && !renderer_.opaque(image->sprite->texture)) return false;
        if (image->fillMethod == FillMethod::Radial || (image->fillMethod != FillMethod::None && image->fillAmount() < 1.0f))
            return false;
        if (const Button* b = enabledComponent<Button>(*o); b && !b->canClick()) return false;  // drawn dimmed
        const Box& b = item.box;
        return b.x <= 0 && b.y <= 0 && b.x + b.w >= window.x && b.y + b.h >= window.y;
    });

    stickShown_ = anyActive(world, [](SceneObject& o) { return enabledComponent<CharacterBody>(o) != nullptr; });
    stickRadius_ = std::max(40.0f, std::min(window.x, window.y) * 0.09f);
    stickCentre_ = {safe.x + stickRadius_ * 1.6f, safe.y + safe.h - stickRadius_ * 1.6f};
    if (!stickHeld_) stickKnob_ = stickCentre_;
}

bool WidgetLayer::boxOf(const std::string& path, Box& out) const {
    for (const Item& i : items_) {
        if (SceneObject* o = i.object.get(); o && o->path() == path) {
            out = i.box;
            return true;
        }
    }
    return false;
}

bool WidgetLayer::usable(const Item& item) const {
    SceneObject* o = item.object.get();
    if (!o) return false;
    if (Button* b = enabledComponent<Button>(*o)) return b->canClick();
    if (Slider* s = enabledComponent<Slider>(*o)) return s->interactable;
    return false;
}

WidgetLayer::Item* WidgetLayer::hit(glm::vec2 p) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->box.contains(p) && usable(*it)) return &*it;
    return nullptr;
}

void WidgetLayer::setSliderFrom(Slider& slider, const Box& box, float x) {
    float t = box.w > 0 ? std::clamp((x - box.x) / box.w, 0.0f, 1.0f) : 0.0f;
    float lo = std::min(slider.minValue, slider.maxValue), hi = std::max(slider.minValue, slider.maxValue);
    slider.setValue(lo + (hi - lo) * t);
}

void WidgetLayer::pointerDown(glm::vec2 p) {
    if (stickShown_ && glm::length(p - stickCentre_) <= stickRadius_ * 1.3f) {
        stickHeld_ = true;
        pointerMove(p);
        return;
    }
    Item* item = hit(p);
    pressed_ = item ? item->object : Weak<SceneObject>();
    if (!item) return;
    focused_ = item->object;
    if (Slider* s = enabledComponent<Slider>(*item->object.get())) setSliderFrom(*s, item->box, p.x);
}

void WidgetLayer::pointerMove(glm::vec2 p) {
    if (stickHeld_) {
        glm::vec2 d = p - stickCentre_;
        if (glm::length(d) > stickRadius_) d = glm::normalize(d) * stickRadius_;
        stickKnob_ = stickCentre_ + d;
        return;
    }
    Item* over = hit(p);
    hovered_ = over ? over->object : Weak<SceneObject>();
    SceneObject* held = pressed_.get();
    if (!held) return;
    for (const Item& i : items_)
        if (i.object.get() == held)
            if (Slider* s = enabledComponent<Slider>(*held)) setSliderFrom(*s, i.box, p.x);
}

void WidgetLayer::pointerUp(glm::vec2 p) {
    if (stickHeld_) {
        stickHeld_ = false;
        stickKnob_ = stickCentre_;
        return;
    }
    SceneObject* held = pressed_.get();
    pressed_ = nullptr;
    if (!held) return;
    Item* item = hit(p);
    if (item && item->object.get() == held)
        if (Button* b = enabledComponent<Button>(*held)) b->click();
}

void WidgetLayer::moveFocus(int step) {
    std::vector<const Item*> usableItems;
    for (const Item& i : items_)
        if (usable(i)) usableItems.push_back(&i);
    if (usableItems.empty()) {
        focused_ = nullptr;
        return;
    }
    int at = -1;
    for (std::size_t i = 0; i < usableItems.size(); ++i)
        if (usableItems[i]->object.get() == focused_.get()) at = int(i);
    int n = int(usableItems.size());
    int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    focused_ = usableItems[next]->object;
}

bool WidgetLayer::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            pointerDown({float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            pointerUp({float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            pointerMove({float(e.motion.x), float(e.motion.y)});
            return true;
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                Input::pressBack();
                return true;
            }
            if (key == SDLK_TAB) {
                moveFocus((e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
                return true;
            }
            SceneObject* f = focused_.get();
            if (!f || !f->activeInHierarchy()) return false;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
                if (Button* b = enabledComponent<Button>(*f)) return b->click();
            }
            if (key == SDLK_LEFT || key == SDLK_RIGHT) {
                if (Slider* s = enabledComponent<Slider>(*f); s && s->interactable) {
                    float step = std::abs(s->maxValue - s->minValue) / 10.0f;
                    s->setValue(s->value() + (key == SDLK_RIGHT ? step : -step));
                    return true;  // the arrows steer the slider, not the character, while it has focus
                }
            }
            return false;
        }
        default: return false;
    }
}

void WidgetLayer::noteKey(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) heldKeys_.insert(int(e.key.keysym.scancode));
    else if (e.type == SDL_KEYUP) heldKeys_.erase(int(e.key.keysym.scancode));
    else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) heldKeys_.clear();
}

void WidgetLayer::updateMoveAxis() {
    auto keys = [this](SDL_Scancode code) { return heldKeys_.contains(int(code)); };
    glm::vec2 axis(0);
    SceneObject* f = focused_.get();
    bool sliderFocused = f && enabledComponent<Slider>(*f);
    if (keys(SDL_SCANCODE_A) || (!sliderFocused && keys(SDL_SCANCODE_LEFT))) axis.x -= 1;
    if (keys(SDL_SCANCODE_D) || (!sliderFocused && keys(SDL_SCANCODE_RIGHT))) axis.x += 1;
    if (keys(SDL_SCANCODE_W) || keys(SDL_SCANCODE_UP)) axis.y += 1;
    if (keys(SDL_SCANCODE_S) || keys(SDL_SCANCODE_DOWN)) axis.y -= 1;
    if (stickHeld_ && stickRadius_ > 0) {
        glm::vec2 d = (stickKnob_ - stickCentre_) / stickRadius_;
        axis += glm::vec2(d.x, -d.y);  // window y grows downwards
    }
    Input::setMoveAxis(axis);
}

void WidgetLayer::drawItem(ImDrawList& list, const Item& item) const {
    SceneObject* o = item.object.get();
    if (!o) return;
    const Box& b = item.box;
    ImVec2 p0(b.x, b.y), p1(b.x + b.w, b.y + b.h);
    Button* button = enabledComponent<Button>(*o);
    Slider* slider = enabledComponent<Slider>(*o);
    const bool dim = (button && !button->canClick()) || (slider && !slider->interactable);
    const float alpha = dim ? 0.5f : 1.0f;

    if (Image* image = enabledComponent<Image>(*o)) {
        ImTextureID tex = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(
            image->sprite ? renderer_.textureFor(image->sprite->texture) : renderer_.whiteTexture()));
        ImU32 col = rgba(image->color, alpha);
        float fill = image->fillAmount();
        switch (image->fillMethod) {
            case FillMethod::None: list.AddImage(tex, p0, p1, ImVec2(0, 0), ImVec2(1, 1), col); break;
            case FillMethod::Horizontal:
                if (fill > 0) list.AddImage(tex, p0, ImVec2(b.x + b.w * fill, p1.y), ImVec2(0, 0), ImVec2(fill, 1), col);
                break;
            case FillMethod::Vertical:
                if (fill > 0)
                    list.AddImage(tex, ImVec2(b.x, p1.y - b.h * fill), p1, ImVec2(0, 1 - fill), ImVec2(1, 1), col);
                break;
            case FillMethod::Radial: {
                if (fill <= 0) break;
                // A ring clockwise from the top, as thick as a fifth of the smaller side.
                ImVec2 c(b.x + b.w / 2, b.y + b.h / 2);
                float r = std::min(b.w, b.h) / 2;
                float start = -glm::half_pi<float>();
                int segments = std::max(2, int(64 * fill));
                list.PathArcTo(c, r * 0.9f, start, start + fill * glm::two_pi<float>(), segments);
                list.PathStroke(col, 0, r * 0.2f);
                break;
            }
        }
    } else if (button) {
        list.AddRectFilled(p0, p1, rgba(Color{0.95f, 0.95f, 0.95f, 1}, alpha), 6.0f);
    }
    if (slider) {
        float lo = std::min(slider->minValue, slider->maxValue), hi = std::max(slider->minValue, slider->maxValue);
        float t = hi > lo ? (slider->value() - lo) / (hi - lo) : 0.0f;
        float cy = b.y + b.h / 2, th = std::max(4.0f, b.h * 0.25f);
        list.AddRectFilled(ImVec2(b.x, cy - th / 2), ImVec2(b.x + b.w, cy + th / 2), rgba({0.3f, 0.3f, 0.3f, 1}, alpha), th / 2);
        list.AddRectFilled(ImVec2(b.x, cy - th / 2), ImVec2(b.x + b.w * t, cy + th / 2), rgba({1.0f, 0.6f, 0.25f, 1}, alpha), th / 2);
        list.AddCircleFilled(ImVec2(b.x + b.w * t, cy), std::max(6.0f, b.h * 0.45f), rgba({1, 1, 1, 1}, alpha), 24);
    }
    if (TextLabel* label = enabledComponent<TextLabel>(*o); label && !label->text.empty() && font_) {
        float size = float(std::clamp(label->fontSize, 4, 256));
        ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, b.w, label->text.c_str());
        ImVec2 at(b.x + (b.w - extent.x) / 2, b.y + (b.h - extent.y) / 2);
        list.AddText(font_, size, at, rgba(label->color), label->text.c_str(), nullptr, b.w);
    }
    if (button || slider) {
        const bool focused = o == focused_.get(), pressed = o == pressed_.get(), hovered = o == hovered_.get();
        if (!dim && (focused || pressed || hovered)) {
            ImU32 outline = pressed ? IM_COL32(255, 140, 40, 255) : focused ? IM_COL32(40, 120, 255, 255) : IM_COL32(255, 255, 255, 200);
            list.AddRect(ImVec2(p0.x - 2, p0.y - 2), ImVec2(p1.x + 2, p1.y + 2), outline, 6.0f, 0, 3.0f);
        }
    }
}

void WidgetLayer::drawHud(ImDrawList& list) const {
    if (!world_) return;
    std::vector<SceneObject*> stack(world_->roots().rbegin(), world_->roots().rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        for (SceneObject* c : o->children()) stack.push_back(c);
        HudNavigation* hud = enabledComponent<HudNavigation>(*o);
        if (!hud || !hud->hasTarget()) continue;
        glm::vec2 m = hud->markerPosition();
        ImVec2 at(view_.x + m.x * view_.w, view_.y + (1 - m.y) * view_.h);
        ImU32 col = IM_COL32(255, 200, 40, 230);
        if (hud->onScreen()) {
            list.AddCircle(at, 14, col, 24, 3);
            continue;
        }
        glm::vec2 d = hud->direction();
        ImVec2 dir(d.x, -d.y), side(-dir.y, dir.x);
        list.AddTriangleFilled(ImVec2(at.x + dir.x * 18, at.y + dir.y * 18),
                               ImVec2(at.x - dir.x * 8 + side.x * 12, at.y - dir.y * 8 + side.y * 12),
                               ImVec2(at.x - dir.x * 8 - side.x * 12, at.y - dir.y * 8 - side.y * 12), col);
    }
}

void WidgetLayer::draw(ImDrawList& list) const {
    drawHud(list);
    for (const Item& i : items_) drawItem(list, i);
    if (stickShown_) {
        ImVec2 c(stickCentre_.x, stickCentre_.y), k(stickKnob_.x, stickKnob_.y);
        list.AddCircleFilled(c, stickRadius_, IM_COL32(0, 0, 0, 70), 48);
        list.AddCircle(c, stickRadius_, IM_COL32(255, 255, 255, 140), 48, 2);
        list.AddCircleFilled(k, stickRadius_ * 0.45f, IM_COL32(255, 255, 255, 170), 32);
    }
}

}  // namespace bg
