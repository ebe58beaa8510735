/*
 * Turns the screen size into the factor between reference units and pixels, by blended matching or
 * by fitting, and derives the canvas area from it. A zero or negative size gives a scale of 1
 * instead of a division by zero.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace st {

float canvasScale(float screenW, float screenH, float refW, float refH, float match) {
    if (refW <= 0 || refH <= 0 || screenW <= 0 || screenH <= 0) return 1;
    // Blending logarithms weighs ratios evenly: 1600x480 against 800x480 at match 0.5 blends 1 and
    // 0 to 0.5, a scale of about 1.41.
    float byWidth = std::log2(screenW / refW);
    float byHeight = std::log2(screenH / refH);
    return std::exp2(byWidth + (byHeight - byWidth) * clamp01(match));
}

float canvasFitScale(float screenW, float screenH, float refW, float refH) {
    if (refW <= 0 || refH <= 0 || screenW <= 0 || screenH <= 0) return 1;
    return std::min(screenW / refW, screenH / refH);
}

float Canvas::scaleFactor() const {
    const EngineSettings& s = engine().settings();
    const auto w = static_cast<float>(s.screenWidth), h = static_cast<float>(s.screenHeight);
    return fitReference ? canvasFitScale(w, h, referenceWidth, referenceHeight)
                        : canvasScale(w, h, referenceWidth, referenceHeight, match);
}

Rect Canvas::referenceRect() const {
    const EngineSettings& s = engine().settings();
    float k = scaleFactor();
    return {0, 0, s.screenWidth / k, s.screenHeight / k};
}

}  // namespace st
