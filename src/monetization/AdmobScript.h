#pragma once
// The advertising manager: one instance for the whole run, kept across scene
// changes. It initializes the video-ad service with the game's identifier,
// shows an advertisement 0.5 s after every scene load except the main menu,
// and keeps 30 s between two of its advertisements. The creature asks it for
// one on the first pause of a level.
#include <string>

#include "platform/ads/interstitial_ads.h"

namespace st {

class Engine;

class AdmobScript : public InterstitialAds {
public:
    std::string UnityAdsID;  // the game's identifier at the service (a build setting)
    bool reklama = false;    // cooling down: an advertisement was shown less than 30 s ago

    AdmobScript();

    // The engine's live instance, or null before the first one was created.
    static AdmobScript* Instance(Engine& engine);

    void showInterstitialAd() override;
    void ReklamaON();
    void InitUnityAds();

    void awake() override;
    void onSceneLoaded(const std::string& sceneName, int buildIndex) override;

private:
    bool registered_ = false;
};

}  // namespace st
