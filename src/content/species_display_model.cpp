#include "content/species_display_model.h"

#include <string>

#include "content/art/spider_model.h"
#include "platform/engine/scene.h"

namespace st {

GameObject& makeSpeciesDisplayModel(Scene& scene, int index, GameObject& parent) {
    GameObject& holder = scene.createObject("Species" + std::to_string(index), &parent);
    holder.setActive(false);
    // The same model as in the levels, standing on the turntable; the big
    // species are shown a little smaller so each fits the view.
    holder.transform().setLocalScale(Vec3::one() * (1.15f / spiderScale(index)));
    buildSpiderModel(scene, holder, index, 0);
    return holder;
}

}  // namespace st
