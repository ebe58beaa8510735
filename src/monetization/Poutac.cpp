#include "monetization/Poutac.h"

#include "core/keys/preference_keys.h"
#include "monetization/store_page.h"
#include "platform/engine/engine.h"
#include "platform/store/address_opener.h"

namespace st {

namespace {

constexpr float kPoutacRandomSeconds = 1;
constexpr float kNextSeconds = 6;
constexpr float kInvisibleAfterTapSeconds = 1;

// The entry after `stored`, back to 0 at the end (or from a stored index
// that fits no panel, such as one left by a panel of another length).
int nextIndex(int stored, int count) {
    const int next = stored + 1;
    return next >= count || next < 0 ? 0 : next;
}

}  // namespace

// Outside the list counts as cleared: there is no panel to show there.
bool Poutac::cleared(int i) const { return i < 0 || i >= static_cast<int>(poutac.size()) || !poutac[static_cast<std::size_t>(i)]; }

void Poutac::awake() {
    if (amazon) return;
    PreferenceStore& prefs = engine().prefs();
    PocetPoutacu = static_cast<int>(poutac.size());
    if (readPref(prefs, keys::kFirstStartGam) != 0) {
        reset = false;
    } else {
        reset = true;
        writePref(prefs, keys::kFirstStartGam, 1);
        deletePref(prefs, keys::kFirstStartGameee);
        for (int i = 0; i < PocetPoutacu; ++i) writePref(prefs, keys::vypnout(i), 0);
        writePref(prefs, keys::kPoutac, 0);
        writePref(prefs, keys::kIndex, 0);
        writePref(prefs, keys::kIndexNahoda, 0);
    }
    if (scanHidesAll()) return;
    invoke("poutacRandom", kPoutacRandomSeconds, &Poutac::poutacRandom);
    PoutacIndex = readPref(prefs, keys::kPoutac);
    if (PoutacIndex == 1) {
        Index2 = readPref(prefs, keys::kIndexNahoda) + 1;
        if (Index2 >= 3) Index2 = 0;
        writePref(prefs, keys::kIndexNahoda, Index2);
        if (Index2 == 2) {
            invisible();
            return;
        }
        Index = nextIndex(readPref(prefs, keys::kIndex), PocetPoutacu);
        writePref(prefs, keys::kIndex, Index);
    } else if (PoutacIndex == 0) {
        Index = 0;
        writePref(prefs, keys::kIndex, 0);
    }
    clearOpenedPanels();
    Kontrola();
    if (engine().activeScene().name() == "menu") ShowAd();
}

void Poutac::update() {
    if (engine().input().keyDown(Key::Escape)) NextReklama();
}

bool Poutac::scanHidesAll() {
    for (int i = 0; i < PocetPoutacu; ++i)
        if (readPref(engine().prefs(), keys::vypnout(i)) == 1) ++cislo;
    // No panels at all counts as every game opened: there is nothing to show.
    if (cislo < PocetPoutacu) return false;
    invisible();
    engine().log().info("vypnuto");
    return true;
}

void Poutac::clearOpenedPanels() {
    for (int i = 0; i < PocetPoutacu; ++i)
        if (readPref(engine().prefs(), keys::vypnout(i)) == 1) poutac[static_cast<std::size_t>(i)] = nullptr;
}

void Poutac::Kontrola() {
    // One pass: a run of cleared panels from Index on is skipped at once.
    for (int i = 0; i < PocetPoutacu; ++i)
        if (cleared(i) && i == Index) Index = i + 1;
    if (Index >= PocetPoutacu) Index = 0;
    writePref(engine().prefs(), keys::kIndex, Index);
}

void Poutac::ShowAd() {
    // Each pass that meets a cleared panel moves Index on or wraps it to 0,
    // so within PocetPoutacu + 1 passes a panel that is not cleared is
    // reached. Without one (a panel missing from the scene) the rotator hides
    // rather than spin.
    for (int pass = 0; pass <= PocetPoutacu; ++pass) {
        invoke("NextReklama", kNextSeconds, &Poutac::NextReklama);
        if (!cleared(Index)) {
            poutac[static_cast<std::size_t>(Index)]->setActive(true);
            return;
        }
        Kontrola();
    }
    engine().log().warning("promotion: no panel left to show");
    invisible();
}

void Poutac::NextReklama() {
    if (amazon) return;
    cancelInvoke("NextReklama");
    cislo = 0;
    PocetPoutacu = static_cast<int>(poutac.size());
    if (!cleared(Index)) poutac[static_cast<std::size_t>(Index)]->setActive(false);
    if (scanHidesAll()) return;
    Index = nextIndex(readPref(engine().prefs(), keys::kIndex), PocetPoutacu);
    writePref(engine().prefs(), keys::kIndex, Index);
    clearOpenedPanels();
    Kontrola();
    if (engine().activeScene().name() == "menu") ShowAd();
}

void Poutac::Odkliknuto() {
    invoke("invisible", kInvisibleAfterTapSeconds, &Poutac::invisible);
    if (Index < 0 || Index >= static_cast<int>(ID_hry.size())) {
        engine().log().warning("promotion: panel " + std::to_string(Index) + " has no store identifier");
        return;
    }
    openAddress(engine(), storePageAddress(ID_hry[static_cast<std::size_t>(Index)]), "promotion panel");
    writePref(engine().prefs(), keys::vypnout(Index), 1);
}

void Poutac::poutacRandom() { writePref(engine().prefs(), keys::kPoutac, 1); }

void Poutac::invisible() {
    if (readPref(engine().prefs(), keys::kLangOkno) == 0) engine().log().info("invisible");
    cancelInvoke("NextReklama");
    gameObject().setActive(false);
}

}  // namespace st
