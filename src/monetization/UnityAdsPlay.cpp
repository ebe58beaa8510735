/*
 * Shows a video advertisement on request, if a service exists, one is ready and consent holds.
 */
#include "monetization/UnityAdsPlay.h"

#include "monetization/advertising_consent.h"
#include "platform/ads/video_ad_service.h"

namespace st {

void UnityAdsPlay::reklamka() {
    VideoAdService* ads = findVideoAds(engine());
    if (ads && ads->isReady() && advertisingConsented(engine())) ads->show();
}

}  // namespace st
