#pragma once
// A bar filled from the left by its value (0 empty, 1 full).
#include <string>

#include "platform/media/color.h"
#include "platform/ui/widget.h"

namespace st {

class ProgressBar : public Widget {
public:
    void setValue(float v);
    float value() const { return value_; }

    Color backgroundColor{0, 0, 0, 0.5f};
    Color fillColor{0.2f, 0.8f, 0.2f, 1};
    std::string backgroundSprite, fillSprite;

    const char* kind() const override { return "progressbar"; }
    void draw(WidgetPainter& p, const Rect& r) const override;

private:
    float value_ = 0;
};

}  // namespace st
