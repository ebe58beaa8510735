#pragma once
// The device utilities a scene carries: texture detail fitted to the
// device's memory at its start, and the developer's screenshot key.
namespace st {

class Scene;

void addDeviceUtilities(Scene& scene);

}  // namespace st
