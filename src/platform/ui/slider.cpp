/*
 * Keeps a value within its range and steps, and draws it as a track, a fill and a handle. Pointer
 * input goes through setValue, so dragging clamps, snaps and notifies just as code does.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/engine/math.h"

namespace st {

// Accepts minValue above maxValue by ordering them first. With 0..10 and 4 steps, 6 becomes 2.4,
// rounds to step 2 and returns 5.
float Slider::fit(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clampf(v, lo, hi);
    if (steps > 0 && hi > lo) {
        float k = std::round((v - lo) / (hi - lo) * steps);
        v = lo + (hi - lo) * (k / static_cast<float>(steps));
    }
    return v;
}

void Slider::setValue(float v) {
    float next = fit(v);
    // Compares after snapping, so a drag within one step raises no event.
    if (next == value_) return;
    value_ = next;
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = fit(v);
}

float Slider::normalizedValue() const {
    return maxValue != minValue ? clamp01((value_ - minValue) / (maxValue - minValue)) : 0.f;
}

void Slider::draw(WidgetPainter& p, const Rect& r) const {
    Rect track{r.x, r.y + r.height * 0.3f, r.width, r.height * 0.4f};
    p.sprite(track, trackSprite, trackColor);
    float t = normalizedValue();
    p.sprite({track.x, track.y, track.width * t, track.height}, fillSprite, fillColor);
    float handle = r.height;
    // The handle is centred on the value, so at either end half of it lies outside the rectangle.
    p.sprite({r.x + r.width * t - handle / 2, r.y, handle, r.height}, handleSprite, handleColor);
}

void Slider::pointerDown(Vec2 p, const Rect& r) {
    pointerDrag(p, r);
}

void Slider::pointerDrag(Vec2 p, const Rect& r) {
    if (!interactable || r.width <= 0) return;
    float t = clamp01((p.x - r.x) / r.width);
    setValue(minValue + (maxValue - minValue) * t);
}

}  // namespace st
