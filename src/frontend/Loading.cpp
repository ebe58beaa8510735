#include "frontend/Loading.h"

#include "platform/engine/engine.h"
#include "platform/ui/slider.h"

namespace st {

namespace {
constexpr int kNextScene = 1;
}

void Loading::start() { startRoutine("nacitani", nacitani()); }

Routine Loading::nacitani() {
    std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(kNextScene);
    // The loaded scene replaces this one the moment it is active, so this
    // routine never sees the load done: the load itself writes the line.
    Engine& e = engine();
    load->whenDone([&e] { e.log().info("load done"); });
    co_await nextFrame();
    while (true) {
        if (slider) slider->setValue(load->progress());
        if (load->isDone()) co_return;
        co_await nextFrame();
    }
}

}  // namespace st
