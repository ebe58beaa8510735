/*
 * Chooses one promotion panel when the component wakes and shows it in the menu scene. awake
 * counts the games marked as opened, then takes a random index or the one after the stored index,
 * depending on the stored mode. Odkliknuto opens the store page for that same Index and marks the
 * game, which the next awake counts. Index and marks are kept in the preference store.
 */
#include "monetization/Poutac1.h"

#include "core/keys/preference_keys.h"
#include "monetization/store_page.h"
#include "platform/engine/engine.h"
#include "platform/store/address_opener.h"
#include "settings/build_settings.h"

namespace st {

namespace {
constexpr float kPoutac1RandomSeconds = 1;
constexpr float kInvisibleSeconds = 5;
}  // namespace

void Poutac1::awake() {
    if (amazon) return;
    PreferenceStore& prefs = engine().prefs();
    if (reset) {
        writePref(prefs, keys::kPoutac, 0);
        for (int i = 0; i < kGames; ++i) writePref(prefs, keys::vypnout(i), 0);
        writePref(prefs, keys::kIndex, 0);
    }
    int opened = 0;
    int lastOpened = -1, lastNotOpened = -1;
    for (int i = 0; i < kGames; ++i) {
        if (readPref(prefs, keys::vypnout(i)) == 1) {
            ++opened;
            lastOpened = i;
        } else {
            lastNotOpened = i;
        }
    }
    const bool inLoading = engine().activeScene().name() == "loading";
    if (opened == kGames) {
        // What follows still runs, but nothing it shows can be seen.
        gameObject().setActive(false);
        engine().log().info("vypnuto");
    } else {
        if (inLoading)
            writePref(prefs, keys::kPoutac, 0);
        else if (opened == 0)
            invoke("poutacRandom", kPoutac1RandomSeconds, &Poutac1::poutacRandom);
        invoke("invisible", kInvisibleSeconds, &Poutac1::invisible);
    }

    // Read after the writes above: in "loading", with a game still unopened, the 0 just stored
    // leads to a random pick. The 1 from poutacRandom arrives a second later, so it counts from
    // the next awake.
    PoutacIndex = readPref(prefs, keys::kPoutac);
    if (PoutacIndex == 1) {
        // A draw of 0 hides the rotator for this load and returns before the stored index moves
        // on, so no panel loses its turn.
        if (engine().random().range(0, 2) == 0) {
            gameObject().setActive(false);
            return;
        }
        Index = readPref(prefs, keys::kIndex) + 1;
        if (Index > PocetPoutacu) Index = 0;
        writePref(prefs, keys::kIndex, Index);
    } else if (PoutacIndex == 0) {
        Index = engine().random().range(0, kGames);
        writePref(prefs, keys::kIndex, Index);
        engine().log().info("case");
    }

    // Opened games are avoided only when exactly one is opened, or exactly one is not.
    if (opened == 1 && Index == lastOpened) {
        Index = lastOpened + 1 > PocetPoutacu ? 0 : lastOpened + 1;
        writePref(prefs, keys::kIndex, Index);
        engine().log().info("vypnout" + std::to_string(lastOpened));
    } else if (opened == kGames - 1) {
        // With all but one opened, the scan has left the single remaining game here, and it
        // replaces whatever was picked above.
        Index = lastNotOpened;
    }

    if (engine().activeScene().name() == "menu") ShowAd();
    engine().log().info(std::to_string(PoutacIndex));
}

void Poutac1::ShowAd() {
    if (Index < 0 || Index >= kGames) return;
    // Stops at the shorter of kGames and the scene's list, and turns the other panels off in the
    // same pass.
    for (int i = 0; i < kGames && i < static_cast<int>(poutac.size()); ++i)
        if (GameObject* panel = poutac[static_cast<std::size_t>(i)].get()) panel->setActive(i == Index);
    if (Index == 3) engine().log().info("zoo");
}

void Poutac1::Odkliknuto() {
    if (Index < 0 || Index >= kGames) return;
    openAddress(engine(), storePageAddress(build::kSiblingGameIds[Index]), "promotion panel");
    engine().log().info("Odkliknutot" + std::to_string(Index));
    writePref(engine().prefs(), keys::vypnout(Index), 1);
}

void Poutac1::poutacRandom() { writePref(engine().prefs(), keys::kPoutac, 1); }

void Poutac1::invisible() { gameObject().setActive(false); }

}  // namespace st
