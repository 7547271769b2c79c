#include "platform/desktop/WidgetPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>
#include <imgui.h>

#include "core/SceneObject.h"
#include "core/models/Render.h"
#include "core/models/Widgets.h"
#include "platform/desktop/FontSet.h"
#include "platform/desktop/ImageCoverage.h"
#include "platform/desktop/SceneRenderer.h"

namespace bg {
namespace {

ImU32 rgba(const Color& c, float alphaScale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

// One quad of an image: screen corners, texture corners.
struct Quad {
    ImVec2 p0, p1, uv0, uv1;
};

// What is known of the texels an image's quads read.
struct Texels {
    const ImageCoverage* coverage = nullptr;  // null: unknown, or the plain white texture
    bool white = false;                       // the 1x1 white texture: one colour, fully opaque
    float w = 1, h = 1;                       // the image's size as read
    bool opaqueTint = false;                  // the colour the texels are multiplied by has alpha 1

    ImageCoverage::Area area(const Quad& q) const { return {q.uv0.x * w, q.uv0.y * h, q.uv1.x * w, q.uv1.y * h}; }
    int modes(const Quad& q) const {
        if (white) return DrawModes::kFlat | (opaqueTint ? DrawModes::kOpaque : 0);
        if (!coverage) return 0;
        const ImageCoverage::Area a = area(q);
        return (coverage->flatIn(a) ? DrawModes::kFlat : 0) | (opaqueTint && coverage->opaqueIn(a) ? DrawModes::kOpaque : 0);
    }
};

// The quad cut across one axis at texel coordinate t (x when `across`, else y): the part before
// and the part after, the texture coordinates where the cut falls.
void cut(const Quad& q, bool across, float t, float size, Quad& before, Quad& after) {
    before = after = q;
    const float u = t / size;
    const float from = across ? q.uv0.x : q.uv0.y, to = across ? q.uv1.x : q.uv1.y;
    const float k = (u - from) / (to - from);
    if (across) {
        const float x = q.p0.x + k * (q.p1.x - q.p0.x);
        before.p1.x = after.p0.x = x;
        before.uv1.x = after.uv0.x = u;
    } else {
        const float y = q.p0.y + k * (q.p1.y - q.p0.y);
        before.p1.y = after.p0.y = y;
        before.uv1.y = after.uv0.y = u;
    }
}

void drawQuad(ImDrawList& list, DrawModes& modes, ImTextureID tex, const Quad& q, int mode, ImU32 col) {
    modes.set(list, mode);
    list.AddImage(tex, q.p0, q.p1, q.uv0, q.uv1, col);
}

// Draws a quad of an image; one that is opaque (under an opaque colour) or flat only in part (a
// rim's inner side) is cut in two at the texel where that part begins, across whichever axis
// leaves the larger such part.
void drawPart(ImDrawList& list, DrawModes& modes, ImTextureID tex, const Quad& q, const Texels& texels, ImU32 col) {
    const int whole = texels.modes(q);
    const int want = texels.opaqueTint ? DrawModes::kOpaque : DrawModes::kFlat;
    if ((whole & want) || !texels.coverage || q.p1.x <= q.p0.x || q.p1.y <= q.p0.y) {
        drawQuad(list, modes, tex, q, whole, col);
        return;
    }
    const ImageCoverage& c = *texels.coverage;
    auto good = [&](const ImageCoverage::Area& p) { return want == DrawModes::kOpaque ? c.opaqueIn(p) : c.flatIn(p); };
    const ImageCoverage::Area a = texels.area(q);
    // Cuts fall at texel centres (t = n + 0.5): a bilinear read past one weighs texel n onwards.
    struct Best {
        float share = 0;
        bool across = false;
        float t = 0;
    } best;
    for (int axis = 0; axis < 2; ++axis) {
        const bool across = axis == 0;
        const float lo = across ? a.x0 : a.y0, hi = across ? a.x1 : a.y1;
        if (!(hi - lo > 1)) continue;
        auto part = [&](float from, float to) {
            ImageCoverage::Area p = a;
            (across ? p.x0 : p.y0) = from;
            (across ? p.x1 : p.y1) = to;
            return p;
        };
        // The part after the cut (the rim before it), then before it (the rim after).
        for (float t = std::floor(lo) + 0.5f; t < hi; t += 1.0f)
            if (t > lo && good(part(t, hi))) {
                if ((hi - t) / (hi - lo) > best.share) best = {(hi - t) / (hi - lo), across, t};
                break;
            }
        for (float t = std::ceil(hi) - 0.5f; t > lo; t -= 1.0f)
            if (t < hi && good(part(lo, t))) {
                if ((t - lo) / (hi - lo) > best.share) best = {(t - lo) / (hi - lo), across, t};
                break;
            }
    }
    if (best.share <= 0) {
        drawQuad(list, modes, tex, q, whole, col);
        return;
    }
    Quad before, after;
    cut(q, best.across, best.t, best.across ? texels.w : texels.h, before, after);
    drawQuad(list, modes, tex, before, texels.modes(before), col);
    drawQuad(list, modes, tex, after, texels.modes(after), col);
}

// Nine quads: corners of the border's size (shrunk to fit a small box), stretched edges and middle.
void drawSliced(ImDrawList& list, DrawModes& modes, ImTextureID tex, const WidgetBox& b, const Sprite& sprite, float scale,
                const Texels& texels, ImU32 col) {
    const float tw = float(std::max(1, sprite.texture ? sprite.texture->width : 1));
    const float th = float(std::max(1, sprite.texture ? sprite.texture->height : 1));
    // Screen sizes of the left, bottom, right and top borders.
    float l = sprite.border[0] * scale, bo = sprite.border[1] * scale, r = sprite.border[2] * scale, t = sprite.border[3] * scale;
    if (l + r > b.w && l + r > 0) {
        float k = b.w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + bo > b.h && t + bo > 0) {
        float k = b.h / (t + bo);
        t *= k;
        bo *= k;
    }
    const float xs[4] = {b.x, b.x + l, b.x + b.w - r, b.x + b.w};
    const float ys[4] = {b.y, b.y + t, b.y + b.h - bo, b.y + b.h};
    const float us[4] = {0, sprite.border[0] / tw, 1 - sprite.border[2] / tw, 1};
    const float vs[4] = {0, sprite.border[3] / th, 1 - sprite.border[1] / th, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            drawPart(list, modes, tex, {ImVec2(xs[i], ys[j]), ImVec2(xs[i + 1], ys[j + 1]), ImVec2(us[i], vs[j]), ImVec2(us[i + 1], vs[j + 1])},
                     texels, col);
        }
}

}  // namespace

void WidgetPainter::draw(ImDrawList& list, const WidgetLayout& layout, const Highlight& highlight) const {
    const auto& widgets = layout.widgets();
    for (std::size_t i = layout.firstDrawn(); i < widgets.size(); ++i) {
        const LaidOutWidget& w = widgets[i];
        if (i == layout.firstUsable() && i > layout.firstDrawn()) {
            // A modal panel dims what it blocks, so the player sees what can be pressed.
            const WidgetBox& a = layout.frame().area;
            modes_.set(list, DrawModes::kFlat);
            list.AddRectFilled(ImVec2(a.x, a.y), ImVec2(a.x + a.w, a.y + a.h), IM_COL32(40, 30, 50, 90));
        }
        if (w.clipped) {
            if (w.clip.w <= 0 || w.clip.h <= 0) continue;
            list.PushClipRect(ImVec2(w.clip.x, w.clip.y), ImVec2(w.clip.x + w.clip.w, w.clip.y + w.clip.h), true);
        }
        drawWidget(list, w, i >= layout.firstUsable() ? highlight : Highlight{});  // blocked: never outlined
        if (w.clipped) list.PopClipRect();
    }
    modes_.reset(list);
}

void WidgetPainter::drawImage(ImDrawList& list, const LaidOutWidget& w, float alpha) const {
    const Image& image = *w.image;
    const WidgetBox& b = w.box;
    const Sprite* sprite = image.sprite.get();
    const bool textured = sprite && sprite->texture;
    ImTextureID tex = reinterpret_cast<ImTextureID>(
        static_cast<std::uintptr_t>(textured ? renderer_.textureFor(sprite->texture) : renderer_.whiteTexture()));
    const ImU32 col = rgba(image.color, alpha);
    Texels texels;
    texels.white = !textured;
    texels.coverage = textured ? renderer_.coverage(sprite->texture) : nullptr;
    texels.opaqueTint = ((col >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF;
    if (texels.coverage) {
        // The image as read (its declared size only places a sprite's borders).
        texels.w = float(std::max(1, texels.coverage->width()));
        texels.h = float(std::max(1, texels.coverage->height()));
    }
    WidgetBox at = b;
    if (image.keepAspect && textured && sprite->texture->width > 0 && sprite->texture->height > 0) {
        const float aspect = float(sprite->texture->width) / float(sprite->texture->height);
        const float fw = std::min(b.w, b.h * aspect), fh = fw / aspect;
        at = {b.x + (b.w - fw) / 2, b.y + (b.h - fh) / 2, fw, fh};
    }
    const float fill = image.fillAmount();
    auto whole = [&] {
        if (sprite && sprite->sliced()) drawSliced(list, modes_, tex, at, *sprite, w.scale, texels, col);
        else drawPart(list, modes_, tex, {ImVec2(at.x, at.y), ImVec2(at.x + at.w, at.y + at.h), ImVec2(0, 0), ImVec2(1, 1)}, texels, col);
    };
    switch (image.fillMethod) {
        case FillMethod::None: whole(); break;
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            if (fill <= 0) break;
            // The whole image, cut to its filled part: a rounded bar keeps its rounded ends.
            const bool across = image.fillMethod == FillMethod::Horizontal;
            ImVec2 c0 = across ? ImVec2(at.x, at.y) : ImVec2(at.x, at.y + at.h * (1 - fill));
            ImVec2 c1 = across ? ImVec2(at.x + at.w * fill, at.y + at.h) : ImVec2(at.x + at.w, at.y + at.h);
            list.PushClipRect(c0, c1, true);
            whole();
            list.PopClipRect();
            break;
        }
        case FillMethod::Radial: {
            if (fill <= 0) break;
            // A ring clockwise from the top, as thick as a fifth of the smaller side.
            ImVec2 c(at.x + at.w / 2, at.y + at.h / 2);
            float r = std::min(at.w, at.h) / 2;
            float start = -glm::half_pi<float>();
            int segments = std::max(2, int(64 * fill));
            modes_.set(list, 0);
            list.PathArcTo(c, r * 0.9f, start, start + fill * glm::two_pi<float>(), segments);
            list.PathStroke(col, 0, r * 0.2f);
            break;
        }
    }
}

void WidgetPainter::drawWidget(ImDrawList& list, const LaidOutWidget& w, const Highlight& highlight) const {
    const WidgetBox& b = w.box;
    ImVec2 p0(b.x, b.y), p1(b.x + b.w, b.y + b.h);
    Button* button = w.button;
    Slider* slider = w.slider;
    const bool dim = (button && !button->canClick()) || (slider && !slider->interactable);
    const float alpha = dim ? 0.5f : 1.0f;

    if (w.image) {
        drawImage(list, w, alpha);
    } else if (button) {
        modes_.set(list, DrawModes::kFlat);
        list.AddRectFilled(p0, p1, rgba(Color{0.95f, 0.95f, 0.95f, 1}, alpha), std::min(b.w, b.h) * 0.25f);
    }
    if (slider) {
        float lo = std::min(slider->minValue, slider->maxValue), hi = std::max(slider->minValue, slider->maxValue);
        float t = hi > lo ? (slider->value() - lo) / (hi - lo) : 0.0f;
        float cy = b.y + b.h / 2, th = std::max(4.0f, b.h * 0.25f);
        modes_.set(list, DrawModes::kFlat);
        list.AddRectFilled(ImVec2(b.x, cy - th / 2), ImVec2(b.x + b.w, cy + th / 2), rgba({0.3f, 0.3f, 0.3f, 1}, alpha), th / 2);
        list.AddRectFilled(ImVec2(b.x, cy - th / 2), ImVec2(b.x + b.w * t, cy + th / 2), rgba({1.0f, 0.6f, 0.25f, 1}, alpha), th / 2);
        list.AddCircleFilled(ImVec2(b.x + b.w * t, cy), std::max(6.0f, b.h * 0.45f), rgba({1, 1, 1, 1}, alpha), 24);
    }
    if (TextLabel* label = w.label; label && !label->text.empty()) {
        modes_.set(list, 0);  // glyphs fall between pixels: read bilinearly
        const float size = label->drawnSize(w.scale);
        ImFont* font = fonts_.at(size);
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, b.w, label->text.c_str());
        ImVec2 at(std::round(b.x + (b.w - extent.x) / 2), std::round(b.y + (b.h - extent.y) / 2));
        list.AddText(font, size, at, rgba(label->color), label->text.c_str(), nullptr, b.w);
    }
    if (button || slider) {
        const SceneObject* o = w.raw;
        const bool focused = o == highlight.focused, pressed = o == highlight.pressed, hovered = o == highlight.hovered;
        if (!dim && (focused || pressed || hovered)) {
            ImU32 outline = pressed ? IM_COL32(255, 140, 40, 255) : focused ? IM_COL32(40, 120, 255, 255) : IM_COL32(255, 255, 255, 200);
            const float round = std::min(b.w, b.h) * 0.25f, width = std::max(2.0f, 3.0f * w.scale);
            modes_.set(list, 0);  // lines may be read from ImGui's baked line texture
            list.AddRect(ImVec2(p0.x - width, p0.y - width), ImVec2(p1.x + width, p1.y + width), outline, round, 0, width);
        }
    }
}

bool WidgetPainter::coversArea(const WidgetLayout& layout) const {
    const WidgetBox& area = layout.frame().area;
    const auto& widgets = layout.widgets();
    for (std::size_t i = layout.firstDrawn(); i < widgets.size(); ++i) {
        const LaidOutWidget& w = widgets[i];
        const Image* image = w.image;
        if (!image || image->color.a < 1.0f) continue;
        if (image->sprite && !renderer_.opaque(image->sprite->texture)) continue;
        if (image->fillMethod == FillMethod::Radial || (image->fillMethod != FillMethod::None && image->fillAmount() < 1.0f))
            continue;
        if (w.button && !w.button->canClick()) continue;  // drawn dimmed
        if (image->keepAspect) continue;                    // may leave margins
        const WidgetBox& b = w.clip;
        if (b.x <= area.x && b.y <= area.y && b.x + b.w >= area.x + area.w && b.y + b.h >= area.y + area.h) return true;
    }
    return false;
}

void WidgetPainter::drawMarkers(ImDrawList& list, const WidgetLayout& layout) const {
    const WidgetBox& view = layout.frame().area;
    const float unit = std::max(1.0f, std::min(view.w, view.h) / 720.0f);
    for (HudNavigation* hud : layout.markers()) {
        if (!hud->hasTarget()) continue;
        glm::vec2 m = hud->markerPosition();
        ImVec2 at(view.x + m.x * view.w, view.y + (1 - m.y) * view.h);
        ImU32 col = IM_COL32(255, 200, 40, 230);
        if (hud->onScreen()) {
            modes_.set(list, 0);
            list.AddCircle(at, 14 * unit, col, 32, 3 * unit);
            continue;
        }
        modes_.set(list, DrawModes::kFlat);
        glm::vec2 d = hud->direction();
        ImVec2 dir(d.x * unit, -d.y * unit), side(-dir.y, dir.x);
        list.AddTriangleFilled(ImVec2(at.x + dir.x * 18, at.y + dir.y * 18),
                               ImVec2(at.x - dir.x * 8 + side.x * 12, at.y - dir.y * 8 + side.y * 12),
                               ImVec2(at.x - dir.x * 8 - side.x * 12, at.y - dir.y * 8 - side.y * 12), col);
    }
    modes_.reset(list);
}

}  // namespace bg
