#include "game/shell/boot_starter.h"

#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/common/prefs.h"
#include "game/online/analytics_init.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

Task Adsmanager::Boot() {
    AdsManager::Instance();  // the first request creates it and starts the networks
    co_await WaitForSeconds{splashSeconds};
    AdsManager::Instance().StartFetchingAds();
    world().loadScene(gameScene);
}

namespace shell {

void StartAnalytics(World& world) {
    GameObject& o = world.createObject("AnalyticsInit");
    o.dontDestroyOnLoad = true;
    o.addComponent<AnalyticsInit>();
}

void PrepareStraightIntoPlay(int level) {
    // Written here, the first run's notice never comes up over play.
    if (prefs::GetInt(keys::FirstTimeGame) == 0) WriteFirstRunValues();
    if (level > 0) prefs::SetInt(keys::Level, level);
    // The screen flow's creation reads it and goes straight to play.
    prefs::SetInt(keys::Restarted, 1);
    if (CanvasManager::StartedDone()) return;
    StartAnalytics(World::current());
    AdsManager& ads = AdsManager::Instance();
    ads.StartFetchingAds();
    // No loading screen, so no loading interstitial: start-up ends at once, and an
    // ordinary interstitial is asked for now (the manager re-requests when told its
    // last load came to nothing) so pauses and results still get theirs.
    ads.isLoadingInterstitial = false;
    ads.shoulRequestInterstitial = true;
    ads.IsInterstitialAvailable();
    ads.RequestRewardedAd();
    CanvasManager::flag() = true;
    CanvasManager::StartedDone() = true;
}

void StartLevelMusic(World& world) {
    if (auto* sm = world.findComponent<SoundsManager>(true))
        if (AudioSource* bg = sm->BG.get()) bg->clip = sm->GameBG;
}

}  // namespace shell
