#pragma once
// Bounds are shared with meshes, so they live in the engine.
#include "platform/engine/bounds.h"
