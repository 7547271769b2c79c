#include "core/models/Widgets.h"

#include <algorithm>
#include <cmath>

#include "core/models/CoreTypes.h"
#include "core/base/Numbers.h"
#include "core/SceneObject.h"

namespace bg {
namespace {
float labelScale = 1.0f;
}  // namespace

float TextLabel::textScale() { return labelScale; }
void TextLabel::setTextScale(float scale) { labelScale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 3.0f) : 1.0f; }
float TextLabel::drawnSize(float canvasScale) const {
    return std::clamp(float(fontSize) * canvasScale * labelScale, 4.0f, 256.0f);
}

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
    t.field("text", &TextLabel::text);
    t.field("color", &TextLabel::color);
    t.field("fontSize", &TextLabel::fontSize);
    t.op("setText", [](TextLabel& l, std::string v) { l.setText(std::move(v)); });
}

float Image::fillAmount() const { return clampUnit(fillAmount_); }
void Image::setFillAmount(float amount) { fillAmount_ = clampUnit(amount); }

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("fillAmount", &Image::fillAmount_);
    t.field("fillMethod", &Image::fillMethod);
    t.field("keepAspect", &Image::keepAspect);
    t.op("setFillAmount", &Image::setFillAmount);
}

bool Button::canClick() const { return interactable && activeAndEnabled(); }

bool Button::click() {
    if (!canClick()) return false;
    onClick.invoke();
    return true;
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.op("click", &Button::click);
    t.op("setInteractable", &Button::setInteractable);
}

float Slider::clamped(float v) const {
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

float Slider::value() const { return clamped(value_); }

void Slider::setValue(float v) {
    float before = value();
    value_ = clamped(v);
    if (value_ != before) onValueChanged.invoke();
}

void Slider::setValueWithoutNotify(float v) { value_ = clamped(v); }

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("value", &Slider::value_);
    t.field("interactable", &Slider::interactable);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.op("setValue", &Slider::setValue);
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("camera", &Canvas::camera);
    t.field("sortOrder", &Canvas::sortOrder);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFor(glm::vec2 screen) const {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0)) return 1.0f;
    const float match = std::clamp(std::isnan(matchWidthOrHeight) ? 0.0f : matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / referenceResolution.x), logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

void Layer::describe(TypeBuilder<Layer>& t) {
    t.field("sortOrder", &Layer::sortOrder);
    t.field("modal", &Layer::modal);
    t.field("opaque", &Layer::opaque);
}

LayoutRect RectLayout::rectIn(const LayoutRect& parent, float scale) const {
    float x0 = parent.x + anchorMin.x * parent.width + offsetMin.x * scale;
    float y0 = parent.y + anchorMin.y * parent.height + offsetMin.y * scale;
    float x1 = parent.x + anchorMax.x * parent.width + offsetMax.x * scale;
    float y1 = parent.y + anchorMax.y * parent.height + offsetMax.y * scale;
    return {x0, y0, x1 - x0, y1 - y0};
}

LayoutRect RectLayout::screenRect(glm::vec2 screenSize) const {
    SceneObject* parent = object().parent();
    RectLayout* parentLayout = parent ? parent->getComponent<RectLayout>() : nullptr;
    LayoutRect outer = parentLayout ? parentLayout->screenRect(screenSize) : LayoutRect{0, 0, screenSize.x, screenSize.y};
    return rectIn(outer);
}

void RectLayout::describe(TypeBuilder<RectLayout>& t) {
    t.field("anchorMin", &RectLayout::anchorMin);
    t.field("anchorMax", &RectLayout::anchorMax);
    t.field("offsetMin", &RectLayout::offsetMin);
    t.field("offsetMax", &RectLayout::offsetMax);
    t.field("clip", &RectLayout::clip);
}

void registerWidgetTypes() {
    registerType<TextLabel>("TextLabel");
    registerType<Image>("Image");
    registerType<Button>("Button");
    registerType<Slider>("Slider");
    registerType<Canvas>("Canvas");
    registerType<Layer>("Layer");
    registerType<RectLayout>("RectLayout");
}

}  // namespace bg
