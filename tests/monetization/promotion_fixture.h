#pragma once
// A small engine for the promotion panels: scenes whose one object holds the
// component under test and its panels (children, all hidden at first), an
// address opener that records, and helpers to read what is shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/store/address_opener.h"

namespace st::test {

class Promotion : public ::testing::Test {
protected:
    explicit Promotion(std::uint64_t seed = 1) { makeEngine(seed); }

    void makeEngine(std::uint64_t seed) {
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;
        config.seed = seed;
        engine = std::make_unique<Engine>(std::move(config));
        opener = &engine->addSystem(std::make_unique<RecordingAddressOpener>());
    }

    // Registers `scene` with a holder object "Promotion" and `panels` hidden
    // panels "Panel0"...; `attach` adds and sets up the component.
    template <class C>
    void addScene(const std::string& scene, int panels, std::function<void(C&, std::vector<Ref<GameObject>>&)> attach) {
        engine->sceneRegistry().add(scene, [panels, attach](Scene& s) {
            GameObject& holder = s.createObject("Promotion");
            std::vector<Ref<GameObject>> list;
            for (int i = 0; i < panels; ++i) {
                GameObject& p = s.createObject("Panel" + std::to_string(i), &holder);
                p.setActive(false);
                list.push_back(p);
            }
            attach(holder.addComponent<C>(), list);
        });
    }

    void load(const std::string& scene) { engine->loadScene(scene); }

    GameObject* holder() const {
        for (GameObject* o : engine->activeScene().objects())
            if (o->name() == "Promotion") return o;
        return nullptr;
    }
    // Indices of the panels switched on, whether or not their holder is.
    std::vector<int> shownPanels() const {
        std::vector<int> out;
        GameObject* h = holder();
        if (!h) return out;
        const auto& kids = h->transform().children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            if (kids[i]->gameObject().activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    // The one panel a player sees, or -1.
    int visiblePanel() const {
        GameObject* h = holder();
        if (!h || !h->activeInHierarchy()) return -1;
        auto shown = shownPanels();
        return shown.size() == 1 ? shown[0] : -1;
    }

    int pref(const PrefKey<int>& key) const { return readPref(engine->prefs(), key); }
    void set(const PrefKey<int>& key, int value) { writePref(engine->prefs(), key, value); }
    // The panels already opened in the store.
    void opened(std::initializer_list<int> games) {
        for (int g : games) set(keys::vypnout(g), 1);
    }

    std::unique_ptr<Engine> engine;
    RecordingAddressOpener* opener = nullptr;
};

}  // namespace st::test
