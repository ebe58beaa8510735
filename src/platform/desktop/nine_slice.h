#pragma once
// A picture stretched over a rectangle with its edges kept: the `border`
// pixels of each side stay their size on screen (shrunk evenly when the
// rectangle is too small for them), the middle stretches.
#include <vector>

#include "platform/imgui/gui_types.h"

namespace st {

struct SlicePiece {
    Rect screen;
    Rect uv;
};

// `uv` is the part of the texture to use (0..1, y down); texture sizes in pixels.
std::vector<SlicePiece> nineSlice(const Rect& rect, const Rect& uv, const Offsets& border, int textureWidth,
                                  int textureHeight);

}  // namespace st
