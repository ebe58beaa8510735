#pragma once
// The root of a set of widgets. Widgets are laid out in the canvas's
// reference resolution and scaled to the screen: by the width (match 0), the
// height (match 1) or a blend between them (geometric mean at 0.5).
// Coordinates run from the top-left corner, y down.
#include "platform/engine/component.h"
#include "platform/imgui/gui_types.h"

namespace st {

class Canvas : public Component {
public:
    float referenceWidth = 800;
    float referenceHeight = 480;
    float match = 0.5f;
    // Instead of matching: the largest scale at which the whole reference
    // area fits the screen, so a layout made for it never runs into itself
    // on a screen of another shape (the spare room goes to the longer side).
    bool fitReference = false;
    int sortOrder = 0;  // higher draws in front

    float scaleFactor() const;
    // The canvas in reference units (the screen divided by the scale).
    Rect referenceRect() const;
};

float canvasScale(float screenW, float screenH, float refW, float refH, float match);
float canvasFitScale(float screenW, float screenH, float refW, float refH);

}  // namespace st
