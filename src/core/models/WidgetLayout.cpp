#include "core/models/WidgetLayout.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/SceneObject.h"
#include "core/World.h"
#include "core/models/CharacterMotion.h"
#include "core/models/Physics.h"
#include "core/models/Render.h"
#include "core/models/Widgets.h"

namespace bg {

WidgetBox gameAreaFor(int width, int height, ScreenOrientation orientation) {
    const float w = float(width), h = float(height);
    if (orientation == ScreenOrientation::Landscape && h > w) {
        const float areaH = std::floor(w * w / h);
        return {0, std::floor((h - areaH) / 2), w, areaH};
    }
    if (orientation == ScreenOrientation::Portrait && w > h) {
        const float areaW = std::floor(h * h / w);
        return {std::floor((w - areaW) / 2), 0, areaW, h};
    }
    return {0, 0, w, h};
}

WidgetBox layoutBoxFor(const ScreenService& screen, const WidgetBox& area) {
    const float sw = float(screen.width()), sh = float(screen.height());
    if (!(sw > 0 && sh > 0)) return area;
    const ScreenRect r = screen.layoutArea();
    const float kx = area.w / sw, ky = area.h / sh;
    // The screen's origin is its lower left; the window's its upper left.
    return area.intersect({area.x + r.x * kx, area.y + (sh - r.y - r.height) * ky, r.width * kx, r.height * ky});
}

void WidgetLayout::build(World& world, const Frame& frame) {
    frame_ = frame;
    if (!(frame_.usable.w > 0 && frame_.usable.h > 0)) frame_.usable = frame.area;
    widgets_.clear();
    layers_.clear();
    markers_.clear();
    pending_.clear();
    characterBody_ = false;
    const glm::vec2 areaSize{frame.area.w, frame.area.h};

    struct CanvasInfo {
        int sortOrder;
    };
    std::vector<CanvasInfo> canvases;
    std::uint32_t sequence = 0;
    stack_.clear();
    for (auto it = world.roots().rbegin(); it != world.roots().rend(); ++it) stack_.push_back({*it, frame.area, frame.area, false, 1.0f, -1, -1});
    while (!stack_.empty()) {
        Visit v = stack_.back();
        stack_.pop_back();
        SceneObject& o = *v.object;
        if (!o.activeInHierarchy() || o.destroyRequested()) continue;
        // A widget scaled to nothing is hidden with everything under it (controls put away so).
        if (v.canvas >= 0) {
            const glm::vec3& scale = o.transform().localScale;
            if (scale.x == 0 || scale.y == 0) continue;
        }

        // One pass over the object's components: what it is for the layout, the HUD and drawing.
        LaidOutWidget w;
        Canvas* canvas = nullptr;
        Layer* layer = nullptr;
        RectLayout* rect = nullptr;
        bool body = false, bodyStopped = false;
        for (const auto& owned : o.components()) {
            Component* c = owned.get();
            const std::type_info& type = typeid(*c);
            if (!c->activeAndEnabled()) {
                // A body whose own controller is switched off is not the player's to steer.
                if (type == typeid(CharacterController)) bodyStopped = true;
                continue;
            }
            if (type == typeid(RectLayout)) rect = static_cast<RectLayout*>(c);
            else if (type == typeid(Image)) w.image = w.image ? w.image : static_cast<Image*>(c);
            else if (type == typeid(TextLabel)) w.label = w.label ? w.label : static_cast<TextLabel*>(c);
            else if (type == typeid(Button)) w.button = w.button ? w.button : static_cast<Button*>(c);
            else if (type == typeid(Slider)) w.slider = w.slider ? w.slider : static_cast<Slider*>(c);
            else if (type == typeid(Canvas)) canvas = static_cast<Canvas*>(c);
            else if (type == typeid(Layer)) layer = static_cast<Layer*>(c);
            else if (type == typeid(HudNavigation)) markers_.push_back(static_cast<HudNavigation*>(c));
            else if (type == typeid(CharacterBody)) body = true;
        }
        if (body && !bodyStopped) characterBody_ = true;

        Visit next = v;
        if (v.canvas < 0 && canvas) {
            next.canvas = int(canvases.size());
            canvases.push_back({canvas->sortOrder});
            next.scale = canvas->scaleFor(areaSize);
            next.box = frame.area;
            next.layer = int(layers_.size());
            layers_.push_back({&o, canvas->sortOrder, next.canvas, 0, false, false});
        } else if (v.canvas >= 0 && layer) {
            next.layer = int(layers_.size());
            layers_.push_back({&o, canvases[v.canvas].sortOrder, v.canvas, layer->sortOrder, layer->modal, layer->opaque});
        }
        if (next.canvas >= 0) {
            const bool root = canvas && v.canvas < 0;
            if (rect) {
                // RectLayout works in lower-left coordinates: flip into them and back.
                const WidgetBox& p = v.box;
                LayoutRect in{p.x, frame.window.y - p.y - p.h, p.w, p.h};
                LayoutRect l = rect->rectIn(in, next.scale);
                next.box = {l.x, frame.window.y - l.y - l.height, l.width, l.height};
            }
            if (!root) {
                const glm::vec3& moved = o.transform().localPosition;
                next.box.x += moved.x * next.scale;
                next.box.y -= moved.y * next.scale;
            }
            w.object = &o;
            w.raw = &o;
            w.box = next.box;
            w.clipped = v.clipped;
            w.clip = v.clipped ? v.clip.intersect(next.box) : next.box;
            if (rect && rect->clip) {
                next.clip = v.clipped ? v.clip.intersect(next.box) : next.box;
                next.clipped = true;
            }
            w.scale = next.scale;
            w.layer = next.layer;
            pending_.push_back({w, sequence++});
        }
        const auto& children = o.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            next.object = *it;
            stack_.push_back(next);
        }
    }

    // Layers back to front: canvas order, then layer order; ties keep the order of the walk, and
    // canvases of one sort order stay apart (no layer of one goes between the other's).
    std::vector<int> order(layers_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const LayerInfo &la = layers_[a], &lb = layers_[b];
        if (la.canvasOrder != lb.canvasOrder) return la.canvasOrder < lb.canvasOrder;
        if (la.canvas != lb.canvas) return la.canvas < lb.canvas;
        return la.sortOrder < lb.sortOrder;
    });
    layerRank_.assign(layers_.size(), 0);
    for (std::size_t r = 0; r < order.size(); ++r) layerRank_[order[r]] = int(r);
    std::stable_sort(pending_.begin(), pending_.end(), [&](const Pending& a, const Pending& b) {
        int ra = layerRank_[a.widget.layer], rb = layerRank_[b.widget.layer];
        return ra != rb ? ra < rb : a.sequence < b.sequence;
    });
    widgets_.reserve(pending_.size());
    firstUsable_ = firstDrawn_ = 0;
    for (const Pending& p : pending_) {
        const LayerInfo& l = layers_[p.widget.layer];
        if (l.root == p.widget.raw && (l.modal || l.opaque)) firstUsable_ = widgets_.size();
        if (l.root == p.widget.raw && l.opaque) firstDrawn_ = widgets_.size();
        widgets_.push_back(p.widget);
    }
}

const LaidOutWidget* WidgetLayout::find(const SceneObject* object) const {
    for (const LaidOutWidget& w : widgets_)
        if (w.raw == object) return &w;
    return nullptr;
}

}  // namespace bg
