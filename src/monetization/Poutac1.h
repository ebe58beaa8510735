#pragma once
// The one-shot promotion panel for the maker's six other games: after the
// scene starts it shows one of them for 5 s, at random at first and in turn
// afterwards, and stays away on about half of the later loads. It shares its
// memory in the preference store with Poutac.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;

class Poutac1 : public Component {
public:
    static constexpr int kGames = 6;

    std::vector<Ref<GameObject>> poutac;  // the six panels, in the order of the sibling games
    int Index = 0;                        // panel to show, 0..5
    int PocetPoutacu = 5;                 // highest panel index
    int PoutacIndex = 0;                  // rotation mode read at the start
    bool amazon = false;                  // Amazon build: the component does nothing
    bool reset = false;                   // developer switch: clear the promotion keys at the start

    void awake() override;

    void Odkliknuto();
    void ShowAd();
    void poutacRandom();
    void invisible();
};

}  // namespace st
