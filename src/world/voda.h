#pragma once
// Marks water in the scene editor. Water is recognised by its tag "voda".
#include "platform/engine/component.h"

namespace st {

class voda : public Component {};

}  // namespace st
