#pragma once
// A slider: dragging along it sets its value between minValue and maxValue,
// in `steps` equal steps when steps > 0. Every change of the value, by the
// player or by setValue, raises onValueChanged with the new value.
#include <string>

#include "platform/media/color.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/widget.h"

namespace st {

class Slider : public Widget {
public:
    float minValue = 0;
    float maxValue = 1;
    int steps = 0;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped and snapped to the steps; notifies when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0..1 along the slider.
    float normalizedValue() const;

    Color trackColor{0, 0, 0, 0.5f};
    Color fillColor{0.3f, 0.6f, 1, 1};
    Color handleColor = Color::white();
    std::string trackSprite, fillSprite, handleSprite;

    const char* kind() const override { return "slider"; }
    void draw(WidgetPainter& p, const Rect& r) const override;
    bool interactive() const override { return true; }
    void pointerDown(Vec2 p, const Rect& r) override;
    void pointerDrag(Vec2 p, const Rect& r) override;

private:
    float fit(float v) const;
    float value_ = 0;
};

}  // namespace st
