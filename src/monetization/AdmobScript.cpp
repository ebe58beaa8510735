/*
 * Keeps one advertising component alive across scenes and lets it show an ad after each load of a
 * scene other than the menu. awake registers the first copy; a later one finds it through Instance
 * and destroys its own root object. Delayed and direct requests both pass through
 * showInterstitialAd, where `reklama` blocks them until ReklamaON clears it.
 */
#include "monetization/AdmobScript.h"

#include "monetization/advertising_consent.h"
#include "platform/ads/video_ad_service.h"
#include "platform/engine/engine.h"
#include "settings/build_settings.h"

namespace st {

namespace {
constexpr float kShowAfterLoadSeconds = 0.5f;
constexpr float kCooldownSeconds = 30;
}  // namespace

AdmobScript::AdmobScript() : UnityAdsID(build::kVideoAdGameId) {}

AdmobScript* AdmobScript::Instance(Engine& engine) {
    // The registered one is the one kept across scene changes.
    for (GameObject* o : engine.keptScene().objects())
        for (AdmobScript* a : o->getComponents<AdmobScript>())
            if (a->registered_) return a;
    return nullptr;
}

void AdmobScript::awake() {
    if (AdmobScript* first = Instance(engine()); first && first != this) {
        engine().destroy(&transform().root()->gameObject());
        engine().log().info("Destroy");
        return;
    }
    // Instance finds a copy only if it is registered and in the kept scene, so later copies need
    // both steps to see this one.
    registered_ = true;
    engine().dontDestroyOnLoad(gameObject());
    InitUnityAds();
}

void AdmobScript::InitUnityAds() {
    VideoAdService* ads = findVideoAds(engine());
    if (ads && ads->isSupported() && !ads->isInitialized()) ads->initialize(UnityAdsID);
}

void AdmobScript::onSceneLoaded(const std::string& sceneName, int) {
    // A copy that is on its way out does not act.
    if (!registered_) return;
    if (sceneName != "menu") invoke("showInterstitialAd", kShowAfterLoadSeconds, &AdmobScript::showInterstitialAd);
}

void AdmobScript::showInterstitialAd() {
    if (reklama) return;
    VideoAdService* ads = findVideoAds(engine());
    if (!ads || !ads->isReady() || !advertisingConsented(engine())) return;
    ads->show();
    // Set only once an ad was requested from a ready service, so a refused call starts no
    // cooldown.
    reklama = true;
    invoke("ReklamaON", kCooldownSeconds, &AdmobScript::ReklamaON);
}

void AdmobScript::ReklamaON() { reklama = false; }

}  // namespace st
