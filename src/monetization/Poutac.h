#pragma once
// The promotion rotator: one panel for each of the maker's other games, one
// shown at a time, the next every 6 s or on Escape (the back key); games the
// player already opened in the store are skipped, and the whole rotator
// hides on every third load of its scene once the panels take turns. Its
// memory is in the preference store, shared with Poutac1.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;

class Poutac : public Component {
public:
    std::vector<Ref<GameObject>> poutac;  // the panels; an entry is cleared once its game was opened
    std::vector<std::string> ID_hry;      // store identifier of the game on the panel of the same index
    int Index = 0;                        // panel shown now
    int Index2 = 0;                       // this creation's value of the counter indexNahoda
    int PocetPoutacu = 0;                 // number of panels
    int PoutacIndex = 0;                  // rotation mode read at the start
    bool amazon = false;                  // Amazon build: the panels are left as the scene has them
    bool reset = false;                   // true during the first start
    int cislo = 0;                        // opened games found by the last scan

    void awake() override;
    void update() override;

    void Odkliknuto();
    void NextReklama();
    void poutacRandom();
    void invisible();
    void Kontrola();
    void ShowAd();

private:
    // Counts the opened games; with every one opened, hides the rotator.
    // True when it did.
    bool scanHidesAll();
    void clearOpenedPanels();
    bool cleared(int i) const;
};

}  // namespace st
